#include "formats/pad/PadCheck.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "formats/pad/PadRules.h"

namespace pregonix::pad {
namespace {

using rules::Words;

struct Context {
    std::string_view versionName;  // "PAD 3.11", for messages
};

// A value being checked: non-empty UTF-8, measured once.
struct Text {
    std::string_view bytes;
    std::size_t codePoints;
};

// A byte that does not start a well-formed UTF-8 sequence.
constexpr char32_t kNotUtf8 = 0x110000;

// The code point at `pos`, moving `pos` past it. A malformed sequence yields kNotUtf8 and moves
// one byte, so a damaged value is still measured to its end.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        ++pos;
        return kNotUtf8;
    }
    if (text.size() - pos < length) {
        ++pos;
        return kNotUtf8;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kNotUtf8;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return kNotUtf8;
    }
    pos += length;
    return c;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080u;

std::uint64_t Word(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The bytes before the first one whose high bit is set in `high` (a word's high bits).
std::size_t BytesBefore(std::uint64_t high) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(high)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(high)) / 8;
    }
}

// The number of code points of `text`, or nothing when it is not UTF-8. PAD text is mostly
// ASCII: it is stepped over 32 bytes at a time, then 8, and only the rest is decoded. Each
// sequence of n bytes is one code point, so the count is the size less n - 1 for each.
std::optional<std::size_t> CodePointsIfUtf8(std::string_view text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    std::size_t continuations = 0;
    while (p < end) {
        while (end - p >= 32 &&
               ((Word(p) | Word(p + 8) | Word(p + 16) | Word(p + 24)) & kHighBits) == 0) {
            p += 32;
        }
        if (end - p >= 8) {
            const std::uint64_t high = Word(p) & kHighBits;
            if (high == 0) {
                p += 8;
                continue;
            }
            p += BytesBefore(high);
        } else if (static_cast<unsigned char>(*p) < 0x80) {
            ++p;
            continue;
        }
        // Two bytes, the accented Latin letters, without the general decoder.
        const auto lead = static_cast<unsigned char>(*p);
        if (lead >= 0xC2 && lead <= 0xDF && end - p >= 2 &&
            (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80) {
            p += 2;
            ++continuations;
            continue;
        }
        std::size_t pos = static_cast<std::size_t>(p - begin);
        if (NextCodePoint(text, pos) == kNotUtf8) return std::nullopt;
        continuations += static_cast<std::size_t>(begin + pos - p) - 1;
        p = begin + pos;
    }
    return text.size() - continuations;
}

// Code points of text already known to be UTF-8: every byte but a continuation byte (0x80 to
// 0xBF, -128 to -65 as a signed char) starts one. A plain loop, so that the compiler vectorizes it.
std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += static_cast<signed char>(c) >= -64;
    return count;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

// A character named so that a user sees what to remove, also when it is invisible.
std::string Shown(char32_t c, std::string_view bytes) {
    if (c == '\t') return "a tab";
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string name = "the control character U+00";
        name += kHex[c >> 4];
        name += kHex[c & 0xF];
        return name;
    }
    return Quoted(bytes);
}

std::string Characters(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " character" : " characters");
}

// "; at least 2" or "; at most 45" for a count outside min..max.
std::string Bound(std::size_t count, std::size_t min, std::size_t max) {
    return count < min ? "; at least " + std::to_string(min) : "; at most " + std::to_string(max);
}

// "a, b or c", each word after `before`.
std::string Listed(Words words, std::string_view before = {}) {
    std::string listed;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) listed += i + 1 == words.size() ? " or " : ", ";
        listed += before;
        listed += words[i];
    }
    return listed;
}

bool Contains(Words words, std::string_view value) {
    return std::find(words.begin(), words.end(), value) != words.end();
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsDigit);
}

std::string CharProblem(const rules::CharSet& set, char32_t c, std::string_view bytes) {
    if (c == '\n' || c == '\r') return "holds a line break; it must be one line";
    std::string problem = "holds a character it may not hold: " + Shown(c, bytes);
    if (!set.words.empty()) {
        problem += "; it may hold only ";
        problem += set.words;
    }
    return problem;
}

// Each matcher returns the problem in words, or nothing when the (non-empty, UTF-8) value keeps
// the rule. Emptiness is decided before, by AcceptsEmpty.

bool AcceptsEmpty(const rules::Chars& rule) {
    return rule.min == 0;
}
bool AcceptsEmpty(const rules::OneOf& rule) {
    return rule.optional;
}
bool AcceptsEmpty(const rules::NameList&) {
    return false;
}
bool AcceptsEmpty(const rules::Url& rule) {
    return rule.optional;
}
bool AcceptsEmpty(const rules::Email&) {
    return false;
}
bool AcceptsEmpty(const rules::Phone&) {
    return true;
}
bool AcceptsEmpty(const rules::Number& rule) {
    return rule.optional;
}
bool AcceptsEmpty(const rules::Price&) {
    return true;
}
bool AcceptsEmpty(const rules::Identifier& rule) {
    return rule.optional;
}
bool AcceptsEmpty(const rules::FormatVersion&) {
    return false;
}

std::string Problem(const rules::Chars& rule, const Text& text, const Context&) {
    const std::string_view value = text.bytes;
    if (!rule.set.refused.empty()) {
        // All but a few ASCII characters: a byte search finds them, no decoding needed.
        std::size_t first = std::string_view::npos;
        for (const char refused : rule.set.refused) first = std::min(first, value.find(refused));
        if (first != std::string_view::npos) {
            return CharProblem(rule.set, static_cast<unsigned char>(value[first]),
                               value.substr(first, 1));
        }
    } else {
        for (std::size_t pos = 0; pos < value.size();) {
            const std::size_t start = pos;
            const char32_t c = NextCodePoint(value, pos);
            if (!rule.set.Has(c)) return CharProblem(rule.set, c, value.substr(start, pos - start));
        }
    }
    if (text.codePoints < rule.min || text.codePoints > rule.max) {
        return "is " + Characters(text.codePoints) + " long" +
               Bound(text.codePoints, rule.min, rule.max);
    }
    return {};
}

std::string Problem(const rules::OneOf& rule, const Text& text, const Context&) {
    const std::string_view value = text.bytes;
    if (Contains(rule.words, value)) return {};
    std::string problem = "must be ";
    if (!rule.described.empty()) {
        problem += rule.described;
    } else {
        if (rule.optional) problem += "empty or ";
        problem += "one of ";
        for (std::size_t i = 0; i < rule.words.size(); ++i) {
            if (i > 0) problem += ", ";
            problem += rule.words[i];
        }
    }
    const auto near =
        std::find_if(rule.words.begin(), rule.words.end(),
                     [&](std::string_view word) { return EqualIgnoringCase(word, value); });
    if (near != rule.words.end()) problem += "; did you mean " + Quoted(*near) + "?";
    return problem;
}

std::string Problem(const rules::NameList& rule, const Text& text, const Context& context) {
    const std::string_view value = text.bytes;
    const auto isSeparator = [&](char c) {
        return rule.separators.find(c) != std::string_view::npos;
    };
    const auto skipSeparators = [&](std::size_t pos) {
        while (pos < value.size() && isSeparator(value[pos])) ++pos;
        return pos;
    };
    // The positions a sequence of names (each with the separators after it) can reach. Names
    // share beginnings ("Linux", "Linux Console"), so every name that fits is followed, as the
    // pattern's backtracking does.
    std::vector<bool> reached(value.size() + 1, false);
    const std::size_t start = rule.leadingSeparators ? skipSeparators(0) : 0;
    reached[start] = true;
    std::size_t farthest = start;
    for (std::size_t pos = start; pos < value.size(); ++pos) {
        if (!reached[pos]) continue;
        farthest = pos;
        const std::string_view rest = value.substr(pos);
        for (std::string_view name : rule.names) {
            // The first letter rules out nearly every name before a full comparison.
            if (name.front() == rest.front() && rest.starts_with(name)) {
                reached[skipSeparators(pos + name.size())] = true;
            }
        }
    }
    if (reached[value.size()]) return {};

    // The item where reading stopped, up to the next comma.
    std::string_view item = value.substr(farthest);
    item = item.substr(0, item.find(','));
    while (!item.empty() && isSeparator(item.back())) item.remove_suffix(1);
    if (item.empty()) return "must begin with " + std::string(rule.noun);
    std::string problem = "holds " + Quoted(item) + ", which is not " + std::string(rule.noun) +
                          " of " + std::string(context.versionName);
    if (Contains(rule.newer, item)) problem += " (it is new in PAD 4.0)";
    if (item.front() == ' ' && !isSeparator(' ')) {
        problem += "; names are separated by " + Quoted(rule.separators) + " alone, without spaces";
    }
    return problem;
}

std::string Problem(const rules::Url& rule, const Text& text, const Context&) {
    const std::string_view value = text.bytes;
    const auto scheme = std::find_if(rule.schemes.begin(), rule.schemes.end(),
                                     [&](std::string_view s) { return value.starts_with(s); });
    if (scheme == rule.schemes.end()) {
        std::string problem = "must start with " + Listed(rule.schemes);
        if (value.starts_with("https://")) problem += "; https:// is new in PAD 4.0";
        return problem;
    }
    const std::string_view rest = value.substr(scheme->size());
    if (rest.find('\n') != std::string_view::npos) return "holds a line break; it must be one line";
    if (rule.extensions.empty()) {
        const std::size_t count = CountCodePoints(rest);
        if (count >= rule.min && count <= rule.max) return {};
        return "has " + Characters(count) + " after " + Quoted(*scheme) +
               Bound(count, rule.min, rule.max);
    }
    // Any extension that ends the address with the length before it in range will do.
    std::optional<std::size_t> firstCount;
    std::string_view firstExtension;
    bool otherCase = false;
    for (std::string_view extension : rule.extensions) {
        if (rest.size() <= extension.size() || rest[rest.size() - extension.size() - 1] != '.') {
            continue;
        }
        const std::string_view ending = rest.substr(rest.size() - extension.size());
        if (ending != extension) {
            otherCase = otherCase || EqualIgnoringCase(ending, extension);
            continue;
        }
        const std::size_t count =
            CountCodePoints(rest.substr(0, rest.size() - extension.size() - 1));
        if (count >= rule.min && count <= rule.max) return {};
        if (!firstCount) firstCount = count, firstExtension = extension;
    }
    if (!firstCount) {
        std::string problem = "must end in " + Listed(rule.extensions, ".");
        if (otherCase) problem += ", in lower case";
        return problem;
    }
    return "has " + Characters(*firstCount) + " between " + Quoted(*scheme) + " and " +
           Quoted("." + std::string(firstExtension)) + Bound(*firstCount, rule.min, rule.max);
}

std::string Problem(const rules::Email&, const Text& text, const Context&) {
    const std::string_view value = text.bytes;
    // Name, "@", domain, ".", ending: 2-30, 2-63 and 2-20 code points of anything but a line
    // feed, "@" and "." included, so any "@" and any later "." may be the ones that split it.
    constexpr std::size_t kName[] = {2, 30}, kDomain[] = {2, 63}, kEnding[] = {2, 20};
    std::array<std::size_t, kName[1] - kName[0] + 1> ats{};
    std::size_t atCount = 0;
    bool anyAt = false;
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < value.size(); ++count) {
        const char32_t c = NextCodePoint(value, pos);
        if (c == '\n') return "holds a line break; it must be one line";
        if (c != '@') continue;
        anyAt = true;
        if (count >= kName[0] && count <= kName[1]) ats[atCount++] = count;
    }
    if (!anyAt) return "has no \"@\"; it must be an e-mail address such as name@example.com";
    std::size_t index = 0;
    for (std::size_t pos = 0; pos < value.size(); ++index) {
        const bool dot = value[pos] == '.';
        NextCodePoint(value, pos);
        const std::size_t ending = count - index - 1;
        if (!dot || ending < kEnding[0] || ending > kEnding[1]) continue;
        for (std::size_t a = 0; a < atCount; ++a) {
            if (index <= ats[a]) continue;
            const std::size_t domain = index - ats[a] - 1;
            if (domain >= kDomain[0] && domain <= kDomain[1]) return {};
        }
    }
    return "must be an e-mail address: 2 to 30 characters, \"@\", 2 to 63 characters, \".\" and 2 "
           "to 20 characters";
}

std::string Problem(const rules::Phone&, const Text& text, const Context&) {
    const std::string_view value = text.bytes;
    // The signs of the pattern's class [0-9#*()-\/_], the range )-/ written out.
    constexpr std::string_view kSigns = "0123456789#*()+,-./_";
    constexpr std::size_t kLeast = 7, kMost = 40;
    std::size_t signs = 0;
    for (std::size_t pos = 0; pos < value.size();) {
        const std::size_t start = pos;
        const char32_t c = NextCodePoint(value, pos);
        if (c == ' ') continue;
        if (c < 0x80 && kSigns.find(static_cast<char>(c)) != std::string_view::npos) {
            ++signs;
            continue;
        }
        if (c == '\n' || c == '\r') return "holds a line break; it must be one line";
        return "holds a character it may not hold: " + Shown(c, value.substr(start, pos - start)) +
               "; a phone number may hold only digits, spaces and # * ( ) + , - . / _";
    }
    // Up to two leading "+" may stand outside the 7 to 40 signs, each sign but the first may
    // follow spaces, and a lone "+" or "++" is allowed.
    const std::size_t leading = std::min(value.find_first_not_of('+'), value.size());
    const std::size_t pluses = std::min<std::size_t>(2, leading);
    // The fewest signs left to count: a "+" may stand outside unless a space follows it.
    std::size_t fewest = signs;
    for (std::size_t outside = 0; outside <= pluses; ++outside) {
        const std::string_view rest = value.substr(outside);
        if (rest.empty()) return {};
        if (rest.front() == ' ') continue;
        if (signs - outside >= kLeast && signs - outside <= kMost) return {};
        fewest = signs - outside;
    }
    const std::size_t shown = fewest > kMost ? fewest : signs;
    return "has " + std::to_string(shown) + " digits and signs" +
           (shown > kMost ? "; at most " + std::to_string(kMost)
                          : "; at least " + std::to_string(kLeast));
}

std::string Problem(const rules::Number& rule, const Text& text, const Context&) {
    const std::string_view value = text.bytes;
    if (value.size() == static_cast<std::size_t>(rule.digits) && AllDigits(value)) {
        int number = 0;
        std::from_chars(value.data(), value.data() + value.size(), number);
        if (number >= rule.lo && number <= rule.hi) return {};
    }
    const auto padded = [&](int number) {
        std::string text = std::to_string(number);
        return std::string(static_cast<std::size_t>(rule.digits) - text.size(), '0') + text;
    };
    return std::string("must be ") + (rule.optional ? "empty or " : "") +
           (rule.digits == 2 ? "two" : "four") + " digits from " + padded(rule.lo) + " to " +
           padded(rule.hi);
}

std::string Problem(const rules::Price&, const Text& text, const Context&) {
    const std::string_view value = text.bytes;
    const std::size_t point = value.find('.');
    const std::string_view whole = value.substr(0, point);
    const bool fits = !whole.empty() && AllDigits(whole) &&
                      (point == std::string_view::npos ||
                       (value.size() - point == 3 && AllDigits(value.substr(point + 1))));
    if (fits) return {};
    return "must be a price such as 20 or 19.95: digits, and a point with two decimals if any; "
           "no currency sign";
}

std::string Problem(const rules::Identifier& rule, const Text& text, const Context&) {
    const std::string_view value = text.bytes;
    if (value.starts_with(rule.prefix)) {
        const std::string_view rest = value.substr(rule.prefix.size());
        std::size_t count = 0;
        bool fits = true;
        for (std::size_t pos = 0; pos < rest.size() && fits; ++count) {
            fits = rule.set.Has(NextCodePoint(rest, pos));
        }
        if (fits && count == rule.count) return {};
    }
    return std::string("must be ") + (rule.optional ? "empty or " : "") + Quoted(rule.prefix) +
           " followed by " + std::to_string(rule.count) + " " + std::string(rule.set.words);
}

std::string Problem(const rules::FormatVersion&, const Text& text, const Context&) {
    const std::string_view value = text.bytes;
    // A digit, any one character but a line feed, then digits.
    if (value.size() >= 3 && IsDigit(value[0])) {
        std::size_t pos = 1;
        const char32_t second = NextCodePoint(value, pos);
        if (second != '\n' && pos < value.size() && AllDigits(value.substr(pos))) return {};
    }
    return "must be a version of the format such as 3.11 or 4.0";
}

// A value without the white space around it. The reader keeps an element's text as written, and
// files that put each value on a line of its own, indented, are common; that layout is no part
// of the value (the import drops it and the export never writes it), while white space inside
// a value is checked.
std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kXmlWhiteSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kXmlWhiteSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kXmlWhiteSpace) - first + 1);
}

const std::string* Find(const Values& values, std::string_view path, std::string& key) {
    key.assign(path);  // one buffer for every lookup of a check
    const auto found = values.find(key);
    return found == values.end() ? nullptr : &found->second;
}

std::string_view ValueOf(const Values& values, std::string_view path, std::string& key) {
    const std::string* found = Find(values, path, key);
    return found ? Trimmed(*found) : std::string_view();
}

// A size as File_Size_K and File_Size_MB write it: digits with at most one point.
struct Decimal {
    double value;
    int decimals;
};

std::optional<Decimal> ParseDecimal(std::string_view text) {
    const std::size_t point = text.find('.');
    if (text.find('.', point == std::string_view::npos ? text.size() : point + 1) !=
            std::string_view::npos ||
        text == ".") {
        return std::nullopt;
    }
    Decimal decimal{0, 0};
    for (char c : text) {
        if (c == '.') continue;
        decimal.value = decimal.value * 10 + (c - '0');
    }
    if (point != std::string_view::npos) {
        decimal.decimals = static_cast<int>(text.size() - point - 1);
        decimal.value /= std::pow(10.0, decimal.decimals);
    }
    return decimal;
}

std::string Fixed(double value) {
    std::array<char, 64> buffer{};
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::fixed, 2)
                         .ptr;
    std::string text(buffer.data(), end);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// A size in KB or MB agrees with the bytes when it is the bytes over `unit` (1024 or 1024 x
// 1024; editors that count 1000 are accepted too) cut or rounded at its last written digit.
std::string SizeProblem(std::string_view value, std::string_view bytesText, double unit,
                        std::string_view unitName) {
    if (bytesText.size() < 3 || bytesText.size() > 16 || !AllDigits(bytesText)) return {};
    std::uint64_t bytes = 0;
    std::from_chars(bytesText.data(), bytesText.data() + bytesText.size(), bytes);
    const std::optional<Decimal> size = ParseDecimal(value);
    if (!size) return "is not a number";
    const double lastDigit = std::pow(10.0, -size->decimals);
    const double binary = static_cast<double>(bytes) / unit;
    const double metric = static_cast<double>(bytes) / (unit == 1024.0 ? 1000.0 : 1e6);
    const auto near = [&](double exact) { return std::abs(size->value - exact) < lastDigit; };
    if (near(binary) || near(metric)) return {};
    return "does not agree with File_Size_Bytes: " + std::string(bytesText) + " bytes are " +
           Fixed(binary) + " " + std::string(unitName);
}

std::string Advise(rules::Advice advice, std::string_view value, const Values& values,
                   std::string& key) {
    using rules::Advice;
    switch (advice) {
        case Advice::None:
            return {};
        case Advice::PreferHttps:
            if (value.starts_with("http://")) {
                return "uses http://; download sites now prefer https://";
            }
            return {};
        case Advice::PriceForPaid: {
            const std::string_view type = ValueOf(values, "Program_Info/Program_Type", key);
            if (value.empty() && (type == "Shareware" || type == "Commercial")) {
                return "is empty, but Program_Type is " + std::string(type) +
                       "; give the price in US dollars";
            }
            return {};
        }
        case Advice::SizeInKilobytes:
            return SizeProblem(value,
                               ValueOf(values, "Program_Info/File_Info/File_Size_Bytes", key),
                               1024.0, "KB");
        case Advice::SizeInMegabytes:
            return SizeProblem(value,
                               ValueOf(values, "Program_Info/File_Info/File_Size_Bytes", key),
                               1024.0 * 1024.0, "MB");
        case Advice::ExpiryGiven: {
            if (value != "Y" && value != "y") return {};
            for (std::string_view path :
                 {"Program_Info/Expire_Info/Expire_Count", "Program_Info/Expire_Info/Expire_Month",
                  "Program_Info/Expire_Info/Expire_Day", "Program_Info/Expire_Info/Expire_Year"}) {
                if (!ValueOf(values, path, key).empty()) return {};
            }
            return "is Y, but neither Expire_Count nor an expiry date is given";
        }
        case Advice::DescriptionWanted:
            if (value.empty()) return "is empty; download sites list programs by this description";
            return {};
    }
    return {};
}

using Entry = Values::value_type;

constexpr std::string_view kDescriptionsRoot = "Program_Descriptions/";

// "French/" for a path under Program_Descriptions/French/, else empty.
std::string_view LanguageOf(std::string_view path) {
    if (!path.starts_with(kDescriptionsRoot)) return {};
    const std::string_view below = path.substr(kDescriptionsRoot.size());
    const std::size_t slash = below.find('/');
    return slash == std::string_view::npos ? std::string_view() : below.substr(0, slash + 1);
}

class Checker {
  public:
    Checker(const Values& values, PadVersion version)
        : values_(values), context_{version == PadVersion::V311 ? "PAD 3.11" : "PAD 4.0"} {}

    // Checks one element; `found` is its value, null when the document lacks it.
    void Check(const rules::Element& element, std::string_view path, const std::string* found,
               bool advise) {
        const std::string_view value = found ? Trimmed(*found) : std::string_view();
        if (found) {
            checked_.insert(path);
            if (CheckControl(path, value)) return;
        }
        std::string problem;
        if (value.empty()) {
            const bool acceptsEmpty =
                std::visit([](const auto& rule) { return AcceptsEmpty(rule); }, element.rule);
            if (!acceptsEmpty)
                problem = found ? "is empty; it is required" : "is missing; it is required";
        } else if (const std::optional<std::size_t> codePoints = CodePointsIfUtf8(value)) {
            const Text text{value, *codePoints};
            problem = std::visit([&](const auto& rule) { return Problem(rule, text, context_); },
                                 element.rule);
        } else {
            problem = "holds bytes that are not UTF-8 text";
        }
        if (!problem.empty()) {
            Add(path, Severity::Error, std::move(problem), value);
        } else if (advise) {
            problem = Advise(element.advice, value, values_, key_);
            if (!problem.empty()) Add(path, Severity::Warning, std::move(problem), value);
        }
    }

    // The descriptions of every language but English (`entries`, in the values' order), language
    // by language, each with English's rules in English's order. Only those written are checked:
    // none is required, and an absent one is empty.
    void CheckOtherLanguages(std::span<const Entry* const> entries,
                             std::span<const rules::Element> english) {
        for (auto group = entries.begin(); group != entries.end();) {
            const std::string_view language = LanguageOf((*group)->first);
            const auto groupEnd = std::find_if(group, entries.end(), [&](const Entry* entry) {
                return LanguageOf(entry->first) != language;
            });
            for (const rules::Element& element : english) {
                const std::string_view leaf =
                    element.path.substr(rules::kEnglishDescriptions.size());
                for (auto entry = group; entry != groupEnd; ++entry) {
                    const std::string_view path = (*entry)->first;
                    if (path.substr(kDescriptionsRoot.size() + language.size()) == leaf) {
                        Check(element, path, &(*entry)->second, false);
                    }
                }
            }
            group = groupEnd;
        }
    }

    // A control character breaks every element's rule, also of an element with no rule of its
    // own (an extension's, say): each value the rules did not look at is checked for them.
    void CheckTheRest() {
        for (const auto& [path, text] : values_) {
            if (!checked_.contains(path)) CheckControl(path, Trimmed(text));
        }
    }

    std::vector<Finding> Take() { return std::move(findings_); }

  private:
    // Adds the error for a control character of `value`; true when it has one.
    bool CheckControl(std::string_view path, std::string_view value) {
        const std::optional<ControlCharacter> control = FindControlCharacter(value);
        if (!control) return false;
        Add(path, Severity::Error, "holds " + Describe(*control), value);
        return true;
    }

    void Add(std::string_view path, Severity severity, std::string problem,
             std::string_view value) {
        findings_.push_back(
            Finding{std::string(path), severity, std::move(problem), std::string(value)});
    }

    const Values& values_;
    Context context_;
    std::string key_;
    std::vector<Finding> findings_;
    std::set<std::string_view> checked_;  // the paths whose values the rules looked at
};

bool Applies(rules::In in, PadVersion version) {
    return in == rules::In::Both || (in == rules::In::V311) == (version == PadVersion::V311);
}

bool IsEnglishDescription(const rules::Element& element) {
    return element.path.starts_with(rules::kEnglishDescriptions);
}

// The table's rows ordered by path, so that one walk through the sorted values meets them in turn.
const std::vector<std::size_t>& RowsByPath() {
    static const std::vector<std::size_t> rows = [] {
        const std::span<const rules::Element> elements = rules::Elements();
        std::vector<std::size_t> sorted(elements.size());
        for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
        std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
            return elements[a].path < elements[b].path;
        });
        return sorted;
    }();
    return rows;
}

// What one walk through the values finds: the value of each row (null when the document lacks
// it), and the descriptions of the languages other than English. A lookup per row would compare
// several times as many paths.
struct Located {
    std::vector<const std::string*> rowValues;
    std::vector<const Entry*> otherDescriptions;
};

Located Locate(const Values& values, std::span<const rules::Element> elements) {
    Located located{std::vector<const std::string*>(elements.size(), nullptr), {}};
    const std::vector<std::size_t>& rows = RowsByPath();
    auto row = rows.begin();
    for (const Entry& entry : values) {
        const std::string_view path = entry.first;
        while (row != rows.end() && elements[*row].path < path) ++row;
        bool known = false;
        // A path whose rule changed has a row for each version.
        for (; row != rows.end() && elements[*row].path == path; ++row) {
            located.rowValues[*row] = &entry.second;
            known = true;
        }
        if (!known && !LanguageOf(path).empty() && !path.starts_with(rules::kEnglishDescriptions)) {
            located.otherDescriptions.push_back(&entry);
        }
    }
    return located;
}

}  // namespace

std::vector<Finding> CheckPad(const Values& values, PadVersion version) {
    const std::span<const rules::Element> elements = rules::Elements();
    // The English descriptions are one run of rows; the other languages follow them.
    const auto englishBegin = std::find_if(elements.begin(), elements.end(), IsEnglishDescription);
    const auto englishEnd = std::find_if_not(englishBegin, elements.end(), IsEnglishDescription);
    const std::span<const rules::Element> english(englishBegin, englishEnd);

    const Located located = Locate(values, elements);
    Checker checker(values, version);
    for (std::size_t row = 0; row < elements.size(); ++row) {
        const rules::Element& element = elements[row];
        if (Applies(element.in, version)) {
            checker.Check(element, element.path, located.rowValues[row], true);
        }
        if (elements.begin() + row + 1 == englishEnd) {
            checker.CheckOtherLanguages(located.otherDescriptions, english);
        }
    }
    checker.CheckTheRest();
    return checker.Take();
}

}  // namespace pregonix::pad
