#pragma once

// The announcement texts of the "Email Editor" menu (their table is AnnouncementLayouts.h). Pure
// functions from field texts to text: no I/O, no state. Every string holds Windows-1252 bytes;
// lines of the result are separated by CR LF and the last line has no line end after it.

#include <cstddef>
#include <string>
#include <string_view>

namespace pregonix::compose {

struct AnnouncementFields {
    // program fields as the window shows them (multi-line ones with CR LF between lines)
    std::string appName, appVer, appFileName, appRelease, appKB, appOldFile, appStatus, appCost,
        appPlatform, appCategory, appSysReq, appPrimaryDL, appSecondaryDL, appInfoHTML,
        appScreenShotDL, appPAD_HTML, appPAD_XML, app45, app80, app250, app450, app2000;
    // company fields
    std::string CoName, CoAdd1, CoAdd2, CoPhone, CoFax, CoURL, CoContact, CoEmail;
};

// The names of the two outside sites the letters go to, fixed when Pregonix is built.
struct AnnouncementSites {
    std::string_view newReleases = {};    // the download site that lists new releases
    std::string_view uploadArchive = {};  // the file archive
};

// One layout: every composer takes the fields and the sites, and uses what it needs.
using Composer = std::string (*)(const AnnouncementFields& f, const AnnouncementSites& sites);

// The program's own announcement ("Compose Pregonix Format"). Values go in untrimmed.
std::string ComposeOwnFormat(const AnnouncementFields& f, const AnnouncementSites& sites);

// The submission letter of the download site that lists new releases. The site name stands in
// the "Changes:" line. Values go in untrimmed.
std::string ComposeNewReleasesFormat(const AnnouncementFields& f, const AnnouncementSites& sites);

// The upload announcement of the file archive, with its fixed-column file line and ruler.
// The file name and the description of the file line are trimmed of blanks; nothing else is.
std::string ComposeUploadArchiveFormat(const AnnouncementFields& f, const AnnouncementSites& sites);

// Pieces of the upload-archive file line, exposed so that tests and fuzzing can check columns.
inline constexpr std::size_t kUploadNameWidth = 16;
inline constexpr std::size_t kUploadDescriptionWidth = 46;
inline constexpr std::string_view kUploadRuler =
    "12345678.123____123456789.123456789.123456789.123456789.123456";

}  // namespace pregonix::compose
