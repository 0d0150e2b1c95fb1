#include "text/Utf8.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace pregonix::text {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080u;

std::uint64_t Word(const char* bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The bytes before the first one whose high bit is set in `high` (a word's high bits).
std::size_t BytesBefore(std::uint64_t high) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(high)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(high)) / 8;
    }
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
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

// Text is mostly ASCII: it is stepped over 32 bytes at a time, then 8, and only the rest is
// decoded. Each sequence of n bytes is one code point, so the count is the size less n - 1 for
// each.
std::optional<std::size_t> CodePointsIfUtf8(std::string_view text) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    std::size_t continuations = 0;
    while (p < end) {
        while (end - p >= 32 &&
               ((Word(p) | Word(p + 8) | Word(p + 16) | Word(p + 24)) & kHighBits) == 0) {
            p += 32;
        }
        if (end - p >= 8) {
            const std::uint64_t high = Word(p) & kHighBits;
            if (high == 0) {
                p += 8;
                continue;
            }
            p += BytesBefore(high);
        } else if (static_cast<unsigned char>(*p) < 0x80) {
            ++p;
            continue;
        }
        // Two bytes, the accented Latin letters, without the general decoder.
        const auto lead = static_cast<unsigned char>(*p);
        if (lead >= 0xC2 && lead <= 0xDF && end - p >= 2 &&
            (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80) {
            p += 2;
            ++continuations;
            continue;
        }
        std::size_t at = static_cast<std::size_t>(p - begin);
        char32_t code = 0;
        if (!NextCodePoint(text, at, code)) return std::nullopt;
        continuations += static_cast<std::size_t>(begin + at - p) - 1;
        p = begin + at;
    }
    return text.size() - continuations;
}

// Every byte but a continuation byte (0x80 to 0xBF, -128 to -65 as a signed char) starts a code
// point. A plain loop, so that the compiler vectorizes it.
std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) count += static_cast<signed char>(c) >= -64;
    return count;
}

}  // namespace pregonix::text
