// The Windows-1252 table byte by byte, both ways, against a table written out here from the code
// page's published definition; and every character outside the table refused.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "../store/StoreTesting.h"
#include "TempFolder.h"
#include "text/Cp1252.h"

namespace pregonix::text {
namespace {

using pregonix::testing::FromHex;
using pregonix::testing::Hex;

// One row of the reference table. The name becomes part of a GoogleTest name, so it may hold only
// letters, digits and underscores.
struct Special {
    unsigned char byte;
    char32_t code;
    const char* utf8;  // hex
    const char* name;
};

// 0x80-0x9F, the only bytes where Windows-1252 is not Latin-1. The five bytes it leaves
// undefined stand for the C1 control of the same value, so that every byte has a character.
constexpr Special kSpecials[] = {
    {0x80, 0x20AC, "e282ac", "EuroSign"},
    {0x81, 0x0081, "c281", "Undefined81"},
    {0x82, 0x201A, "e2809a", "SingleLow9Quote"},
    {0x83, 0x0192, "c692", "SmallFWithHook"},
    {0x84, 0x201E, "e2809e", "DoubleLow9Quote"},
    {0x85, 0x2026, "e280a6", "Ellipsis"},
    {0x86, 0x2020, "e280a0", "Dagger"},
    {0x87, 0x2021, "e280a1", "DoubleDagger"},
    {0x88, 0x02C6, "cb86", "ModifierCircumflex"},
    {0x89, 0x2030, "e280b0", "PerMille"},
    {0x8A, 0x0160, "c5a0", "CapitalSCaron"},
    {0x8B, 0x2039, "e280b9", "SingleLeftAngleQuote"},
    {0x8C, 0x0152, "c592", "CapitalOE"},
    {0x8D, 0x008D, "c28d", "Undefined8D"},
    {0x8E, 0x017D, "c5bd", "CapitalZCaron"},
    {0x8F, 0x008F, "c28f", "Undefined8F"},
    {0x90, 0x0090, "c290", "Undefined90"},
    {0x91, 0x2018, "e28098", "LeftSingleQuote"},
    {0x92, 0x2019, "e28099", "RightSingleQuote"},
    {0x93, 0x201C, "e2809c", "LeftDoubleQuote"},
    {0x94, 0x201D, "e2809d", "RightDoubleQuote"},
    {0x95, 0x2022, "e280a2", "Bullet"},
    {0x96, 0x2013, "e28093", "EnDash"},
    {0x97, 0x2014, "e28094", "EmDash"},
    {0x98, 0x02DC, "cb9c", "SmallTilde"},
    {0x99, 0x2122, "e284a2", "TradeMark"},
    {0x9A, 0x0161, "c5a1", "SmallSCaron"},
    {0x9B, 0x203A, "e280ba", "SingleRightAngleQuote"},
    {0x9C, 0x0153, "c593", "SmallOE"},
    {0x9D, 0x009D, "c29d", "Undefined9D"},
    {0x9E, 0x017E, "c5be", "SmallZCaron"},
    {0x9F, 0x0178, "c5b8", "CapitalYDiaeresis"},
};
// Catches a row left out or added. A code entered twice passes here and is caught by the
// ASSERT_FALSE in EveryOtherCharacterIsRefused.
static_assert(std::size(kSpecials) == 32);

// The character of every byte: the 32 above, and Latin-1 (the byte's own value) elsewhere.
std::array<char32_t, 256> ReferenceTable() {
    std::array<char32_t, 256> table{};
    // Every byte starts as its own value and the specials then overwrite their 32 slots, so the
    // order matters: table[0x80] goes from 0x80 to 0x20AC, while table[0x81] is written with the
    // value it already had.
    for (int b = 0; b < 256; ++b) table[b] = static_cast<char32_t>(b);
    for (const Special& s : kSpecials) table[s.byte] = s.code;
    return table;
}

// Written here rather than taken from the code under test; surrogates are not encoded.
std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // Four bits go into the lead byte and six into each of the two that follow. For U+20AC, c
        // >> 12 is 2 and gives E2, the middle six bits are 0x02 and give 82, and the low six are
        // 0x2C and give AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string CodeName(char32_t code) {
    char text[16];
    // Four digits are the minimum, not the limit: U+1F600 prints with five, and the largest 32-bit
    // value, U+FFFFFFFF, takes ten characters and the terminator, which the buffer holds.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

std::string ByteName(std::optional<unsigned char> byte) {
    // A word for the empty case lets a refusal be compared and printed like any byte.
    if (!byte) return "refused";
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", *byte);
    return text;
}

// Runs one pair through all four conversions: byte to code, code to byte, byte to UTF-8 and UTF-8
// to byte. The results are compared as names or hex, so that a failure shows U+20AC or e282ac
// instead of a bare number or unprintable bytes. The utf8 argument is the raw bytes, so a hex
// string from the table has to go through FromHex first.
void ExpectBothWays(unsigned char byte, char32_t code, const std::string& utf8) {
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(CodeName(Cp1252ToUnicode(byte)), CodeName(code));
    EXPECT_EQ(ByteName(UnicodeToCp1252(code)), ByteName(byte));
    EXPECT_EQ(Hex(Cp1252ToUtf8(one)), Hex(utf8));
    const auto back = Utf8ToCp1252(utf8);
    EXPECT_EQ(back ? Hex(*back) : "refused", Hex(one));
}

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of Special; otherwise the struct would be shown as a dump of its memory.
void PrintTo(const Special& s, std::ostream* os) {
    *os << ByteName(s.byte) << " " << s.name;
}

class Cp1252Specials : public ::testing::TestWithParam<Special> {};

TEST_P(Cp1252Specials, MapBothWays) {
    const Special& s = GetParam();
    ExpectBothWays(s.byte, s.code, FromHex(s.utf8));
}

INSTANTIATE_TEST_SUITE_P(Table, Cp1252Specials, ::testing::ValuesIn(kSpecials),
                         [](const ::testing::TestParamInfo<Special>& info) {
                             // The byte in front keeps the test names unique and in table order,
                             // for example x80_EuroSign. The prefix is four characters long and
                             // fits the buffer with its terminator.
                             char prefix[8];
                             std::snprintf(prefix, sizeof prefix, "x%02X_", info.param.byte);
                             return prefix + std::string(info.param.name);
                         });

TEST(Cp1252Table, AsciiAndLatin1BytesAreTheirOwnCharacters) {
    for (int b = 0; b < 256; ++b) {
        // These 32 bytes are covered one by one by the Cp1252Specials suite; the other 224 are
        // checked here.
        if (b >= 0x80 && b <= 0x9F) continue;
        SCOPED_TRACE(ByteName(static_cast<unsigned char>(b)));
        const auto code = static_cast<char32_t>(b);
        ExpectBothWays(static_cast<unsigned char>(b), code, Utf8Of(code));
    }
}

// Every code point that is not one of the 256 characters is refused, by both conversions; in
// particular U+0080-U+009F other than the five undefined bytes (0x80 is the euro sign, not
// U+0080), and the Latin-1 letters the specials replaced.
TEST(Cp1252Table, EveryOtherCharacterIsRefused) {
    const auto table = ReferenceTable();
    // One slot for each code point up to U+10FFFF, indexed by the code itself. A slot left empty
    // means that the character must be refused: slot 0x20AC will hold 0x80, while slot 0x80 stays
    // empty.
    std::vector<std::optional<unsigned char>> expected(0x110000);
    for (int b = 0; b < 256; ++b) {
        ASSERT_FALSE(expected[table[b]].has_value()) << "the reference maps two bytes to one code";
        expected[table[b]] = static_cast<unsigned char>(b);
    }

    // Mismatches are collected and reported once at the end, as a broken conversion could
    // otherwise print a failure for each of more than a million code points.
    std::vector<std::string> wrong;
    const auto check = [&](char32_t code, std::optional<unsigned char> want) {
        const auto got = UnicodeToCp1252(code);
        if (got != want) wrong.push_back(CodeName(code) + " gave " + ByteName(got));
        // Utf8Of would turn a surrogate or a code past U+10FFFF into malformed UTF-8, so for those
        // only the direct conversion from the code point is checked.
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        if (code < 0x110000 && !surrogate) {
            const auto text = Utf8ToCp1252(Utf8Of(code));
            const auto wantText =
                want ? std::optional<std::string>(std::string(1, static_cast<char>(*want)))
                     : std::nullopt;
            if (text != wantText) wrong.push_back(CodeName(code) + " as UTF-8 gave the wrong text");
        }
    };
    for (char32_t code = 0; code < 0x110000; ++code) check(code, expected[code]);
    for (const char32_t beyond : {char32_t{0x110000}, char32_t{0x7FFFFFFF}, char32_t{0xFFFFFFFF}}) {
        // These values lie past the end of expected and cannot index it, so the wanted refusal is
        // passed directly.
        check(beyond, std::nullopt);
    }

    EXPECT_TRUE(wrong.empty()) << wrong.size()
                               << " wrong, the first: " << (wrong.empty() ? "" : wrong.front());
}

// Round trips and refusals of whole texts.

std::string AllBytes() {
    std::string bytes;
    // push_back keeps the zero byte as an ordinary first character; a string built from a C
    // literal would end there.
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    return bytes;
}

TEST(Cp1252, EveryByteSurvivesUnicodeAndUtf8) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const auto back = UnicodeToCp1252(Cp1252ToUnicode(byte));
        // Must stop the test on an empty result, because the next line dereferences it.
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, byte);
    }
    const std::string all = AllBytes();
    const auto back = Utf8ToCp1252(Cp1252ToUtf8(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(Hex(*back), Hex(all));
}

TEST(Cp1252, MapsTheHighHalfToItsCharacters) {
    struct Case {
        unsigned char byte;
        char32_t code;
        std::string utf8;
    };
    // The expected UTF-8 is written as hex text and compared with the output of Hex, so these rows
    // rely on neither FromHex nor Utf8Of. The row for 0x00 checks that a zero byte is converted
    // like any other and does not end the text.
    const Case cases[] = {
        {0x41, U'A', "41"},     {0x80, 0x20AC, "e282ac"}, {0x81, 0x0081, "c281"},
        {0x8D, 0x008D, "c28d"}, {0x8F, 0x008F, "c28f"},   {0x90, 0x0090, "c290"},
        {0x9D, 0x009D, "c29d"}, {0x99, 0x2122, "e284a2"}, {0x9F, 0x0178, "c5b8"},
        {0xA0, 0x00A0, "c2a0"}, {0xB0, 0x00B0, "c2b0"},   {0xFF, 0x00FF, "c3bf"},
        {0x00, 0x0000, "00"},
    };
    for (const Case& c : cases) {
        // Cast to int because an unsigned char would be printed as a character, which for most of
        // these bytes is unreadable.
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(Cp1252ToUnicode(c.byte), c.code);
        EXPECT_EQ(Hex(Cp1252ToUtf8(std::string(1, static_cast<char>(c.byte)))), c.utf8);
    }
}

TEST(Cp1252, RefusesWhatItCannotHold) {
    for (const char32_t code : {char32_t{0x0100}, char32_t{0x2603}, char32_t{0xFFFD},
                                char32_t{0x1F600}, char32_t{0xD800}, char32_t{0x110000}}) {
        EXPECT_FALSE(UnicodeToCp1252(code).has_value()) << static_cast<std::uint32_t>(code);
    }
    struct Case {
        const char* what;
        std::string utf8;
    };
    // Each row must be refused as a whole, even where a valid beginning such as "ab" comes first.
    // The overlong rows spell ASCII characters in too many bytes: C0 AF would decode to 0x2F, the
    // slash, and C1 81 to 0x41, the letter A. F4 90 80 80 would give 0x110000, one past the last
    // code point. The literal with C3 is split because the A after it would otherwise be read as
    // another hex digit of the escape.
    const Case refused[] = {
        {"a character Windows-1252 lacks", "ab\xC4\x80"},  // U+0100
        {"an emoji", "\xF0\x9F\x98\x80"},
        {"a lone continuation byte", "\x80"},
        {"a cut sequence", "\xE2\x82"},
        {"a lead byte followed by ASCII",
         "\xC3"
         "A"},
        {"an invalid lead byte", "\xFF"},
        {"an overlong slash", "\xC0\xAF"},
        {"an overlong letter", "\xC1\x81"},
        {"a three-byte overlong slash", "\xE0\x80\xAF"},
        {"a four-byte overlong letter", "\xF0\x80\x81\x81"},
        {"a surrogate", "\xED\xA0\x80"},
        {"a code beyond U+10FFFF", "\xF4\x90\x80\x80"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(Utf8ToCp1252(c.utf8).has_value()) << c.what;
    }
    // The accepting counterpart, without which a converter that refused everything would pass the
    // checks above: C3 A9 becomes E9 and E2 82 AC becomes 80.
    EXPECT_EQ(Utf8ToCp1252("caf\xC3\xA9 \xE2\x82\xAC"), std::optional<std::string>("caf\xE9 \x80"));
}

}  // namespace
}  // namespace pregonix::text
