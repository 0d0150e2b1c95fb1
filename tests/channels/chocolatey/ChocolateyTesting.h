#pragma once

#include <string>
#include <vector>

#include "ChannelExample.h"
#include "formats/channel/Finding.h"
#include "formats/channel/ReleaseRecord.h"

// What the Chocolatey tests share: the worked example's golden files and a record made from
// what Read gives back.
namespace pregonix::chocolatey::testing {

inline constexpr const char* kNuspecPath = "widget/widget.nuspec";
inline constexpr const char* kScriptPath = "widget/tools/chocolateyinstall.ps1";

inline channel::ChannelFiles GoldenFiles() {
    return {{kNuspecPath, channel::testing::ReadFixture("chocolatey/widget/widget.package.xml")},
            {kScriptPath,
             channel::testing::ReadFixture("chocolatey/widget/tools/chocolateyinstall.ps1")}};
}

inline std::vector<std::string> Lines(const std::vector<channel::Finding>& findings) {
    std::vector<std::string> lines;
    for (const channel::Finding& finding : findings) lines.push_back(channel::FindingLine(finding));
    return lines;
}

// The record an import would make of what Read gives: the fields by their keys, the facts
// whole.
inline channel::ReleaseRecord RecordFrom(const channel::ChannelRead& read) {
    channel::ReleaseRecord record;
    const std::pair<const char*, std::string channel::ReleaseRecord::*> fields[] = {
        {"name", &channel::ReleaseRecord::name},
        {"version", &channel::ReleaseRecord::version},
        {"info-url", &channel::ReleaseRecord::infoUrl},
        {"keywords", &channel::ReleaseRecord::keywords},
        {"desc80", &channel::ReleaseRecord::desc80},
        {"desc2000", &channel::ReleaseRecord::desc2000},
    };
    for (const auto& [key, value] : read.fields) {
        for (const auto& [name, member] : fields) {
            if (key == name) record.*member = value;
        }
        if (key == "company.name") record.company.name = value;
        if (key == "company.contact") record.company.contact = value;
    }
    record.facts = read.facts;
    return record;
}

}  // namespace pregonix::chocolatey::testing
