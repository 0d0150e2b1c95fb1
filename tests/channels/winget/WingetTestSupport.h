/*
 * Helpers for the winget tests: one puts the result of a read into a new record, so that it can be
 * exported again, and the other prints findings one per line, giving "" when there are none.
 */
#pragma once

#include <string>

#include "formats/channel/Finding.h"
#include "formats/channel/ReleaseRecord.h"

namespace pregonix::winget::testing {

// What a read gives, put back into a record the way an import does.
inline channel::ReleaseRecord Applied(const channel::ChannelRead& read) {
    // Starts empty, so a field the read does not give stays empty and a loss shows in the next
    // export.
    channel::ReleaseRecord record;
    for (const auto& [key, value] : read.fields) {
        std::string* member = key == "name"               ? &record.name
                              : key == "version"          ? &record.version
                              : key == "release"          ? &record.release
                              : key == "type"             ? &record.type
                              : key == "keywords"         ? &record.keywords
                              : key == "info-url"         ? &record.infoUrl
                              : key == "desc250"          ? &record.desc250
                              : key == "desc2000"         ? &record.desc2000
                              : key == "company.name"     ? &record.company.name
                              : key == "company.homepage" ? &record.company.homepage
                                                          : nullptr;
        // Fails loudly on a key missing from the list above; dropping it would hide a value that
        // was read.
        if (member == nullptr) throw std::logic_error("a key the test does not know: " + key);
        *member = value;
    }
    // Facts come as a whole, without keys.
    record.facts = read.facts;
    return record;
}

inline std::string Lines(const std::vector<channel::Finding>& findings) {
    std::string lines;
    for (const channel::Finding& finding : findings) lines += FindingLine(finding) + "\n";
    return lines;
}

}  // namespace pregonix::winget::testing
