#pragma once

#include <string>

#include "ChannelExample.h"
#include "formats/channel/Finding.h"
#include "formats/channel/ReleaseRecord.h"

// Records beside the worked example, and the way back from what a reader gives to a record.
namespace pregonix::appstream::testing {

// A second program: a free licence, a copyright with "©", a description whose texts need
// escaping, and three dated versions, the newest first.
inline channel::ReleaseRecord TagSorter() {
    channel::ReleaseRecord record = channel::testing::NorthwindWidget();
    record.name = "Tag Sorter";
    record.version = "2.1";
    record.release = "2025-03-01";
    record.category = "Graphic Apps::Viewers";
    record.keywords = "photos; tags; C++ & Qt";
    record.infoUrl = "https://example.github.io/sorter/";
    record.screenshotUrl = "https://example.github.io/sorter/shot.png";
    record.desc45 = "Sort photos by their tags";
    record.desc2000 =
        "   Tag Sorter reads the #tags of your photos and sorts them into folders: \"by year\", "
        "\"by place\" & \"by person\", just as you like it.\r\n"
        "\r\n"
        "  It needs no <account> and keeps every photo where it was; prices start at 0 "
        "\xE2\x82\xAC.\r\n"
        "* Fast\r\n"
        "* Free";
    record.company.name = "Example Devs";
    record.facts.appId = "io.github.example.TagSorter";
    record.facts.license = "GPL-3.0-or-later";
    record.facts.licenseUrl = "";
    record.facts.copyright = "Copyright \xC2\xA9 2025 Example Devs";
    record.facts.releaseNotes = "Reads HEIC photos.\r\n- Faster start\r\n- Fewer crashes";
    record.facts.releaseNotesUrl = "https://example.github.io/sorter/news.html#v2.1";
    record.releases = {
        {"2.1", "2025-03-01", record.facts.releaseNotes, record.facts.releaseNotesUrl},
        {"2.0", "2024-11-20", "Sorts by place.", ""},
        {"1.0", "2024-02-02", "First release.", "https://example.github.io/sorter/news.html#v1.0"},
    };
    return record;
}

// A record of what Read gave: the worked example's settings (category, company) kept, every
// value Read fills taken from it, and the newest release as the only one.
inline channel::ReleaseRecord RecordOf(const channel::ChannelRead& read,
                                       channel::ReleaseRecord record) {
    record.name = record.desc45 = record.desc80 = record.desc2000 = "";
    record.desc250 = record.desc450 = record.infoUrl = record.keywords = "";
    record.screenshotUrl = record.version = record.release = record.company.name = "";
    record.company.homepage = "";
    for (const auto& [key, value] : read.fields) {
        std::string* const target = key == "name"             ? &record.name
                                    : key == "desc45"         ? &record.desc45
                                    : key == "desc2000"       ? &record.desc2000
                                    : key == "company.name"   ? &record.company.name
                                    : key == "info-url"       ? &record.infoUrl
                                    : key == "keywords"       ? &record.keywords
                                    : key == "screenshot-url" ? &record.screenshotUrl
                                    : key == "version"        ? &record.version
                                    : key == "release"        ? &record.release
                                    : key == "type"           ? &record.type
                                                              : nullptr;
        if (target) *target = value;
    }
    record.facts = read.facts;
    record.releases = {
        {record.version, record.release, read.facts.releaseNotes, read.facts.releaseNotesUrl}};
    return record;
}

}  // namespace pregonix::appstream::testing
