/*
 * Decodes UTF-16 of either byte order, one unit or surrogate pair at a time, and stops at the
 * first fault.
 */
#include "text/Utf16.h"

#include "text/Utf8.h"

namespace pregonix::text {

FromUtf16 Utf16ToUtf8(std::string_view bytes, bool littleEndian) {
    FromUtf16 decoded;
    if (bytes.size() % 2 != 0) {
        decoded.fault = FromUtf16::Fault::OddLength;
        return decoded;
    }
    const auto unit = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(littleEndian ? first | (second << 8) : (first << 8) | second);
    };
    std::string& text = decoded.utf8;
    // Enough for the worst case: a two-byte unit becomes at most three bytes, a four-byte pair
    // becomes four.
    text.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        char32_t code = unit(at);
        if (code >= 0xD800 && code <= 0xDFFF) {
            // At the end of the text 0 stands in, which fails the range test below.
            const char32_t low = at + 2 < bytes.size() ? unit(at + 2) : 0;
            if (code > 0xDBFF || low < 0xDC00 || low > 0xDFFF) {
                decoded.fault = FromUtf16::Fault::HalfSurrogatePair;
                return decoded;
            }
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        }
        AppendUtf8(text, code);
    }
    return decoded;
}

}  // namespace pregonix::text
