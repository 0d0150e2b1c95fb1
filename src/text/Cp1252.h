#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pregonix::text {

// Windows-1252 is the only text encoding on disk. The five bytes without a character
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value and back, so every
// byte string survives a round trip through Unicode.
char32_t Cp1252ToUnicode(unsigned char byte);
std::optional<unsigned char> UnicodeToCp1252(char32_t code);

// UTF-8 conversions: file names on systems whose names are UTF-8, the command line, PAD files.
std::string Cp1252ToUtf8(std::string_view text);
// The same, each character Windows-1252 lacks (and each malformed byte) as "?"; `replaced`, when
// given, is set when any was.
std::string Utf8ToCp1252Replacing(std::string_view utf8, bool* replaced = nullptr);
// Empty optional when the UTF-8 text is malformed or holds a character Windows-1252 lacks.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);

// ISO-8859-1, whose bytes are the first 256 code points, as UTF-8.
std::string Latin1ToUtf8(std::string_view latin1);

}  // namespace pregonix::text
