// Fixed-width text, 16-bit integers, Windows-1252, record files and line files: the byte rules
// that every stored file shares.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FaultInjection.h"
#include "StoreTesting.h"
#include "TempFolder.h"
#include "store/FileError.h"
#include "store/FileIo.h"
#include "store/FixedText.h"
#include "store/LineFile.h"

namespace pregonix::store {
namespace {

using testing::FromHex;
using testing::Hex;
using testing::TempFolder;
using namespace std::string_literals;

// ---------------------------------------------------------------- FixedText

TEST(FixedText, AssignPadsWithSpacesAndCutsAtTheWidth) {
    struct Case {
        std::string text;
        std::size_t width;
        std::string stored;
    };
    // The s suffix keeps the full length of a literal with zero bytes in it. Without it the text
    // would end at the first zero, and "\0\0" would be tested as an empty string.
    const Case cases[] = {
        {"abc", 10, "abc       "},    {"abcdefg", 5, "abcde"},
        {"abcde", 5, "abcde"},        {"", 3, "   "},
        {"  ab", 6, "  ab  "},      // leading spaces are stored
        {"a\r\nb", 6, "a\r\nb  "},  // a line break is two bytes of the width
        {"\0\0"s, 4, "\0\0  "s},    // zero bytes are ordinary bytes
        {"\xB0\xFF", 3, "\xB0\xFF "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.text));
        // Hex on both sides makes padding, line breaks and zero bytes visible when a case fails.
        EXPECT_EQ(Hex(FixedAssign(c.text, c.width)), Hex(c.stored));
    }
}

TEST(FixedText, TrimRemovesSpacesOnly) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {"abc       ", "abc"},  {"  a b  ", "a b"},
        {"      ", ""},         {"", ""},
        {"\tx\t", "\tx\t"},     {" \r\nx\r\n ", "\r\nx\r\n"},
        {" \0x\0 "s, "\0x\0"s}, {"\xA0x\xA0", "\xA0x\xA0"},  // the no-break space is not a space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.text));
        EXPECT_EQ(Hex(Trim(c.text)), Hex(c.trimmed));
        // Trim returns a string and TrimView a view; both must follow the same rule, as the
        // copying readers and the view readers are expected to agree.
        EXPECT_EQ(Hex(std::string(TrimView(c.text))), Hex(c.trimmed));
    }
}

TEST(FixedText, Int16IsLittleEndianAtAnyOffset) {
    struct Case {
        std::int16_t value;
        std::string hex;
    };
    // The low byte comes first: 0x1234 is stored as 34 12, and 256, which is 0x0100, as 00 01.
    // Negative values are two's complement, so -2 is 0xFFFE and is stored as fe ff.
    const Case cases[] = {
        {0, "0000"},   {1, "0100"},     {-1, "ffff"},     {0x1234, "3412"},
        {256, "0001"}, {32767, "ff7f"}, {-32768, "0080"}, {-2, "feff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Offsets 1 and 3 are odd, so the value cannot be relied on to be aligned. At offset 3 it
        // takes bytes 3 and 4, and the x left in byte 5 shows that no more than two bytes were
        // written.
        for (const std::size_t at : {0u, 1u, 3u}) {
            std::string bytes(6, 'x');
            WriteInt16(bytes, at, c.value);
            std::string expected(6, 'x');
            expected.replace(at, 2, FromHex(c.hex));
            EXPECT_EQ(Hex(bytes), Hex(expected)) << "at " << at;
            EXPECT_EQ(ReadInt16(bytes, at), c.value);
        }
    }
}

TEST(FixedText, UpperCaseFollowsWindows1252) {
    struct Case {
        std::string text;
        std::string upper;
    };
    // No single distance fits: \xE0 to \xC0 is 0x20, \x9A to \x8A is 0x10, and \xFF to \x9F is
    // 0x60. \xF7, the division sign, must be left out of the 0x20 range, or it would turn into
    // \xD7, the multiplication sign.
    const Case cases[] = {
        {"http://Site.example/a-Z_9", "HTTP://SITE.EXAMPLE/A-Z_9"},
        {"\xE0\xE9\xFE", "\xC0\xC9\xDE"},          // à é þ
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},  // š œ ž ÿ
        {"\xF7\xDF\xB5\xAA", "\xF7\xDF\xB5\xAA"},  // ÷ ß µ ª have no upper case of their own
        {"\xC0\xD6", "\xC0\xD6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.text));
        EXPECT_EQ(Hex(UpperAscii(c.text)), Hex(c.upper));
    }
}

// ---------------------------------------------------------------- LineFile

TEST(LineFile, WriteLineAlwaysAddsCrLf) {
    EXPECT_EQ(Hex(WriteLine("")), "0d0a");
    EXPECT_EQ(Hex(WriteLine("ab")), "61620d0a");
    // A line end already in the text is kept and another is added, so this reads back as two
    // fields, "a" and an empty one. Callers pass the text without its line end.
    EXPECT_EQ(Hex(WriteLine("a\r\n")), "610d0a0d0a");
    EXPECT_EQ(Hex(WriteLine("a, \"b\"")), Hex("a, \"b\"\r\n"));  // nothing quoted or escaped
}

struct FieldCase {
    const char* what;
    std::string bytes;
    // Fields come in file order with no mark of what ended them: "Smith, Inc." on one line gives
    // the same two fields as "Smith" and "Inc." on two lines.
    std::vector<std::string> fields;
};

TEST(LineFile, ReadFieldFollowsTheFiveSteps) {
    // Leading blanks are skipped first. A quote then takes everything up to the next quote,
    // blanks, commas and line ends included; otherwise the field runs to a comma or line end and
    // loses its trailing blanks. The delimiter is consumed with the field, CR LF as one. So "a,"
    // is at its end after "a", while "a,\r\n" still has a line end to read and gives one more,
    // empty field.
    const FieldCase cases[] = {
        {"quoted text with a comma, then a word", "\"a, b\",word\r\n", {"a, b", "word"}},
        {"a history line is one field",
         "OK W 03/01/00: http://a.example/x?y=1 \r\n",
         {"OK W 03/01/00: http://a.example/x?y=1"}},
        {"spaces skipped before, dropped after", "   in the middle   \r\n", {"in the middle"}},
        {"a comma splits a line", "Smith, Inc.\r\n", {"Smith", "Inc."}},
        {"an empty line", "\r\n", {""}},
        {"a line of spaces", "    \r\n", {""}},
        {"empty lines between", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a comma before the line end", "a,\r\nb\r\n", {"a", "", "b"}},
        {"the end of the file ends a field", "last", {"last"}},
        {"the end of the file ends a quoted field", "\"q\"", {"q"}},
        {"a comma at the end of the file", "a,", {"a"}},
        {"a line end inside quotes", "\"one\r\ntwo\"\r\nnext\r\n", {"one\r\ntwo", "next"}},
        {"spaces before a quote", "  \" keep \" ,x\r\n", {" keep ", "x"}},
        {"an empty quoted field", "\"\"\r\nx\r\n", {"", "x"}},
        {"tabs are not spaces", "\tx\t\r\n", {"\tx\t"}},
        {"nothing at all", "", {}},
    };
    for (const FieldCase& c : cases) {
        EXPECT_EQ(ReadAllFields(c.bytes), c.fields) << c.what;
    }
}

// Bytes this program never writes: each choice once, and none may crash or loop.
TEST(LineFile, ReadFieldCopesWithBytesItNeverWrites) {
    // CR takes a following LF with it, but LF does not take a following CR, so "\n\r" ends two
    // lines. In "\"a\"\"b\",c" the second quote closes the field, and what follows is dropped up
    // to the comma.
    const FieldCase cases[] = {
        {"a lone CR ends a line", "a\rb\r\n", {"a", "b"}},
        {"a lone LF ends a line", "a\nb\n", {"a", "b"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"a lone CR after spaces is an empty line", "  \rb", {"", "b"}},
        {"bytes after a closing quote are dropped", "\"a\"junk,b\r\n", {"a", "b"}},
        {"bytes after a closing quote up to a line end", "\"a\" x\"y\r\nb", {"a", "b"}},
        {"an unclosed quote runs to the end", "\"abc,def\r\nmore", {"abc,def\r\nmore"}},
        {"a quote inside a field is kept", "a\"b\"c,d", {"a\"b\"c", "d"}},
        {"NUL and high bytes are ordinary",
         "a\0b\xB0\xFF,\x80\x81\r\n"s,
         {"a\0b\xB0\xFF"s, "\x80\x81"}},
        {"doubled quotes are not an escape", "\"a\"\"b\",c", {"a", "c"}},
    };
    for (const FieldCase& c : cases) {
        EXPECT_EQ(ReadAllFields(c.bytes), c.fields) << c.what;
    }
}

TEST(LineFile, ADelimiterIsFoundAtEveryPositionOfALongField) {
    // Fillers next to the delimiters in value, or equal to them but for the high bit.
    const std::string filler = "\x2D\x2B\x0B\x0C\x0E\x09\xAC\x8D\x8A\x80\xFF\x01\x2C\x0D\x0A";
    for (const char delimiter : {',', '\r', '\n'}) {
        // Positions 0 to 23 put the delimiter at each place in a first block of 16 bytes and at
        // the first eight places after it.
        for (std::size_t at = 0; at < 24; ++at) {
            std::string field;
            for (std::size_t i = 0; i < at; ++i) {
                // The fillers hold no blank and no quote either, so the field must come back
                // exactly as built, with nothing trimmed.
                const char c = filler[i % 12];  // the first 12: none is a delimiter
                field += c;
            }
            // The last three fillers are the delimiters themselves. Standing after "tail", they
            // show that the first match is taken: a search that settled on a later one would
            // return a longer field.
            const std::string bytes = field + delimiter + "tail" + filler.substr(12);
            const std::vector<std::string> fields = ReadAllFields(bytes);
            ASSERT_FALSE(fields.empty());
            EXPECT_EQ(Hex(fields[0]), Hex(field)) << "delimiter " << int(delimiter) << " at " << at;
        }
    }
}

TEST(LineFile, EveryShortInputEndsAndEachFieldMovesOn) {
    // Every string of up to four bytes over the bytes that steer the reader.
    const std::string alphabet = " ,\"\r\na\0"s;
    // The alphabet has seven bytes, so the lengths 0 to 4 give 1 + 7 + 49 + 343 + 2401 = 2801
    // inputs.
    std::vector<std::string> inputs{""};
    for (std::size_t length = 1; length <= 4; ++length) {
        std::vector<std::string> longer;
        for (const auto& s : inputs) {
            // inputs holds the shorter strings of all earlier rounds too. Only those of the last
            // length are extended; extending the rest again would repeat inputs.
            if (s.size() + 1 != length) continue;
            // The new strings are collected apart, since adding to inputs here could move its
            // storage under the loop that walks it.
            for (const char c : alphabet) longer.push_back(s + c);
        }
        inputs.insert(inputs.end(), longer.begin(), longer.end());
    }
    for (const auto& input : inputs) {
        FieldReader reader(input);
        std::size_t fields = 0;
        // Each field has to consume at least one byte, so the bytes of the input bound the number
        // of fields. The limit stops a reader that no longer moves, and the check below then fails
        // where the test would otherwise hang.
        while (!reader.AtEnd() && fields <= input.size()) {
            reader.ReadField();
            ++fields;
        }
        EXPECT_TRUE(reader.AtEnd()) << Hex(input);
        EXPECT_EQ(reader.ReadField(), "") << Hex(input);  // nothing left: an empty field
    }
}

TEST(LineFile, ReadAllReturnsTheWholeFile) {
    const TempFolder folder;
    // A CR LF pair, a zero byte and a high byte each have to survive. Read in text mode on
    // Windows, the pair would come back as a single LF.
    const std::string bytes = "one\r\ntwo, \"three\"\r\n\r\n\0\xFF"s;
    folder.Write("notes.txt", bytes);
    EXPECT_EQ(Hex(ReadAll(folder.path(), "notes.txt")), Hex(bytes));
}

}  // namespace
}  // namespace pregonix::store
