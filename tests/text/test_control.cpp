// The one control-character rule, on Windows-1252 bytes and on UTF-8 text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "text/Control.h"
#include "text/Cp1252.h"

namespace pregonix::text {
namespace {

// The control bytes are exactly those whose character is a control: C0, DEL, and the five
// bytes that stand for C1 controls; the other bytes of 0x80-0x9F are printable.
TEST(Cp1252Controls, AByteIsAControlExactlyWhenItsCharacterIsOne) {
    std::string controls;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        EXPECT_EQ(IsControlByte(byte), IsControlCharacter(Cp1252ToUnicode(byte))) << b;
        if (IsControlByte(byte)) controls.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(controls.size(), 32u + 1u + 5u);
    EXPECT_EQ(FindControlByte("ab\tc\x90"), 2u);
    EXPECT_EQ(FindControlByte("ab\tc\x90", "\t"), 4u);
    EXPECT_EQ(FindControlByte("caf\xE9 \x80\x9F"), std::string_view::npos);
    EXPECT_EQ(ControlCharacterName(0x1B), "the control character U+001B");
    EXPECT_EQ(ControlCharacterName(0x9D), "the control character U+009D");
}

// Positions count characters from 1; a malformed byte is one character and never a control.
TEST(Utf8Controls, NamesTheFirstNotAllowedAndItsPlaceInCharacters) {
    EXPECT_EQ(FindControlCharacter("ab\x1b"
                                   "c\x01"),
              (ControlCharacter{0x1B, 3}));
    EXPECT_EQ(FindControlCharacter("\xC3\xA9\xC2\x85"), (ControlCharacter{0x85, 2}));
    EXPECT_EQ(FindControlCharacter("\xFF\x7F"), (ControlCharacter{0x7F, 2}));
    EXPECT_EQ(FindControlCharacter("tab\tand\r\nlines", kLineSpacing), std::nullopt);
    EXPECT_EQ(FindControlCharacter("tab\tand", "\n"), (ControlCharacter{'\t', 4}));
    // A C1 control is never allowed by an ASCII list, whatever its low byte.
    EXPECT_EQ(FindControlCharacter("\xC2\x89", "\x09"), (ControlCharacter{0x89, 1}));
    EXPECT_EQ(Describe({0x1B, 3}), "the control character U+001B at character 3");
}

}  // namespace
}  // namespace pregonix::text
