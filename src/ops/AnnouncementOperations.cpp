#include "ops/AnnouncementOperations.h"

#include "compose/Announcements.h"
#include "ops/BuildSettings.h"

namespace pregonix::app {

std::string ComposeAnnouncement(AnnouncementLayout layout, const FieldTexts& texts) {
    const compose::AnnouncementFields fields = AnnouncementFieldsOf(texts);
    switch (layout) {
        case AnnouncementLayout::Own:
            return compose::ComposeOwnFormat(fields);
        case AnnouncementLayout::NewReleases:
            return compose::ComposeNewReleasesFormat(fields, settings::NewReleasesSiteName);
        case AnnouncementLayout::UploadArchive:
            return compose::ComposeUploadArchiveFormat(fields, settings::UploadArchiveName);
    }
    return {};
}

}  // namespace pregonix::app
