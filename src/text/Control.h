#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/Utf8.h"

// Control characters: C0 (U+0000-U+001F), DEL and C1 (U+0080-U+009F), the one rule every layer
// applies. Windows-1252 holds C1 only in its five unassigned bytes. No text the program keeps
// takes them, bar the line breaks of a multi-line field (and a tab in the notes): they would
// act on a terminal, and XML cannot carry most of them.
namespace pregonix::text {

constexpr bool IsControlCharacter(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}
// The same rule on a Windows-1252 byte: the byte's character is a control.
constexpr bool IsControlByte(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F || byte == 0x81 || byte == 0x8D || byte == 0x8F ||
           byte == 0x90 || byte == 0x9D;
}
// Tab, line feed and carriage return: the controls that are white space in text laid out in
// lines (a file's values, a multi-line field).
inline constexpr std::string_view kLineSpacing = "\t\n\r";
constexpr bool IsLineSpacing(char32_t code) {
    return code == '\t' || code == '\n' || code == '\r';
}

// The index of the first control byte of the Windows-1252 text that is not one of `allowed`,
// or npos.
std::size_t FindControlByte(std::string_view cp1252, std::string_view allowed = {});

// A control character of UTF-8 text and where it is.
struct ControlCharacter {
    char32_t code;
    std::size_t position;  // counted in characters from 1
    bool operator==(const ControlCharacter&) const = default;
};

// The first character of UTF-8 text for which wanted(code) holds; a malformed byte counts as
// one character and is never wanted.
template <typename Wanted>
std::optional<ControlCharacter> FindCharacter(std::string_view utf8, Wanted&& wanted) {
    std::size_t position = 1;
    for (std::size_t at = 0; at < utf8.size(); ++position) {
        char32_t code = 0;
        if (!NextCodePoint(utf8, at, code)) {
            ++at;
            continue;
        }
        if (wanted(code)) return ControlCharacter{code, position};
    }
    return std::nullopt;
}

// The first control character of UTF-8 text that is not one of `allowed` (ASCII).
std::optional<ControlCharacter> FindControlCharacter(std::string_view utf8,
                                                     std::string_view allowed = {});

// How a message names one: "the control character U+001B".
std::string ControlCharacterName(char32_t code);
// "the control character U+001B at character 12"
std::string Describe(const ControlCharacter& control);

}  // namespace pregonix::text
