// UTF-8 measuring and UTF-16 decoding; the decoder's refusals are in test_cp1252.cpp.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "text/Utf16.h"
#include "text/Utf8.h"

namespace pregonix::text {
namespace {

using namespace std::string_view_literals;

// The fast paths (32 and 8 ASCII bytes at a time, two-byte letters) and the general decoder
// must agree wherever a sequence falls against the word boundaries.
TEST(Utf8, CountsCodePointsAndRefusesMalformedTextAtAnyOffset) {
    for (std::size_t ascii = 0; ascii < 40; ++ascii) {
        const std::string lead(ascii, 'a');
        SCOPED_TRACE(ascii);
        EXPECT_EQ(CodePointsIfUtf8(lead + "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"), ascii + 4);
        EXPECT_EQ(CountCodePoints(lead + "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"), ascii + 4);
        for (const std::string_view bad : {"\x80"sv, "\xC3"sv, "\xC0\xAF"sv, "\xED\xA0\x80"sv,
                                           "\xF4\x90\x80\x80"sv, "\xE2\x82"sv}) {
            EXPECT_EQ(CodePointsIfUtf8(lead + std::string(bad) + "tail"), std::nullopt);
        }
    }
    EXPECT_TRUE(IsUtf8(""));
}

TEST(Utf16, DecodesBothByteOrdersAndPairsAndNamesItsFaults) {
    const FromUtf16 little = Utf16ToUtf8("A\0\xE9\0\x3D\xD8\x00\xDE"sv, true);
    EXPECT_EQ(little.fault, FromUtf16::Fault::None);
    EXPECT_EQ(little.utf8, "A\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf16ToUtf8("\0A\x20\xAC"sv, false).utf8, "A\xE2\x82\xAC");

    EXPECT_EQ(Utf16ToUtf8("A\0B"sv, true).fault, FromUtf16::Fault::OddLength);
    // A lone high surrogate: what came before it is kept, for the message's position.
    const FromUtf16 half = Utf16ToUtf8(
        "A\0\x3D\xD8"
        "B\0"sv,
        true);
    EXPECT_EQ(half.fault, FromUtf16::Fault::HalfSurrogatePair);
    EXPECT_EQ(half.utf8, "A");
    EXPECT_EQ(Utf16ToUtf8("\x00\xDE"sv, true).fault, FromUtf16::Fault::HalfSurrogatePair);
}

}  // namespace
}  // namespace pregonix::text
