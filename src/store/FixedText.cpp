/*
 * Handles the text and numbers of byte-based records: it pads, cuts and trims fields, moves 16-bit
 * integers in and out, and upper-cases text. The functions share no state and can be called in any
 * order. TrimView returns a part of the caller's text, which must outlive the view, whereas Trim
 * makes a copy.
 */
#include "store/FixedText.h"

#include <cstring>

namespace pregonix::store {

std::string FixedAssign(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string_view TrimView(std::string_view text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // Fixed-width fields end in long runs of padding: step over it eight bytes at a time.
    constexpr std::uint64_t kEightSpaces = 0x2020202020202020ull;
    // With 20 trailing spaces, two steps here remove 16 and the byte loop below removes the other
    // 4.
    while (end - begin >= 8) {
        std::uint64_t word;
        std::memcpy(&word, end - 8, sizeof word);
        if (word != kEightSpaces) break;
        end -= 8;
    }
    while (end > begin && end[-1] == ' ') --end;
    while (begin < end && *begin == ' ') ++begin;
    return {begin, static_cast<std::size_t>(end - begin)};
}

std::string Trim(std::string_view text) {
    return std::string(TrimView(text));
}

std::int16_t ReadInt16(std::string_view bytes, std::size_t at) {
    const auto lo = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]));
    const auto hi = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at + 1]));
    // The bytes 0xFE 0xFF combine to 0xFFFE, which is -2 as a signed value.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
}

void WriteInt16(std::string& bytes, std::size_t at, std::int16_t value) {
    const auto u = static_cast<std::uint16_t>(value);
    bytes[at] = static_cast<char>(u & 0xFF);
    bytes[at + 1] = static_cast<char>(u >> 8);
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace pregonix::store
