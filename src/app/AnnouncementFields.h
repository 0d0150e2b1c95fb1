#pragma once

#include "app/WindowOps.h"
#include "compose/Announcements.h"

namespace pregonix::app {

// The fields the composers read, exactly as the window shows them now, unsaved edits included.
compose::AnnouncementFields AnnouncementFieldsOf(const WindowOps& window);

}  // namespace pregonix::app
