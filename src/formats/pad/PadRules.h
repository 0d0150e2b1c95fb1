#pragma once

// The rules of PAD 3.11 and 4.0 as data: one row per element, in the format's order, each with a
// small matcher that PadMatchers.cpp interprets; the table itself is in PadRules.cpp. The format
// publishes its rules as PCRE patterns anchored with ^ and \Z; the matchers give the same answers
// without a regex engine (std::regex is slow, and its grammar is not PCRE's) and say in words which
// part of a rule a value breaks.
//
// Reading of the patterns, decided once here:
// - A value is Unicode text; lengths count code points, not UTF-8 bytes, and \xbc-\xff is the
//   code point range U+00BC to U+00FF.
// - `.` is any code point but a line feed, as in PCRE and .NET by default.
// - A value is checked without the white space around it (the indentation of files that put
//   values on lines of their own), so \Z letting one final line feed through makes no
//   difference; inside a value, a line break is refused wherever the rule refuses one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace pregonix::pad::rules {

// The code points a rule allows: a bit per ASCII character, and two ranges beyond ASCII.
struct CharSet {
    std::uint64_t low = 0;       // U+0000 to U+003F
    std::uint64_t high = 0;      // U+0040 to U+007F
    bool latin1Letters = false;  // U+00BC to U+00FF, the accented letters of the address rules
    bool otherNonAscii = false;  // every other code point from U+0080 up
    std::string_view words;      // what it may hold, for messages; empty for "all but a few"
    // For "all but a few": the few, all ASCII. UTF-8 never has an ASCII byte inside a longer
    // sequence, so the check looks for them as bytes, which is what keeps long texts fast.
    std::string_view refused;

    constexpr bool Has(char32_t c) const {
        if (c < 64) return (low >> c) & 1;
        if (c < 128) return (high >> (c - 64)) & 1;
        if (c >= 0xBC && c <= 0xFF) return latin1Letters;
        return otherNonAscii;
    }
};

using Words = std::span<const std::string_view>;

// min to max code points, each in `set`. Accepts empty when min is 0.
struct Chars {
    std::size_t min;
    std::size_t max;
    CharSet set;
};

// Exactly one of `words` (case matters), or empty when `optional`. `described` replaces the
// list in messages when it is too long to print.
struct OneOf {
    Words words;
    bool optional;
    std::string_view described = {};
};

// One or more names joined by runs of `separators` (no name holds a separator's first letter):
// the OS and language lists. `leadingSeparators` lets the value start with a run of them, as
// the language pattern's bare "," alternative does. `newer` are names a later version of the
// format added, named as such in messages.
struct NameList {
    Words names;
    std::string_view separators;
    bool leadingSeparators;
    std::string_view noun;  // "an operating system name"
    Words newer = {};
};

// A scheme of `schemes` (each with its "://"), then min to max code points, then, when
// `extensions` is not empty, "." and one of them (lower case, as the patterns write them).
struct Url {
    Words schemes;
    std::size_t min;
    std::size_t max;
    Words extensions;
    bool optional;
};

// ^.{2,30}\@.{2,63}\..{2,20}\Z: any split of the value that fits makes it an address.
struct Email {};

// ^\+{0,2}(([0-9#*()-\/_] *){7,40})?\Z, where )-\/ is the range ) * + , - . /
struct Phone {};

// Exactly `digits` ASCII digits whose number lies in lo..hi: months, days, years.
struct Number {
    int digits;
    int lo;
    int hi;
    bool optional;
};

// ^([0-9]+(\.[0-9]{2})?)?\Z: a price without a currency sign.
struct Price {};

// `prefix` and exactly `count` code points of `set`: the AppVisor identifiers.
struct Identifier {
    std::string_view prefix;
    std::size_t count;
    CharSet set;
    bool optional;
};

// ^\d.\d+\Z: MASTER_PAD_VERSION.
struct FormatVersion {};

using Rule = std::variant<Chars, OneOf, NameList, Url, Email, Phone, Number, Price, Identifier,
                          FormatVersion>;

// Which versions of the format have a row. An element whose rule changed has one row for each.
enum class In { Both, V311, V40 };

// A warning looked for once the element keeps its rule.
enum class Advice {
    None,
    PreferHttps,        // an http:// address where sites now want https://
    PriceForPaid,       // no price though Program_Type says the program is paid for
    SizeInKilobytes,    // File_Size_K against File_Size_Bytes
    SizeInMegabytes,    // File_Size_MB against File_Size_Bytes
    ExpiryGiven,        // an expiring trial that says neither when nor after how much
    DescriptionWanted,  // a short description that listings show, left empty
};

struct Element {
    std::string_view path;
    In in;
    Rule rule;
    Advice advice = Advice::None;
};

// The descriptions under Program_Descriptions/English repeat, with the same rules, under the
// name of every other language the program speaks.
inline constexpr std::string_view kEnglishDescriptions = "Program_Descriptions/English/";

// Every element of PAD 3.11 and 4.0 that has a rule, in the format's order. Signature, the
// File_Info/Filename_* elements and extension elements have none.
std::span<const Element> Elements();

}  // namespace pregonix::pad::rules
