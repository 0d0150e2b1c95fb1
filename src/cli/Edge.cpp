#include "cli/Edge.h"

#include "cli/ExitCode.h"
#include "store/Cp1252.h"

namespace pregonix::cli {

namespace {

#ifdef _WIN32
constexpr std::string_view kLineEnd = "\r\n";
#else
constexpr std::string_view kLineEnd = "\n";
#endif

// The next UTF-8 sequence at `at`: its code point, or nothing when malformed (overlong forms,
// surrogates and values above U+10FFFF included).
bool NextCodePoint(std::string_view text, std::size_t& at, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    if (lead < 0x80) {
        code = lead;
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        code = lead & 0x1F;
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        code = lead & 0x0F;
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        code = lead & 0x07;
        length = 4;
    } else {
        return false;
    }
    if (at + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) return false;
        code = (code << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    at += length;
    return true;
}

}  // namespace

std::string FromUtf8(std::string_view utf8, std::string_view what) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t at = 0;
    std::size_t position = 1;  // in characters, as a person counts them
    while (at < utf8.size()) {
        const std::size_t start = at;
        char32_t code = 0;
        if (!NextCodePoint(utf8, at, code)) {
            throw CliError(ExitCode::Refused, std::string(what) + ": not valid UTF-8 at byte " +
                                                  std::to_string(start + 1));
        }
        const auto stored = store::UnicodeToCp1252(code);
        if (!stored) {
            throw CliError(ExitCode::Refused, std::string(what) + ": the character \"" +
                                                  std::string(utf8.substr(start, at - start)) +
                                                  "\" at position " + std::to_string(position) +
                                                  " cannot be stored in Windows-1252");
        }
        out.push_back(static_cast<char>(*stored));
        ++position;
    }
    return out;
}

std::string ToUtf8(std::string_view cp1252) {
    return store::Cp1252ToUtf8(cp1252);
}

std::string ForOutput(std::string_view cp1252) {
    std::string lines;
    lines.reserve(cp1252.size());
    for (std::size_t at = 0; at < cp1252.size();) {
        if (cp1252.substr(at, 2) == "\r\n") {
            lines.append(kLineEnd);
            at += 2;
        } else {
            lines.push_back(cp1252[at++]);
        }
    }
    return ToUtf8(lines);
}

std::string AsFieldText(std::string_view cp1252, bool multiLine, std::string_view what) {
    std::string text;
    text.reserve(cp1252.size());
    for (std::size_t at = 0; at < cp1252.size(); ++at) {
        const char c = cp1252[at];
        if (c != '\r' && c != '\n') {
            text.push_back(c);
            continue;
        }
        if (!multiLine) {
            throw CliError(ExitCode::Refused,
                           std::string(what) + ": a one-line field cannot hold a line break");
        }
        // CR LF, a lone LF and a lone CR are each one line break.
        if (c == '\r' && at + 1 < cp1252.size() && cp1252[at + 1] == '\n') ++at;
        text.append("\r\n");
    }
    return text;
}

}  // namespace pregonix::cli
