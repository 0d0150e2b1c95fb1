#pragma once

#include <string>

#include "ops/Fields.h"

namespace pregonix::app {

// The three announcement layouts of the "Email Editor" menu.
enum class AnnouncementLayout { Own, NewReleases, UploadArchive };

// The announcement composed from the program and company fields as given.
std::string ComposeAnnouncement(AnnouncementLayout layout, const FieldTexts& texts);

}  // namespace pregonix::app
