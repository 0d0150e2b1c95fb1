#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pregonix::store {

// Windows-1252 is the only text encoding on disk. The five bytes without a character
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value and back, so every
// byte string survives a round trip through Unicode.
char32_t Cp1252ToUnicode(unsigned char byte);
std::optional<unsigned char> UnicodeToCp1252(char32_t code);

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

// UTF-8 conversions, used for file names on systems whose names are UTF-8.
std::string Cp1252ToUtf8(std::string_view text);
// The same, each character Windows-1252 lacks (and each malformed byte) as "?"; `replaced`, when
// given, is set when any was.
std::string Utf8ToCp1252Replacing(std::string_view utf8, bool* replaced = nullptr);
// Empty optional when the UTF-8 text is malformed or holds a character Windows-1252 lacks.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

// Control characters: C0 (U+0000-U+001F), DEL and C1 (U+0080-U+009F). Windows-1252 holds C1
// only in its five unassigned bytes. No text the program keeps takes them, bar the line breaks
// of a multi-line field (and a tab in the notes): they would act on a terminal, and XML cannot
// carry most of them.
constexpr bool IsControlCharacter(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}
constexpr bool IsControlByte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
           byte == 0x90 || byte == 0x9D;
}
// The index of the first control character of the Windows-1252 text that is not one of
// `allowed`, or npos.
std::size_t FindControlCharacter(std::string_view cp1252, std::string_view allowed = {});
// How a message names one: "the control character U+001B".
std::string ControlCharacterName(unsigned char byte);

}  // namespace pregonix::store
