/*
 * Turns the fields into an announcement by handing them, with two build settings, to the chosen
 * layout's composer.
 */
#include "ops/AnnouncementOperations.h"

#include "compose/Announcements.h"
#include "ops/BuildSettings.h"

namespace pregonix::app {

std::string ComposeAnnouncement(AnnouncementLayout layout, const FieldTexts& texts) {
    return compose::RowOf(layout).compose(
        AnnouncementFieldsOf(texts), {settings::NewReleasesSiteName, settings::UploadArchiveName});
}

}  // namespace pregonix::app
