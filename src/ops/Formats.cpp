#include "ops/Formats.h"

#include <array>
#include <stdexcept>
#include <string>

#include "ops/PadOperations.h"

namespace pregonix::app {

std::span<const Format> Formats() {
    // One row a format, in the order the window's menus and the command line list them.
    static const std::array kFormats = {PadFormat()};
    return kFormats;
}

const Format& FormatNamed(std::string_view name) {
    for (const Format& format : Formats()) {
        if (format.name == name) return format;
    }
    throw std::logic_error("no file format is named " + std::string(name));
}

bool HasErrors(const std::vector<FormatFinding>& findings) {
    for (const FormatFinding& finding : findings) {
        if (finding.severity == Severity::Error) return true;
    }
    return false;
}

}  // namespace pregonix::app
