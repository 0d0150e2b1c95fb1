/*
 * Tests single values against the schemas' patterns with hand-written scans instead of a regex
 * engine. The id, version and URL tests first decode the UTF-8 text, so their rules and lengths
 * apply to characters and not to bytes. The locale, digest and manifest version tests take only
 * ASCII and work on the bytes directly. Each test covers the whole text and says only yes or no;
 * an empty text fails all of them.
 */
#include <algorithm>

#include "formats/winget/WingetManifest.h"
#include "text/Utf8.h"

namespace pregonix::winget {
namespace {

// What the schemas' "\s" takes: ECMAScript white space and line terminators.
bool IsSchemaSpace(char32_t code) {
    // U+0085 is not in this set, although Unicode counts it as white space.
    return code == ' ' || (code >= 0x09 && code <= 0x0D) || code == 0xA0 || code == 0x1680 ||
           (code >= 0x2000 && code <= 0x200A) || code == 0x2028 || code == 0x2029 ||
           code == 0x202F || code == 0x205F || code == 0x3000 || code == 0xFEFF;
}

// The characters no identifier or version may hold: \ / : * ? " < > | and U+0001-U+001F.
bool IsPathForbidden(char32_t code) {
    // The limit of 0x80 must come before the cast: U+012F cut down to one byte would be 0x2F, a
    // slash, and would be refused by mistake.
    return (code >= 0x01 && code <= 0x1F) ||
           (code < 0x80 && std::string_view("\\/:*?\"<>|").find(static_cast<char>(code)) !=
                               std::string_view::npos);
}

// The code points of UTF-8 text; an invalid sequence stands as U+FFFD.
std::vector<char32_t> CodePoints(std::string_view utf8) {
    std::vector<char32_t> codes;
    std::size_t at = 0;
    while (at < utf8.size()) {
        char32_t code = 0;
        if (!text::NextCodePoint(utf8, at, code)) {
            // One replacement character stands for the bad sequence and the scan goes on, so
            // broken text is still measured and tested to its end.
            code = 0xFFFD;
            ++at;
        }
        codes.push_back(code);
    }
    return codes;
}

bool AllLetters(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

}  // namespace

// Takes two to eight parts parted by dots, each of 1 to 32 characters. "a.b" passes; "a" has too
// few parts, "a..b" has an empty one, and "a.b." fails on the empty part after the last dot.
bool MatchesPackageId(std::string_view text) {
    std::size_t parts = 0;
    std::size_t length = 0;
    for (const char32_t code : CodePoints(text)) {
        if (code == '.') {
            if (length == 0) return false;
            ++parts;
            length = 0;
            continue;
        }
        // The length grows only for a character that passed the two tests before it, and the 33rd
        // of a part ends the scan.
        if (IsSchemaSpace(code) || IsPathForbidden(code) || ++length > 32) return false;
    }
    if (length == 0) return false;
    ++parts;
    return parts >= 2 && parts <= 8;
}

// Spaces are allowed here, unlike in an id, and dots have no special meaning.
bool MatchesPackageVersion(std::string_view text) {
    const std::vector<char32_t> codes = CodePoints(text);
    return !codes.empty() && std::none_of(codes.begin(), codes.end(), IsPathForbidden);
}

bool MatchesLocale(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dash = text.find('-', start);
        parts.push_back(text.substr(start, dash == std::string_view::npos ? dash : dash - start));
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    // `next` is the first part still to be tested as a subtag: 1 after a language, 2 when the
    // prefix "i" or "x" has used up the second part as well.
    std::size_t next = 1;
    const std::string_view first = parts[0];
    if (first.size() >= 2 && first.size() <= 3 && AllLetters(first)) {
        // A language.
    } else if ((first == "i" || first == "I") && parts.size() > 1 && !parts[1].empty() &&
               AllLetters(parts[1])) {
        next = 2;
    } else if ((first == "x" || first == "X") && parts.size() > 1 && !parts[1].empty() &&
               parts[1].size() <= 8 && AllLetters(parts[1])) {
        next = 2;
    } else {
        return false;
    }
    // Subtags hold letters only: "en-US" passes, while "es-419" fails on its digits.
    for (std::size_t index = next; index < parts.size(); ++index) {
        if (parts[index].empty() || parts[index].size() > 8 || !AllLetters(parts[index])) {
            return false;
        }
    }
    return true;
}

// The scheme may be in any letter case, and at least one character must follow it. The rest is not
// taken apart into host and path.
bool MatchesUrl(std::string_view text) {
    const auto lowerStarts = [&](std::string_view prefix) {
        if (text.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            const char c = text[i];
            const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            if (lower != prefix[i]) return false;
        }
        return true;
    };
    std::size_t rest = 0;
    if (lowerStarts("https://")) {
        rest = 8;
    } else if (lowerStarts("http://")) {
        rest = 7;
    } else {
        return false;
    }
    // "." matches anything but a line terminator.
    const std::vector<char32_t> codes = CodePoints(text.substr(rest));
    return !codes.empty() && std::none_of(codes.begin(), codes.end(), [](char32_t code) {
        return code == '\n' || code == '\r' || code == 0x2028 || code == 0x2029;
    });
}

bool MatchesSha256(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// Takes exactly three numbers from 0 to 65535 without leading zeros: "1.6.0" passes, "1.06.0" and
// "1.6" do not.
bool MatchesManifestVersion(std::string_view text) {
    std::size_t parts = 0;
    for (std::size_t start = 0;;) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part =
            text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (part.empty() || part.size() > 5 || (part.size() > 1 && part[0] == '0') ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return false;
        }
        // The tests above leave one to five digits, so stoul can neither throw nor overflow here.
        if (std::stoul(std::string(part)) > 65535) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts == 3;
}

}  // namespace pregonix::winget
