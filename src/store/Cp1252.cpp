/*
 * Converts between Windows-1252 bytes and UTF-8, one character at a time by way of its Unicode
 * code point. Going out, Cp1252ToUnicode feeds AppendUtf8; coming in, NextCodePoint feeds
 * UnicodeToCp1252, and the two readers differ in whether they write "?" for what does not fit or
 * give up. The control character functions look at the Windows-1252 bytes themselves.
 */
#include "store/Cp1252.h"

#include <array>

namespace pregonix::store {

namespace {

// 0x80..0x9F; the holes keep their own value.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: U+20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

char32_t Cp1252ToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

std::optional<unsigned char> UnicodeToCp1252(char32_t code) {
    // Codes from 0x80 to 0x9F must go through the table, not straight across: U+0081 is found
    // there as byte 0x81, but U+0080 is not, since byte 0x80 is the euro sign.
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
            ++at;
        }
        out.push_back(byte ? static_cast<char>(*byte) : '?');
        any = any || !byte;
    }
    // Written on every call, so a true left from an earlier one is cleared.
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

std::size_t FindControlCharacter(std::string_view cp1252, std::string_view allowed) {
    for (std::size_t at = 0; at < cp1252.size(); ++at) {
        const char c = cp1252[at];
        if (IsControlByte(static_cast<unsigned char>(c)) &&
            allowed.find(c) == std::string_view::npos) {
            return at;
        }
    }
    return std::string_view::npos;
}

std::string ControlCharacterName(unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // Expects a byte that IsControlByte accepts. Those map to their own value, below 0x100, so two
    // digits after "U+00" are enough: 0x1B gives 1 and B.
    const char32_t code = Cp1252ToUnicode(byte);
    std::string name = "the control character U+00";
    name += kHex[(code >> 4) & 0xF];
    name += kHex[code & 0xF];
    return name;
}

}  // namespace pregonix::store
