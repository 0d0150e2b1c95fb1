#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pregonix::store {

// A text of exactly `width` bytes: cut when longer, padded with spaces when shorter.
std::string FixedAssign(std::string_view text, std::size_t width);

// Removes leading and trailing spaces (0x20 only; tabs, CR, LF and NUL stay).
std::string_view TrimView(std::string_view text);
std::string Trim(std::string_view text);

// 16-bit signed little-endian integers; `at` may be any offset, records are unaligned.
std::int16_t ReadInt16(std::string_view bytes, std::size_t at);
void WriteInt16(std::string& bytes, std::size_t at, std::int16_t value);

// Windows-1252 upper-casing, as the letter-case-blind comparisons of the site list and history use.
std::string UpperAscii(std::string_view text);
constexpr unsigned char UpperByte(unsigned char b) {
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) return b - 0x20;
    if (b == 0x9A || b == 0x9C || b == 0x9E) return b - 0x10;  // š œ ž
    if (b == 0xFF) return 0x9F;                                // ÿ
    return b;
}

}  // namespace pregonix::store
