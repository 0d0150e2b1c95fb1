/*
 * Decides whether one value of a PAD file keeps the rule set for its element, and words the
 * problem when it does not. AcceptsEmpty answers for an empty value and has to be asked first;
 * Judge is for the rest. Both use std::visit to pick the overload for the kind of rule held, and
 * Judge's overloads, all named Problem, return an empty Verdict for a good value or a rule's
 * identifier with a message. Lengths are counted in code points rather than bytes. No state
 * outlives a call.
 */
#include "formats/pad/PadMatchers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "formats/pad/PadCheck.h"
#include "text/Control.h"
#include "text/Utf8.h"

namespace pregonix::pad {
namespace {

using rules::Words;

// The code point at `pos`, moving `pos` past it. A malformed sequence yields kNotUtf8 and moves
// one byte, so a damaged value is still measured to its end.
constexpr char32_t kNotUtf8 = 0x110000;
// The parameter `text` does not hide the namespace in the call below, because a name before "::"
// is not looked up among variables. kNotUtf8 lies one past U+10FFFF, the last code point, so no
// decoded character equals it.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    char32_t code = 0;
    if (text::NextCodePoint(text, pos, code)) return code;
    ++pos;
    return kNotUtf8;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

// A character named so that a user sees what to remove, also when it is invisible.
std::string Shown(char32_t c, std::string_view bytes) {
    // Between quotes a tab would look like blanks, so it is given by name.
    if (c == '\t') return "a tab";
    if (text::IsControlCharacter(c)) return text::ControlCharacterName(c);
    return Quoted(bytes);
}

std::string Characters(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " character" : " characters");
}

// "; at least 2" or "; at most 45" for a count outside min..max.
std::string Bound(std::size_t count, std::size_t min, std::size_t max) {
    // Relies on the caller having found `count` out of range; a count inside it would be reported
    // as too large. With 2 to 45 allowed, 1 gives "; at least 2" and 50 gives "; at most 45".
    return count < min ? "; at least " + std::to_string(min) : "; at most " + std::to_string(max);
}

// "a, b or c", each word after `before`.
std::string Listed(Words words, std::string_view before = {}) {
    std::string listed;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Three words take ", " before the second and " or " before the third; a single word takes
        // neither.
        if (i > 0) listed += i + 1 == words.size() ? " or " : ", ";
        listed += before;
        listed += words[i];
    }
    return listed;
}

bool Contains(Words words, std::string_view value) {
    return std::find(words.begin(), words.end(), value) != words.end();
}

// Folds ASCII letters only. The sizes are compared first because std::equal reads as many
// characters of `b` as `a` has.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Shared by the matchers so that a line break is reported under its own rule and not as a
// forbidden character.
Verdict LineBreak() {
    return {rule::kLineBreak, "holds a line break; it must be one line"};
}

// `bytes` is the character as it stands in the value, for quoting, while `c` is its code point. A
// set without `words` gets no list of what is allowed.
Verdict CharProblem(const rules::CharSet& set, char32_t c, std::string_view bytes) {
    if (c == '\n' || c == '\r') return LineBreak();
    std::string problem = "holds a character it may not hold: " + Shown(c, bytes);
    if (!set.words.empty()) {
        problem += "; it may hold only ";
        problem += set.words;
    }
    return {rule::kCharacters, std::move(problem)};
}

}  // namespace

// True for empty text, so the matchers below make sure for themselves that there is at least one
// digit where they need one.
bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsDigit);
}

namespace {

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
// Problem refuses a price with no digits before the point, an empty one included, so an empty
// price passes only because this is asked first.
bool AcceptsEmpty(const rules::Price&) {
    return true;
}
bool AcceptsEmpty(const rules::Identifier& rule) {
    return rule.optional;
}
bool AcceptsEmpty(const rules::FormatVersion&) {
    return false;
}

// Characters are checked before the length, so a value wrong in both ways is reported for its
// character. A set is given either as the few characters it refuses or as a test for those it
// allows.
Verdict Problem(const rules::Chars& rule, const CheckedText& text, const CheckContext&) {
    const std::string_view value = text.bytes;
    if (!rule.set.refused.empty()) {
        // All but a few ASCII characters: a byte search finds them, no decoding needed.
        std::size_t first = std::string_view::npos;
        // npos is the largest std::size_t, so a character that is not found leaves the minimum
        // alone. A byte search cannot hit the inside of a longer character, whose bytes in UTF-8
        // are all 0x80 or above.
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
        return {rule::kLength, "is " + Characters(text.codePoints) + " long" +
                                   Bound(text.codePoints, rule.min, rule.max)};
    }
    return {};
}

// The match is exact, case included. A value that differs from a word only in case is still
// refused, but the message then offers that word: "yes" against "Yes" ends in "did you mean
// "Yes"?".
Verdict Problem(const rules::OneOf& rule, const CheckedText& text, const CheckContext&) {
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
    return {rule::kOneOf, std::move(problem)};
}

Verdict Problem(const rules::NameList& rule, const CheckedText& text, const CheckContext& context) {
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
    // Without leadingSeparators the first name has to begin at position 0.
    const std::size_t start = rule.leadingSeparators ? skipSeparators(0) : 0;
    reached[start] = true;
    std::size_t farthest = start;
    // Names only lead to later positions, so one pass from left to right sees every position after
    // all that can reach it. With "," as separator, "Linux Console,Linux" goes from 0 to 5 by
    // "Linux" and to 14 by "Linux Console" and the comma. Nothing fits at 5, but "Linux" at 14
    // reaches 19, the end, and the value passes.
    for (std::size_t pos = start; pos < value.size(); ++pos) {
        if (!reached[pos]) continue;
        // Ends as the last position that some sequence of names reached, which is where the
        // message says reading stopped.
        farthest = pos;
        const std::string_view rest = value.substr(pos);
        for (std::string_view name : rule.names) {
            // The first letter rules out nearly every name before a full comparison.
            if (name.front() == rest.front() && rest.starts_with(name)) {
                // Separators are skipped as a run, which may be empty or hold several. `reached`
                // has one entry more than the value has bytes, so a name that ends the value can
                // mark its end.
                reached[skipSeparators(pos + name.size())] = true;
            }
        }
    }
    if (reached[value.size()]) return {};

    // The item where reading stopped, up to the next comma.
    std::string_view item = value.substr(farthest);
    item = item.substr(0, item.find(','));
    while (!item.empty() && isSeparator(item.back())) item.remove_suffix(1);
    // Empty when a comma stands where a name should, as in ",Linux" under a rule that allows no
    // leading separators.
    if (item.empty()) return {rule::kNameList, "must begin with " + std::string(rule.noun)};
    std::string problem = "holds " + Quoted(item) + ", which is not " + std::string(rule.noun) +
                          " of " + std::string(context.versionName);
    if (Contains(rule.newer, item)) problem += " (it is new in PAD 4.0)";
    // In "Linux, Windows" with "," as the only separator, reading stops at the blank after the
    // comma; the hint explains why a name that looks right was refused.
    if (item.front() == ' ' && !isSeparator(' ')) {
        problem += "; names are separated by " + Quoted(rule.separators) + " alone, without spaces";
    }
    return {rule::kNameList, std::move(problem)};
}

Verdict Problem(const rules::Url& rule, const CheckedText& text, const CheckContext&) {
    const std::string_view value = text.bytes;
    const auto scheme = std::find_if(rule.schemes.begin(), rule.schemes.end(),
                                     [&](std::string_view s) { return value.starts_with(s); });
    if (scheme == rule.schemes.end()) {
        std::string problem = "must start with " + Listed(rule.schemes);
        if (value.starts_with("https://")) problem += "; https:// is new in PAD 4.0";
        return {rule::kUrlScheme, std::move(problem)};
    }
    const std::string_view rest = value.substr(scheme->size());
    if (rest.find('\n') != std::string_view::npos) return LineBreak();
    // Without extensions the whole rest after the scheme is measured; with them, only the part
    // before the final "." and extension.
    if (rule.extensions.empty()) {
        const std::size_t count = text::CountCodePoints(rest);
        if (count >= rule.min && count <= rule.max) return {};
        return {rule::kUrlLength, "has " + Characters(count) + " after " + Quoted(*scheme) +
                                      Bound(count, rule.min, rule.max)};
    }
    // Any extension that ends the address with the length before it in range will do.
    std::optional<std::size_t> firstCount;
    std::string_view firstExtension;
    bool otherCase = false;
    for (std::string_view extension : rule.extensions) {
        // The size test comes first because the index after it would wrap below zero for a rest no
        // longer than the extension.
        if (rest.size() <= extension.size() || rest[rest.size() - extension.size() - 1] != '.') {
            continue;
        }
        const std::string_view ending = rest.substr(rest.size() - extension.size());
        if (ending != extension) {
            otherCase = otherCase || EqualIgnoringCase(ending, extension);
            continue;
        }
        const std::size_t count =
            text::CountCodePoints(rest.substr(0, rest.size() - extension.size() - 1));
        if (count >= rule.min && count <= rule.max) return {};
        if (!firstCount) firstCount = count, firstExtension = extension;
    }
    // No count means that no extension matched as spelled. Otherwise one did and only the length
    // before it is wrong, which is the better thing to report.
    if (!firstCount) {
        std::string problem = "must end in " + Listed(rule.extensions, ".");
        if (otherCase) problem += ", in lower case";
        return {rule::kUrlExtension, std::move(problem)};
    }
    // Appended, not "." + text: GCC 12 at -O3 takes that operator+ for an overlapping copy (a
    // false -Wrestrict).
    return {rule::kUrlLength, "has " + Characters(*firstCount) + " between " + Quoted(*scheme) +
                                  " and " + Quoted(std::string(".").append(firstExtension)) +
                                  Bound(*firstCount, rule.min, rule.max)};
}

Verdict Problem(const rules::Email&, const CheckedText& text, const CheckContext&) {
    const std::string_view value = text.bytes;
    // Name, "@", domain, ".", ending: 2-30, 2-63 and 2-20 code points of anything but a line
    // feed, "@" and "." included, so any "@" and any later "." may be the ones that split it.
    constexpr std::size_t kName[] = {2, 30}, kDomain[] = {2, 63}, kEnding[] = {2, 20};
    // Holds the places of the "@" signs that can end a name, 2 to 30, as the characters before
    // such a sign are the name. Each place occurs once, so the 29 entries cannot overflow.
    std::array<std::size_t, kName[1] - kName[0] + 1> ats{};
    std::size_t atCount = 0;
    bool anyAt = false;
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < value.size(); ++count) {
        const char32_t c = NextCodePoint(value, pos);
        if (c == '\n') return LineBreak();
        if (c != '@') continue;
        // Set for an "@" at any place, so that an address with a name too short or too long is not
        // told that it has no "@".
        anyAt = true;
        if (count >= kName[0] && count <= kName[1]) ats[atCount++] = count;
    }
    if (!anyAt) {
        return {rule::kEmail,
                "has no \"@\"; it must be an e-mail address such as name@example.com"};
    }
    std::size_t index = 0;
    for (std::size_t pos = 0; pos < value.size(); ++index) {
        const bool dot = value[pos] == '.';
        NextCodePoint(value, pos);
        const std::size_t ending = count - index - 1;
        if (!dot || ending < kEnding[0] || ending > kEnding[1]) continue;
        for (std::size_t a = 0; a < atCount; ++a) {
            // A point before the "@" cannot end its domain, and the unsigned subtraction below
            // would wrap.
            if (index <= ats[a]) continue;
            const std::size_t domain = index - ats[a] - 1;
            if (domain >= kDomain[0] && domain <= kDomain[1]) return {};
        }
    }
    return {rule::kEmail,
            "must be an e-mail address: 2 to 30 characters, \"@\", 2 to 63 characters, \".\" and 2 "
            "to 20 characters"};
}

Verdict Problem(const rules::Phone&, const CheckedText& text, const CheckContext&) {
    const std::string_view value = text.bytes;
    // The signs of the pattern's class [0-9#*()-\/_], the range )-/ written out.
    constexpr std::string_view kSigns = "0123456789#*()+,-./_";
    constexpr std::size_t kLeast = 7, kMost = 40;
    std::size_t signs = 0;
    for (std::size_t pos = 0; pos < value.size();) {
        const std::size_t start = pos;
        const char32_t c = NextCodePoint(value, pos);
        if (c == ' ') continue;
        // The range test must come before the cast: U+0130 cut down to one byte is 0x30, the digit
        // 0.
        if (c < 0x80 && kSigns.find(static_cast<char>(c)) != std::string_view::npos) {
            ++signs;
            continue;
        }
        if (c == '\n' || c == '\r') return LineBreak();
        return {rule::kCharacters,
                "holds a character it may not hold: " + Shown(c, value.substr(start, pos - start)) +
                    "; a phone number may hold only digits, spaces and # * ( ) + , - . / _"};
    }
    // Up to two leading "+" may stand outside the 7 to 40 signs, each sign but the first may
    // follow spaces, and a lone "+" or "++" is allowed.
    const std::size_t leading = std::min(value.find_first_not_of('+'), value.size());
    // Leading "+" signs were counted in `signs` as well, so taking up to `pluses` of them off
    // again cannot go below zero.
    const std::size_t pluses = std::min<std::size_t>(2, leading);
    // The fewest signs left to count: a "+" may stand outside unless a space follows it.
    std::size_t fewest = signs;
    // Tries the value with none, one and two of its leading "+" left out, and one fitting count is
    // enough. A "+" before 40 digits makes 41 signs, too many, but leaving out the "+" gives 40,
    // which passes.
    for (std::size_t outside = 0; outside <= pluses; ++outside) {
        const std::string_view rest = value.substr(outside);
        if (rest.empty()) return {};
        if (rest.front() == ' ') continue;
        if (signs - outside >= kLeast && signs - outside <= kMost) return {};
        fewest = signs - outside;
    }
    // When even the smallest count is over 40, that one is shown: "++" and 41 digits read as 41,
    // not 43. Otherwise all signs are shown, so "+12345" reads as 6 with at least 7 needed.
    const std::size_t shown = fewest > kMost ? fewest : signs;
    return {rule::kPhone, "has " + std::to_string(shown) + " digits and signs" +
                              (shown > kMost ? "; at most " + std::to_string(kMost)
                                             : "; at least " + std::to_string(kLeast))};
}

Verdict Problem(const rules::Number& rule, const CheckedText& text, const CheckContext&) {
    const std::string_view value = text.bytes;
    // The exact length makes leading zeros count: "7" fails where two digits are asked for and
    // "07" passes. AllDigits keeps out a minus sign, which from_chars would take.
    if (value.size() == static_cast<std::size_t>(rule.digits) && AllDigits(value)) {
        int number = 0;
        std::from_chars(value.data(), value.data() + value.size(), number);
        if (number >= rule.lo && number <= rule.hi) return {};
    }
    // Writes a bound as the user has to type it: 1 with two digits becomes "01". The bound may not
    // have more digits than `rule.digits`, or the unsigned subtraction wraps.
    const auto padded = [&](int number) {
        std::string text = std::to_string(number);
        return std::string(static_cast<std::size_t>(rule.digits) - text.size(), '0') + text;
    };
    // The wording knows only two and four digits, so a rule with another number of digits needs a
    // change here.
    return {rule::kNumber, std::string("must be ") + (rule.optional ? "empty or " : "") +
                               (rule.digits == 2 ? "two" : "four") + " digits from " +
                               padded(rule.lo) + " to " + padded(rule.hi)};
}

Verdict Problem(const rules::Price&, const CheckedText& text, const CheckContext&) {
    const std::string_view value = text.bytes;
    const std::size_t point = value.find('.');
    const std::string_view whole = value.substr(0, point);
    // From the point on there must be three bytes, the point and two digits: "19.95" has 5 - 2 =
    // 3, while "19.5" has 2 and fails. ".95" fails for its empty whole part.
    const bool fits = !whole.empty() && AllDigits(whole) &&
                      (point == std::string_view::npos ||
                       (value.size() - point == 3 && AllDigits(value.substr(point + 1))));
    if (fits) return {};
    return {rule::kPrice,
            "must be a price such as 20 or 19.95: digits, and a point with two decimals if any; "
            "no currency sign"};
}

Verdict Problem(const rules::Identifier& rule, const CheckedText& text, const CheckContext&) {
    const std::string_view value = text.bytes;
    if (value.starts_with(rule.prefix)) {
        const std::string_view rest = value.substr(rule.prefix.size());
        std::size_t count = 0;
        bool fits = true;
        // Counts characters up to the first that the set does not have. The number after the
        // prefix must be exactly `rule.count`, neither fewer nor more.
        for (std::size_t pos = 0; pos < rest.size() && fits; ++count) {
            fits = rule.set.Has(NextCodePoint(rest, pos));
        }
        if (fits && count == rule.count) return {};
    }
    return {rule::kIdentifier, std::string("must be ") + (rule.optional ? "empty or " : "") +
                                   Quoted(rule.prefix) + " followed by " +
                                   std::to_string(rule.count) + " " + std::string(rule.set.words)};
}

Verdict Problem(const rules::FormatVersion&, const CheckedText& text, const CheckContext&) {
    const std::string_view value = text.bytes;
    // A digit, any one character but a line feed, then digits.
    if (value.size() >= 3 && IsDigit(value[0])) {
        std::size_t pos = 1;
        const char32_t second = NextCodePoint(value, pos);
        // The second character may take several bytes, so three bytes do not prove that a digit
        // follows: "3é" is three bytes long and ends after the "é". Without the test of `pos`,
        // AllDigits would accept the empty rest.
        if (second != '\n' && pos < value.size() && AllDigits(value.substr(pos))) return {};
    }
    return {rule::kFormatVersion, "must be a version of the format such as 3.11 or 4.0"};
}

}  // namespace

// A new kind of rule needs its own AcceptsEmpty above. Without one it would convert back to
// rules::Rule, and this function would call itself without end.
bool AcceptsEmpty(const rules::Rule& rule) {
    return std::visit([](const auto& kind) { return AcceptsEmpty(kind); }, rule);
}

// Here a kind without its own Problem overload does not compile, as no overload takes the whole
// rules::Rule.
Verdict Judge(const rules::Rule& rule, const CheckedText& text, const CheckContext& context) {
    return std::visit([&](const auto& kind) { return Problem(kind, text, context); }, rule);
}

}  // namespace pregonix::pad
