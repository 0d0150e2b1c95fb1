#pragma once

#include <string>
#include <vector>

#include "formats/pad/PadDocument.h"

namespace pregonix::pad {

enum class PadVersion { V311, V40 };
enum class Severity { Error, Warning };

struct Finding {
    Path path;  // the element, e.g. "Program_Info/Program_Type"
    Severity severity;
    std::string problem;  // in words, e.g. "is not one of Shareware, Freeware, ..."
    std::string value;    // the value checked (UTF-8)
    bool operator==(const Finding&) const = default;
};

// Checks every element of `values` that has a rule in the given version of the format (length
// in characters, not bytes; patterns; enumerated values; URL extensions; e-mail and phone
// forms), and reports required elements that are missing or empty, and a control character in
// any element (see FindControlCharacter) as its one error. Errors break the format's
// rules; warnings are valid but likely to trouble download sites (e.g. an http
// address where sites now want https). Findings come in the order of the format's elements.
std::vector<Finding> CheckPad(const Values& values, PadVersion version);

}  // namespace pregonix::pad
