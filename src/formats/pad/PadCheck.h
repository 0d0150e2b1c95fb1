#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/pad/PadValues.h"

namespace pregonix::pad {

enum class PadVersion { V311, V40 };
enum class Severity { Error, Warning };

// The rule a finding breaks, a stable name that tools may match on: one per kind of rule.
namespace rule {
inline constexpr std::string_view kRequired = "pad.required";
inline constexpr std::string_view kControlCharacter = "pad.control-character";
inline constexpr std::string_view kNotUtf8 = "pad.not-utf8";
inline constexpr std::string_view kLineBreak = "pad.line-break";
inline constexpr std::string_view kCharacters = "pad.characters";
inline constexpr std::string_view kLength = "pad.length";
inline constexpr std::string_view kOneOf = "pad.one-of";
inline constexpr std::string_view kNameList = "pad.name-list";
inline constexpr std::string_view kUrlScheme = "pad.url-scheme";
inline constexpr std::string_view kUrlExtension = "pad.url-extension";
inline constexpr std::string_view kUrlLength = "pad.url-length";
inline constexpr std::string_view kEmail = "pad.email";
inline constexpr std::string_view kPhone = "pad.phone";
inline constexpr std::string_view kNumber = "pad.number";
inline constexpr std::string_view kPrice = "pad.price";
inline constexpr std::string_view kIdentifier = "pad.identifier";
inline constexpr std::string_view kFormatVersion = "pad.format-version";
// Warnings.
inline constexpr std::string_view kPreferHttps = "pad.prefer-https";
inline constexpr std::string_view kPriceForPaid = "pad.price-for-paid";
inline constexpr std::string_view kSizeInKilobytes = "pad.size-kb";
inline constexpr std::string_view kSizeInMegabytes = "pad.size-mb";
inline constexpr std::string_view kExpiryGiven = "pad.expiry-given";
inline constexpr std::string_view kDescriptionWanted = "pad.description-wanted";
}  // namespace rule

struct Finding {
    Path path;  // the element, e.g. "Program_Info/Program_Type"
    Severity severity;
    std::string problem;    // in words, e.g. "is not one of Shareware, Freeware, ..."
    std::string value;      // the value checked (UTF-8)
    std::string_view rule;  // one of rule::, e.g. rule::kOneOf
    bool operator==(const Finding&) const = default;
};

// Checks every element of `values` that has a rule in the given version of the format (length
// in characters, not bytes; patterns; enumerated values; URL extensions; e-mail and phone
// forms), and reports required elements that are missing or empty, and a control character in
// any element (see ValueControlCharacter) as its one error. Errors break the format's
// rules; warnings are valid but likely to trouble download sites (e.g. an http
// address where sites now want https). Findings come in the order of the format's elements.
std::vector<Finding> CheckPad(const Values& values, PadVersion version);

}  // namespace pregonix::pad
