// company.dat: eight lines, read back field by field.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "FaultInjection.h"
#include "StoreTesting.h"
#include "TempFolder.h"
#include "store/Company.h"
#include "store/FileError.h"

namespace pregonix::store {
namespace {

using testing::Hex;
using testing::TempFolder;

// The shared baseline of the tests below. All eight texts differ, so a swapped or dropped field
// shows up in a comparison, and none needs quotes. Tests that need other texts edit a copy.
const CompanyInfo kInitial = {"Text2", "Text3", "Text4", "Text5",
                              "Text6", "Text7", "Text8", "Text9"};

TEST(Company, EightPlainLines) {
    EXPECT_EQ(Hex(EncodeCompany(kInitial)),
              Hex("Text2\r\nText3\r\nText4\r\nText5\r\nText6\r\nText7\r\nText8\r\nText9\r\n"));
    // An empty field still takes a line of its own, a bare CR LF, because a field is known only by
    // its position.
    const CompanyInfo withEmpty = {"Acme", "", "Main St. 1", "", "", "", "", ""};
    EXPECT_EQ(Hex(EncodeCompany(withEmpty)), Hex("Acme\r\n\r\nMain St. 1\r\n\r\n\r\n\r\n\r\n\r\n"));
}

TEST(Company, APlainFileReadsBackUnchanged) {
    // The third line is empty, and the quotes in the seventh stand inside the text, so no field
    // needs quoting and encoding gives back the same bytes.
    const std::string file =
        "Acme Software\r\n12 Main St.\r\n\r\n+1 555 0100\r\n(none)\r\nhttp://acme.example/\r\n"
        "J. \"Jay\" Doe\r\nsales@acme.example\r\n";
    const CompanyRead read = DecodeCompany(file);
    EXPECT_EQ(read.fieldsFound, 8u);
    const CompanyInfo expected = {
        "Acme Software",  "12 Main St.",       "", "+1 555 0100", "(none)", "http://acme.example/",
        "J. \"Jay\" Doe", "sales@acme.example"};
    EXPECT_EQ(read.info, expected);
    EXPECT_EQ(EncodeCompany(read.info), file);  // and is written back byte for byte
}

TEST(Company, TextsTheLineRuleWouldSpoilSurviveARoundTrip) {
    struct Case {
        std::string text;
        std::string line;  // as it stands in the file
    };
    // A text is quoted when it holds a comma or line break, starts with a quote or has blanks at
    // its ends. Quotes are doubled only inside a quoted text: a lone quote becomes four, two
    // around it and two for itself, while "in "inner" quotes" stays as it is.
    const Case cases[] = {
        {"Smith, Jones & Co.", "\"Smith, Jones & Co.\""},
        {"\"Quoted\" Ltd", "\"\"\"Quoted\"\" Ltd\""},
        {"  spaced  ", "\"  spaced  \""},
        {" ", "\" \""},
        {"in \"inner\" quotes", "in \"inner\" quotes"},
        {"\"", "\"\"\"\""},
        {",", "\",\""},
        {"ends with a quote\"", "ends with a quote\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"", ""},
        {"caf\xE9 \xB0 \x80", "caf\xE9 \xB0 \x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CompanyInfo info = kInitial;
        // The first and last fields take the text, so it is tried both with fields after it and at
        // the end of the file.
        info[0] = c.text;
        info[7] = c.text;
        const std::string bytes = EncodeCompany(info);
        // Cuts at the untouched second field, not at the first CR LF, which would split the
        // "two\r\nlines" case in its middle.
        EXPECT_EQ(Hex(bytes.substr(0, bytes.find("\r\nText3"))), Hex(c.line));
        const CompanyRead read = DecodeCompany(bytes);
        EXPECT_EQ(read.fieldsFound, 8u);
        EXPECT_EQ(read.info, info);
    }
}

TEST(Company, FewerThanEightFieldsAreCounted) {
    struct Case {
        std::string bytes;
        std::size_t found;
    };
    // A comma separates fields as a line end does, a last line without CR LF counts, and two bare
    // line ends are two empty fields.
    const Case cases[] = {
        {"", 0}, {"A\r\nB\r\nC\r\n", 3}, {"A\r\nB", 2}, {"A,B\r\n", 2}, {"\r\n\r\n", 2},
    };
    for (const Case& c : cases) {
        const CompanyRead read = DecodeCompany(c.bytes);
        EXPECT_EQ(read.fieldsFound, c.found) << Hex(c.bytes);
        // Missing fields read as empty texts, so only fieldsFound tells them from fields stored
        // empty.
        for (std::size_t i = c.found; i < kCompanyFieldCount; ++i) EXPECT_EQ(read.info[i], "");
    }
    // More than eight: the rest is not read.
    EXPECT_EQ(DecodeCompany("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n").info[7], "8");
}

TEST(Company, AMissingOrEmptyFileIsWrittenFromTheInitialTexts) {
    const TempFolder folder;
    CompanyRead read = GetCompanyFile(folder.path(), kInitial);
    EXPECT_EQ(read.info, kInitial);
    EXPECT_EQ(folder.Read("company.dat"), EncodeCompany(kInitial));

    // A file of zero length is treated like a missing one.
    folder.Write("company.dat", "");
    read = GetCompanyFile(folder.path(), kInitial);
    EXPECT_EQ(folder.Read("company.dat"), EncodeCompany(kInitial));

    folder.Write("company.dat", "Only\r\nTwo\r\n");  // not empty: never rewritten at start
    read = GetCompanyFile(folder.path(), kInitial);
    EXPECT_EQ(read.fieldsFound, 2u);
    EXPECT_EQ(folder.Read("company.dat"), "Only\r\nTwo\r\n");
    EXPECT_EQ(folder.Listing(), "company.dat\n");
}

TEST(Company, SavingReplacesTheFileWholeOrNotAtAll) {
    const TempFolder folder;
    folder.Write("company.dat", EncodeCompany(kInitial));
    CompanyInfo edited = kInitial;
    edited[0] = "  Acme, Inc.  ";
    {
        // The inner block ends the fault before the second save, which must succeed.
        const testing::ScopedFault fault(faults::Step::Write, 0, {ENOSPC, 10});
        EXPECT_THROW(SaveCompanyFile(folder.path(), edited), FileError);
    }
    EXPECT_EQ(folder.Read("company.dat"), EncodeCompany(kInitial));
    EXPECT_EQ(folder.Listing(), "company.dat\n");

    SaveCompanyFile(folder.path(), edited);
    // The edited first text differs from the initial one, so equality shows the file was read, not
    // filled from the defaults.
    EXPECT_EQ(GetCompanyFile(folder.path(), kInitial).info, edited);
    EXPECT_EQ(folder.Listing(), "company.dat\n");
}

}  // namespace
}  // namespace pregonix::store
