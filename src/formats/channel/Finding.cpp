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
