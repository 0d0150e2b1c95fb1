// Feeds arbitrary field texts to the three announcement composers and checks the invariants
// that hold for any input. The input is split at '|' into the program fields, the company
// fields and the two site names, in the order of AnnouncementFields; missing pieces are empty.

#include "compose/Announcements.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using pregonix::compose::AnnouncementFields;
namespace compose = pregonix::compose;

// assert() vanishes in release fuzz builds; this does not.
void Check(bool ok) {
    if (!ok) std::abort();
}

constexpr std::array kFields = {
    &AnnouncementFields::appName,         &AnnouncementFields::appVer,
    &AnnouncementFields::appFileName,     &AnnouncementFields::appRelease,
    &AnnouncementFields::appKB,           &AnnouncementFields::appOldFile,
    &AnnouncementFields::appStatus,       &AnnouncementFields::appCost,
    &AnnouncementFields::appPlatform,     &AnnouncementFields::appCategory,
    &AnnouncementFields::appSysReq,       &AnnouncementFields::appPrimaryDL,
    &AnnouncementFields::appSecondaryDL,  &AnnouncementFields::appInfoHTML,
    &AnnouncementFields::appScreenShotDL, &AnnouncementFields::appPAD_HTML,
    &AnnouncementFields::appPAD_XML,      &AnnouncementFields::app45,
    &AnnouncementFields::app80,           &AnnouncementFields::app250,
    &AnnouncementFields::app450,          &AnnouncementFields::app2000,
    &AnnouncementFields::CoName,          &AnnouncementFields::CoAdd1,
    &AnnouncementFields::CoAdd2,          &AnnouncementFields::CoPhone,
    &AnnouncementFields::CoFax,           &AnnouncementFields::CoURL,
    &AnnouncementFields::CoContact,       &AnnouncementFields::CoEmail,
};

constexpr std::string_view kUploadHeadline =
    "THIS TEMPLATE IS FOR SIMTEL UPLOAD ANNOUNCEMENTS. IT IS CURRENT AS OF JULY '99. YOU SHOULD "
    "CHECK THEIR CURRENT REQUIREMENTS BEFORE PROCEEDING! NOTE THAT THE DESCRIPTION LINE HAS BEEN "
    "TRUNCATED TO A MAXIMUM OF 46 CHARACTERS; YOU MAY NEED TO EDIT IT TO FIT. ALSO NOTE THAT THE "
    "DESCRIPTION MUST START AT COLUMN 17, JUST AS THE TEMPLATE HAS DONE.";
static_assert(kUploadHeadline.size() == 342);

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::size_t CountLineEnds(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t at = s.find("\r\n"); at != std::string_view::npos; at = s.find("\r\n", at + 2))
        ++n;
    return n;
}

// Line ends of the values that a format inserts, so that its line count can be checked.
template <typename... Values>
std::size_t ValueLineEnds(const Values&... values) {
    return (CountLineEnds(values) + ...);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::array<std::string_view, kFields.size() + 2> pieces{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < pieces.size() && start <= input.size(); ++i) {
        const std::size_t end = std::min(input.find('|', start), input.size());
        pieces[i] = input.substr(start, end - start);
        start = end + 1;
    }
    AnnouncementFields f;
    for (std::size_t i = 0; i < kFields.size(); ++i) f.*kFields[i] = std::string(pieces[i]);
    const std::string_view newReleasesSite = pieces[kFields.size()];
    const std::string_view uploadArchive = pieces[kFields.size() + 1];

    // Own format: headline first, PAD HTML address last, 50 lines plus the values' own breaks.
    const std::string own = compose::ComposeOwnFormat(f, {});
    Check(own.starts_with(f.CoName + " is pleased to announce the release of "));
    Check(own.ends_with("PAD HTML URL:" + f.appPAD_HTML));
    Check(CountLineEnds(own) ==
          49 + ValueLineEnds(f.CoName, f.appName, f.appVer, f.app80, f.CoAdd1, f.CoAdd2, f.CoPhone,
                             f.CoFax, f.CoURL, f.CoContact, f.CoEmail, f.appName, f.appVer,
                             f.appStatus, f.appRelease, f.appKB, f.appCost, f.appCategory, f.app45,
                             f.app80, f.app250, f.app450, f.app2000, f.appPrimaryDL,
                             f.appSecondaryDL, f.appScreenShotDL, f.appPlatform, f.appSysReq,
                             f.appPAD_XML, f.appPAD_HTML, f.CoName));
    Check(own == compose::ComposeOwnFormat(f, {}));

    // New-releases format: opens and closes with the separator, 17 lines plus value breaks.
    constexpr std::string_view kSeparator = "....................................................";
    const std::string releases =
        compose::ComposeNewReleasesFormat(f, {.newReleases = newReleasesSite});
    Check(releases.starts_with(std::string(kSeparator) + "\r\n"));
    Check(releases.ends_with("\r\n" + std::string(kSeparator)));
    Check(CountLineEnds(releases) == 16 + ValueLineEnds(f.appName, f.appVer, f.appPlatform,
                                                        f.appStatus, f.appCategory, f.CoName,
                                                        f.CoEmail, f.appCost, f.appKB,
                                                        f.appInfoHTML, f.app450, newReleasesSite));

    // Upload format: the file line sits right after the path reminder, its description starts
    // at column 17 whenever the name fits, and is never longer than 46 characters.
    const std::string upload =
        compose::ComposeUploadArchiveFormat(f, {.uploadArchive = uploadArchive});
    const std::string_view name = TrimBlanks(f.appFileName);
    const std::string head =
        std::string(kUploadHeadline) + "\r\n\r\nI have uploaded to " + std::string(uploadArchive) +
        ":\r\n\r\n/pub/simtelnet/win95/inet/ FILL IN THE CORRECT PATH!!!! \r\n";
    Check(upload.starts_with(head));
    const std::size_t nameAt = head.size();
    Check(upload.compare(nameAt, name.size(), name) == 0);
    const std::size_t nameField = std::max(name.size(), compose::kUploadNameWidth);
    for (std::size_t i = nameAt + name.size(); i < nameAt + nameField; ++i) Check(upload[i] == ' ');
    const std::string description = std::string(f.appName) + ": " + f.app45;
    const std::size_t descriptionLength =
        std::min(TrimBlanks(description).size(), compose::kUploadDescriptionWidth);
    Check(descriptionLength >= 1);  // at least the colon survives the trim
    const std::size_t lineLength = nameField + descriptionLength;
    if (name.size() <= compose::kUploadNameWidth) Check(lineLength <= 62);
    Check(upload.compare(nameAt + lineLength, compose::kUploadRuler.size() + 2,
                         "\r\n" + std::string(compose::kUploadRuler)) == 0);
    Check(upload.ends_with("\r\n" + f.CoURL));
    Check(upload.find("\r\n" + std::string(name) + " has replaced " + f.appOldFile + "\r\n") !=
          std::string::npos);
    return 0;
}
