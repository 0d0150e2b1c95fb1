#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/channel/ChannelText.h"
#include "formats/channel/Finding.h"
#include "formats/channel/ReleaseRecord.h"

// A metainfo file as its rules and its reader see it: the untranslated values, each as the file
// holds it with the white space around it removed, and the description's paragraphs and lists
// with the white space inside them collapsed, as software centres show them.
namespace pregonix::appstream {

struct Screenshot {
    bool isDefault = false;
    std::string image;
    std::string caption;
};

struct Release {
    std::optional<std::string> version;
    std::optional<std::string> date;  // the date attribute, or the day of the timestamp
    bool hasDescription = false;
    std::vector<channel::TextBlock> notes;
    std::vector<std::string> urls;  // url elements of type "details"
};

struct Link {
    std::string type;
    std::string value;
};

struct Metainfo {
    std::string copyright;  // the comment before the component, if any
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> summary;
    std::optional<std::string> projectLicense;
    bool hasDeveloper = false;
    std::string developerId;
    std::string developerName;
    bool hasDescription = false;
    std::vector<channel::TextBlock> description;  // empty paragraphs and items dropped
    std::vector<Link> launchables;
    std::vector<Link> urls;  // the component's, then every release's
    std::vector<std::string> categories;
    std::vector<std::string> keywords;
    std::vector<Screenshot> screenshots;
    std::vector<std::string> contentRatings;  // their types
    std::vector<Release> releases;
};

// The metainfo file in `bytes`; throws channel::ChannelError naming `path` for bytes that are
// too large, not UTF-8, not XML, declare a DOCTYPE or have another root than <component>.
Metainfo ParseMetainfo(std::string_view path, std::string_view bytes);

// The validator's and Flathub's rules on a parsed file; `today` (YYYY-MM-DD) is the last day a
// release may have.
std::vector<channel::Finding> CheckMetainfo(const Metainfo& metainfo, std::string_view path,
                                            std::string_view today);

// What the release-notes rule says of a release without a description.
std::string NoReleaseNotesText(std::string_view version);

// The record's values as the file holds them.
std::string SummaryOf(const channel::ReleaseRecord& record);
std::vector<channel::TextBlock> DescriptionOf(const channel::ReleaseRecord& record);
// The app id without its last part, lower-cased: "io.github.example.Widget" gives
// "io.github.example".
std::string DeveloperIdOf(std::string_view appId);
// The desktop menu category of a PAD category ("System Utilities::File & Disk Management"
// gives "System"); "" for a class without one.
std::string_view CategoryOf(std::string_view padCategory);
std::string LicenseOf(const channel::ReleaseRecord& record);

// The metainfo file of the record, UTF-8, LF line ends, two blanks a level.
std::string WriteMetainfo(const channel::ReleaseRecord& record);

// "example.northwind.Widget.metainfo.xml"
std::string MetainfoFileName(std::string_view appId);

inline constexpr std::string_view kChannel = "appstream";

}  // namespace pregonix::appstream
