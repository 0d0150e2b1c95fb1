/*
 * Checks and rewrites text for a package's metadata, scripts and descriptions: it tests versions,
 * ids and URIs, quotes strings for PowerShell, spaces Markdown headings and searches for hosts and
 * e-mail addresses. The functions share no mutable state and can be called in any order. The small
 * predicates at the top classify single bytes with ASCII comparisons, so results don't depend on
 * the locale, and the version, id and URI checks are built from them. Split cuts text into views
 * of the caller's buffer, which must outlive them.
 */
#include <algorithm>

#include "formats/channel/ChannelText.h"
#include "formats/chocolatey/ChocolateyParts.h"

namespace pregonix::chocolatey::detail {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsAlnum(char c) {
    return IsAsciiLetter(c) || IsDigit(c);
}

// The characters PowerShell's tokenizer reads as a single quote: ' and U+2018 to U+201B.
std::size_t QuoteLength(std::string_view text, std::size_t at) {
    if (text[at] == '\'') return 1;
    if (text.substr(at, 2) == "\xE2\x80" && at + 2 < text.size()) {
        const auto third = static_cast<unsigned char>(text[at + 2]);
        if (third >= 0x98 && third <= 0x9B) return 3;
    }
    return 0;
}

// A .NET \s the way the heading rule meets it: the ASCII white space and no-break space.
bool StartsWithSpace(std::string_view text) {
    if (text.empty()) return false;
    const char c = text.front();
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' ||
           text.starts_with("\xC2\xA0");
}

bool IsLabel(std::string_view label, bool numericWithoutLeadingZero) {
    if (label.empty()) return false;
    if (!std::all_of(label.begin(), label.end(), [](char c) { return IsAlnum(c) || c == '-'; })) {
        return false;
    }
    const bool numeric = std::all_of(label.begin(), label.end(), IsDigit);
    // With the flag set, "01" fails while "0" and "0a" pass: only an all-digit label longer than
    // one character is held to the rule.
    return !(numericWithoutLeadingZero && numeric && label.size() > 1 && label.front() == '0');
}

// Keeps empty parts, so the result has at least one entry: "a..b" gives "a", "" and "b", and empty
// text gives one empty part. The version checks rely on this to refuse doubled or trailing
// separators.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool IsWordChar(char c) {
    // Each byte of a multi-byte UTF-8 character counts as a word character, so non-ASCII letters
    // pass without being decoded.
    return IsAlnum(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsEmailLocal(char c) {
    return IsAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}

bool IsEmailDomain(char c) {
    return IsAlnum(c) || c == '.' || c == '-';
}

}  // namespace

// Matches the exact case and returns the first entry of that name. The pointer refers into
// `metadata`, so it lasts only as long as that entry does.
const std::string* Nuspec::Find(std::string_view name) const {
    for (const auto& [element, text] : metadata) {
        if (element == name) return &text;
    }
    return nullptr;
}

// Ignores ASCII case on both sides; with duplicate keys the first argument wins.
const ScriptArg* Script::Find(std::string_view key) const {
    for (const ScriptArg& arg : args) {
        if (Lower(arg.key) == Lower(key)) return &arg;
    }
    return nullptr;
}

std::string XmlText(std::string_view text) {
    return channel::EscapeMarkup(text);
}

std::string PowerShellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (std::size_t at = 0; at < text.size();) {
        if (const std::size_t quote = QuoteLength(text, at); quote > 0) {
            // A quote is doubled with itself, whichever form it has, so the string reads back
            // unchanged: it's becomes 'it''s'.
            quoted.append(text.substr(at, quote));
            quoted.append(text.substr(at, quote));
            at += quote;
        } else {
            quoted += text[at++];
        }
    }
    return quoted + "'";
}

bool IsUnspacedHeading(std::string_view line) {
    const std::size_t run = line.find_first_not_of('#');
    // A line without a leading #, an empty line and a line of nothing but # are left alone. With
    // CRLF endings the \r stays on the line and counts as space, so "#\r" is left alone too.
    if (run == 0 || run == std::string_view::npos) return false;
    return !StartsWithSpace(line.substr(run));
}

std::string SpaceHeadings(std::string_view text) {
    std::string result;
    bool first = true;
    for (const std::string_view line : Split(text, '\n')) {
        // The newline goes before each line except the first, so a final newline in the input
        // survives and none is added.
        if (!first) result += '\n';
        first = false;
        if (IsUnspacedHeading(line)) {
            const std::size_t run = line.find_first_not_of('#');
            result.append(line.substr(0, run));
            result += ' ';
            result.append(line.substr(run));
        } else {
            result.append(line);
        }
    }
    return result;
}

std::size_t Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) add nothing, so a two-byte letter counts 1 and a four-byte
        // emoji counts 2.
        if ((byte & 0xC0) != 0x80) ++units;
        if (byte >= 0xF0) ++units;  // outside the BMP: a surrogate pair
    }
    return units;
}

bool IsNuGetVersion(std::string_view version) {
    std::string_view rest = version;
    // The + part has to come off first because its labels may contain a hyphen: in "1.0+a-b" the
    // hyphen must not start a prerelease. Leading zeros are allowed here, so "1.0+01" passes and
    // "1.0-01" does not.
    if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
        for (const std::string_view label : Split(rest.substr(plus + 1), '.')) {
            if (!IsLabel(label, false)) return false;
        }
        rest = rest.substr(0, plus);
    }
    if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
        for (const std::string_view label : Split(rest.substr(dash + 1), '.')) {
            if (!IsLabel(label, true)) return false;
        }
        rest = rest.substr(0, dash);
    }
    const std::vector<std::string_view> parts = Split(rest, '.');
    if (parts.size() > 4) return false;
    for (const std::string_view part : parts) {
        // This and the digit test must run before std::stoll, which throws on empty text and on
        // values out of range; ten digits always fit a long long.
        if (part.empty() || part.size() > 10) return false;
        if (!std::all_of(part.begin(), part.end(), IsDigit)) return false;
        if (std::stoll(std::string(part)) > 2147483647) return false;  // an Int32 each
    }
    return true;
}

// Separators must stand singly between word characters: "a.b-c" passes, while "a..b", ".a", "a-"
// and the empty id fail.
bool IsPackageIdForm(std::string_view id) {
    bool wordBefore = false;
    for (const char c : id) {
        if (IsWordChar(c)) {
            wordBefore = true;
        } else if ((c == '.' || c == '-') && wordBefore) {
            wordBefore = false;
        } else {
            return false;
        }
    }
    return wordBefore;
}

bool IsAbsoluteUri(std::string_view uri) {
    const std::size_t colon = uri.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAsciiLetter(uri.front())) {
        return false;
    }
    for (const char c : uri.substr(0, colon)) {
        if (!IsAlnum(c) && c != '+' && c != '.' && c != '-') return false;
    }
    const std::string_view rest = uri.substr(colon + 1);
    if (rest.empty() || rest == "//") return false;
    return std::none_of(uri.begin(), uri.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

std::string UrlHost(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view host = url.substr(scheme + 3);
    // The path, query and fragment go first, so that an @ in them isn't taken for the end of the
    // user information. That in turn goes before the port, since a password follows a colon as
    // well.
    host = host.substr(0, host.find_first_of("/?#"));
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos) {
        host.remove_prefix(at + 1);
    }
    host = host.substr(0, host.find(':'));
    return Lower(host);
}

std::optional<std::string> FindEmail(std::string_view text) {
    for (std::size_t at = text.find('@'); at != std::string_view::npos;
         at = text.find('@', at + 1)) {
        std::size_t start = at;
        while (start > 0 && IsEmailLocal(text[start - 1])) --start;
        // With nothing usable before this @, the search moves on to the next one.
        if (start == at) continue;
        std::size_t end = at + 1;
        while (end < text.size() && IsEmailDomain(text[end])) ++end;
        // The longest domain that ends in a dot and two or more letters, with at least one
        // character before that dot.
        for (std::size_t stop = end; stop > at + 3;) {
            // For the domain "b.com.1" the end steps back over "1" and then the dot, neither of
            // which ends in a letter; "com" then has three letters after a dot with "b" before it,
            // so the match stops there.
            std::size_t letters = stop;
            while (letters > at + 1 && IsAsciiLetter(text[letters - 1])) --letters;
            if (stop - letters >= 2 && letters - 1 > at + 1 && text[letters - 1] == '.') {
                return std::string(text.substr(start, stop - start));
            }
            // A shorter end inside the same run of letters starts at the same place.
            stop = letters == stop ? stop - 1 : letters;
        }
    }
    return std::nullopt;
}

// Changes only A to Z; bytes of non-ASCII characters pass through, and the length stays the same.
std::string Lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return result;
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::string current;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!current.empty()) words.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is collected. Runs of white space yield no empty words.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) words.push_back(std::move(current));
    return words;
}

}  // namespace pregonix::chocolatey::detail
