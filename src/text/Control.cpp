/*
 * Finds the first control character in Windows-1252 or UTF-8 text and words it for a message. The
 * byte search returns an index from 0, the UTF-8 search a position from 1.
 */
#include "text/Control.h"

namespace pregonix::text {

std::size_t FindControlByte(std::string_view cp1252, std::string_view allowed) {
    for (std::size_t at = 0; at < cp1252.size(); ++at) {
        const char c = cp1252[at];
        if (IsControlByte(static_cast<unsigned char>(c)) &&
            allowed.find(c) == std::string_view::npos) {
            return at;
        }
    }
    return std::string_view::npos;
}

std::optional<ControlCharacter> FindControlCharacter(std::string_view utf8,
                                                     std::string_view allowed) {
    return FindCharacter(utf8, [&](char32_t code) {
        // Codes from 0x80 up skip the allowed list, because cut to a char they could match an
        // unrelated byte.
        return IsControlCharacter(code) &&
               (code >= 0x80 || allowed.find(static_cast<char>(code)) == std::string_view::npos);
    });
}

std::string ControlCharacterName(char32_t code) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name = "the control character U+00";
    // Two digits are enough, as controls end at U+009F: 0x1B gives 1 and B.
    name += kHex[(code >> 4) & 0xF];
    name += kHex[code & 0xF];
    return name;
}

std::string Describe(const ControlCharacter& control) {
    return ControlCharacterName(control.code) + " at character " + std::to_string(control.position);
}

}  // namespace pregonix::text
