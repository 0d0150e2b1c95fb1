#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace pregonix::testing {

// Bytes from hex digits; blanks between groups are ignored, so fixtures can be laid out by field.
inline std::string FromHex(std::string_view hex) {
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument("not a hex digit");
    };
    std::string out;
    int high = -1;
    for (const char c : hex) {
        if (c == ' ') continue;
        const int d = digit(c);
        if (high < 0) {
            high = d;
        } else {
            out.push_back(static_cast<char>(high * 16 + d));
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return out;
}

// `text` padded with spaces to `width`, as a fixed-width field stores it.
inline std::string Padded(std::string_view text, std::size_t width) {
    std::string out(text);
    out.resize(width, ' ');
    return out;
}

}  // namespace pregonix::testing
