#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// UTF-8, the program's text outside its files: the one decoder every layer uses.
namespace pregonix::text {

// Decodes the UTF-8 sequence at `at` into `code` and moves `at` past it; false when it is
// malformed (a stray or missing continuation byte, an overlong form, a surrogate, or a value
// above U+10FFFF), leaving `at` where it was.
inline bool NextCodePoint(std::string_view utf8, std::size_t& at, char32_t& code) {
    // Most text is ASCII: one byte, one character, nothing else to look at.
    if (static_cast<unsigned char>(utf8[at]) < 0x80) {
        code = static_cast<unsigned char>(utf8[at++]);
        return true;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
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
    if (at + length > utf8.size()) return false;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xC0) != 0x80) return false;
        code = (code << 6) | (next & 0x3F);
    }
    // An overlong form (C0 AF for "/") is malformed: it must not smuggle in a character that
    // its proper one-byte form would show.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    at += length;
    return true;
}

// Appends the UTF-8 form of one Unicode code point.
void AppendUtf8(std::string& out, char32_t code);

// The number of code points of `utf8`, or nothing when it is malformed anywhere.
std::optional<std::size_t> CodePointsIfUtf8(std::string_view utf8);
inline bool IsUtf8(std::string_view text) {
    return CodePointsIfUtf8(text).has_value();
}

// The code points of text already known to be UTF-8.
std::size_t CountCodePoints(std::string_view utf8);

}  // namespace pregonix::text
