#pragma once

#include <string>

#include "compose/AnnouncementLayouts.h"
#include "ops/Fields.h"

namespace pregonix::app {

// The layouts of the "Email Editor" menu, one row each in compose::kAnnouncementLayouts.
using compose::AnnouncementLayout;

// The announcement composed from the program and company fields as given.
std::string ComposeAnnouncement(AnnouncementLayout layout, const FieldTexts& texts);

}  // namespace pregonix::app
