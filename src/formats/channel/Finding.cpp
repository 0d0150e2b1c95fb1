/*
 * Formats findings as text and carries licences and keywords read from a channel file back into
 * the record's form.
 */
#include "formats/channel/Finding.h"

#include <algorithm>

namespace pregonix::channel {

std::string_view LevelName(Level level) {
    switch (level) {
        case Level::Error:
            return "error";
        case Level::Warning:
            return "warning";
        case Level::Info:
            return "info";
    }
    // Reached only for a value outside the enumerators, which is then reported as the gravest
    // level.
    return "error";
}

std::string FindingLine(const Finding& finding) {
    return std::string(LevelName(finding.level)) + " " + finding.rule + " " + finding.file + ": " +
           finding.text;
}

bool HasErrors(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& finding) { return finding.level == Level::Error; });
}

}  // namespace pregonix::channel

namespace pregonix::channel {

// Roughly undoes LicenseWord: an empty licence or "Proprietary" leaves the read result untouched,
// and the two type words go to the type field instead of the licence fact.
void ReadLicense(std::string_view license, std::string_view channel, std::string_view file,
                 ChannelRead& read) {
    if (license.empty() || license == "Proprietary") return;
    if (license == "Freeware" || license == "Shareware") {
        read.fields.emplace_back("type", std::string(license));
        return;
    }
    read.facts.license = std::string(license);
    // The fact is already stored, so a failed check adds a warning without losing the value. The
    // problem text starts with a verb and completes the sentence.
    if (const auto problem = SpdxExpressionProblem(license)) {
        read.findings.push_back(
            Finding{Level::Warning, std::string(channel) + "/license-not-spdx", std::string(file),
                    "license \"" + std::string(license) + "\" " + *problem + "; kept as found"});
    }
}

std::string JoinKeywords(const std::vector<std::string>& keywords) {
    std::string joined;
    for (const std::string& keyword : keywords) {
        if (!joined.empty()) joined += ", ";
        joined += keyword;
    }
    return joined;
}

}  // namespace pregonix::channel
