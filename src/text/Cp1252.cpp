/*
 * Converts between Windows-1252, Unicode code points and UTF-8. Only bytes 0x80 to 0x9F need the
 * table; the others equal their code point. The string functions go through one code point at a
 * time, and the two directions share the table, so they cannot disagree.
 */
#include "text/Cp1252.h"

#include <array>

#include "text/Utf8.h"

namespace pregonix::text {

namespace {

// 0x80..0x9F; the holes keep their own value.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

std::optional<unsigned char> UnicodeToCp1252(char32_t code) {
    // The range 0x80 to 0x9F is left to the search: U+0081 is in the table and maps to 0x81, while
    // U+0080 is not and gives no byte.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<unsigned char>(code);
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == code) return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(ch)));
    return out;
}

std::string Utf8ToCp1252Replacing(std::string_view utf8, bool* replaced) {
    std::string out;
    out.reserve(utf8.size());
    bool any = false;
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        std::optional<unsigned char> byte;
        if (NextCodePoint(utf8, at, code)) {
            byte = UnicodeToCp1252(code);
        } else {
            // A malformed byte is stepped over alone and leaves byte empty, so it yields one "?".
            ++at;
        }
        out.push_back(byte ? static_cast<char>(*byte) : '?');
        any = any || !byte;
    }
    // Written in both cases, so the caller need not set it to false first.
    if (replaced != nullptr) *replaced = any;
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        if (!NextCodePoint(utf8, at, code)) return std::nullopt;
        const auto byte = UnicodeToCp1252(code);
        if (!byte) return std::nullopt;
        out.push_back(static_cast<char>(*byte));
    }
    return out;
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string text;
    // Code points up to U+00FF take at most two bytes in UTF-8.
    text.reserve(latin1.size() * 2);
    // Without the cast a signed char from 0x80 up would turn into a huge code point.
    for (const char c : latin1) AppendUtf8(text, static_cast<unsigned char>(c));
    return text;
}

}  // namespace pregonix::text
