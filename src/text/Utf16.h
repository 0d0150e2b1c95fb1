#pragma once

#include <string>
#include <string_view>

namespace pregonix::text {

// UTF-16 bytes (without their byte-order mark) as UTF-8. On a fault `utf8` holds the text
// decoded before it, so that a message can say where it is.
struct FromUtf16 {
    enum class Fault { None, OddLength, HalfSurrogatePair };
    std::string utf8;
    Fault fault = Fault::None;
};
FromUtf16 Utf16ToUtf8(std::string_view bytes, bool littleEndian);

}  // namespace pregonix::text
