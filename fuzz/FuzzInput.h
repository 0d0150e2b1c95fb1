#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// Invariants are checked with abort(), so they hold in optimised builds too.
#define FUZZ_CHECK(condition)           \
    do {                                \
        if (!(condition)) std::abort(); \
    } while (false)

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits the input at '|' into at most `count` texts (missing ones empty).
inline std::vector<std::string> SplitInput(std::string_view input, std::size_t count) {
    std::vector<std::string> parts(count);
    std::size_t i = 0;
    for (const char c : input) {
        if (c == '|' && i + 1 < count) {
            ++i;
        } else {
            parts[i] += c;
        }
    }
    return parts;
}
