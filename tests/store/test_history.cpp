// History files: one dated line per recorded outcome, appended, and read back field by field.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <unordered_set>
#include <vector>

#include "FaultInjection.h"
#include "StoreTesting.h"
#include "TempFolder.h"
#include "store/FileError.h"
#include "store/History.h"

namespace pregonix::store {
namespace {

using testing::Hex;
using testing::ScopedFault;
using testing::TempFolder;

// Month and day have one digit each, so every line built from this date also depends on the zero
// padding.
constexpr Date kMarch1st2000{2000, 3, 1};

TEST(History, LineIsOutcomeKindDateAndSiteUntrimmed) {
    struct Case {
        std::string outcome, letter;
        Date date;
        std::string site, line;
    };
    // The site is copied as it stands: in the third row one blank comes from the line format and a
    // second from the site itself. The year keeps two digits only, so 2100 is written as "00",
    // just like 2000.
    const Case cases[] = {
        {"OK", "W", kMarch1st2000, "http://a.example/ ", "OK W 03/01/00: http://a.example/ "},
        {"NO", "M", kMarch1st2000, "x@y.example ", "NO M 03/01/00: x@y.example "},
        {"OK", "M", {1999, 12, 31}, " a,b \"q\" ", "OK M 12/31/99:  a,b \"q\" "},
        {"NO", "W", {2009, 7, 4}, "", "NO W 07/04/09: "},
        {"OK", "W", {2100, 1, 9}, "s", "OK W 01/09/00: s"},
    };
    for (const Case& c : cases) {
        const std::string line = HistoryLine(c.outcome, c.letter, c.date, c.site);
        EXPECT_EQ(Hex(line), Hex(c.line));
        // The sum is 2 for the outcome, 1 for the letter, 8 for the date, 1 for the colon and 3
        // blanks. The readers find the site by this fixed offset, so a change in the width of any
        // part would break them.
        EXPECT_EQ(line.substr(15), c.site);  // always 15 characters before the site
    }
    EXPECT_EQ(HistoryDate({2000, 3, 1}), "03/01/00");
}

TEST(History, TheFirstRecordCreatesTheFileWithOneLine) {
    const TempFolder folder;
    // HistoryLine returns the text without a line end; AppendHistoryLine adds the CR LF.
    AppendHistoryLine(folder.path(), "Widget 1.2.hst",
                      HistoryLine("OK", "W", kMarch1st2000, "http://a.example/ "));
    EXPECT_EQ(Hex(folder.Read("Widget 1.2.hst")), Hex("OK W 03/01/00: http://a.example/ \r\n"));

    AppendHistoryLine(folder.path(), "Widget 1.2.hst",
                      HistoryLine("NO", "M", kMarch1st2000, "a,b "));
    EXPECT_EQ(Hex(folder.Read("Widget 1.2.hst")),
              Hex("OK W 03/01/00: http://a.example/ \r\nNO M 03/01/00: a,b \r\n"));
    // Appending leaves no helper file beside the history.
    EXPECT_EQ(folder.Listing(), "Widget 1.2.hst\n");
}

// Mended: a last line without its CR LF (a torn write, an edit elsewhere) would have the new
// line glued to it, spoiling both records; the new line starts on a line of its own instead.
TEST(History, ANewLineNeverGluesOntoAnUnendedLastLine) {
    struct Case {
        const char* what;
        std::string before, after;
    };
    const std::string added = "OK W 03/01/00: new \r\n";
    // Only the full CR LF pair counts as a line end, so after a lone CR a whole pair is still
    // added, giving "\r\r\n". An empty file has no line to end and gets no leading CR LF.
    const Case cases[] = {
        {"no line end", "OK W 01/01/00: old", "OK W 01/01/00: old\r\n" + added},
        {"an empty file", "", added},
        {"a proper line end", "OK W 01/01/00: old\r\n", "OK W 01/01/00: old\r\n" + added},
        {"a lone CR", "OK W 01/01/00: old\r", "OK W 01/01/00: old\r\r\n" + added},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        folder.Write("W 1.hst", c.before);
        AppendHistoryLine(folder.path(), "W 1.hst", HistoryLine("OK", "W", kMarch1st2000, "new "));
        EXPECT_EQ(Hex(folder.Read("W 1.hst")), Hex(c.after));
        // Comparing bytes is not enough: both records must also come back through the readers,
        // with the blank after "new" and any stray CR after "old" gone from the site.
        const auto sites = RecordedSites(ReadHistoryFields(folder.path(), "W 1.hst"));
        EXPECT_TRUE(sites.count("new")) << "the new record is read whole";
        if (!c.before.empty()) {
            EXPECT_TRUE(sites.count("old")) << "so is the old one";
        }
    }
}

TEST(History, AFailedAppendLeavesTheFileAsItWas) {
    struct Case {
        const char* what;
        faults::Step step;
        faults::Injection fault;
    };
    const Case cases[] = {
        {"nothing written", faults::Step::Append, {ENOSPC, 0}},
        {"a short write", faults::Step::Append, {ENOSPC, 5}},
        {"written, then the flush fails", faults::Step::Flush, {EIO, 0}},
    };
    // With the torn ending, the append also has to supply the missing CR LF, so undoing it must
    // take that away as well as the new line.
    for (const std::string before : {"OK W 01/01/00: old \r\n", "OK W 01/01/00: torn"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const TempFolder folder;
            folder.Write("W 1.hst", before);
            {
                // The fault is set after the starting file is written and ends with this block, so
                // it can touch neither the setup nor the reads below.
                const ScopedFault fault(c.step, 0, c.fault);
                EXPECT_THROW(AppendHistoryLine(folder.path(), "W 1.hst",
                                               HistoryLine("OK", "W", kMarch1st2000, "new ")),
                             FileError);
                // Without this check, a FileError thrown for some other reason before the chosen
                // step would pass for the failure under test.
                EXPECT_TRUE(fault.Fired());
            }
            EXPECT_EQ(Hex(folder.Read("W 1.hst")), Hex(before));
            EXPECT_EQ(folder.Listing(), "W 1.hst\n");
        }
    }
}

TEST(History, AMissingFileReadsEmptyAndIsNotCreated) {
    const TempFolder folder;
    // A program without a history is a normal state for both readers, not an error, and asking
    // about it must leave the folder untouched.
    EXPECT_TRUE(ReadHistoryFields(folder.path(), "New 1.0.hst").empty());
    EXPECT_EQ(ReadHistoryBytes(folder.path(), "New 1.0.hst"), "");
    EXPECT_EQ(folder.Listing(), "");
}

// A small history with every kind of line the readers meet.
const std::string kFixture =
    "OK W 03/01/00: http://a.example/ \r\n"
    "NO M 03/02/00: x@y.example \r\n"
    "OK W 03/03/00: a,b \r\n"
    "\r\n"
    "OK W 03/04/00: http://a.example/ \r\n"
    "NO W 03/05/00: c, OK M 03/06/00: fake\r\n"
    "OK W\r\n"
    "OK M 03/07/00: \"quoted, text\"\r\n"
    "junk\r\n";

TEST(History, FieldsAreReadAndTrimmedOneByOne) {
    const TempFolder folder;
    folder.Write("W 1.hst", kFixture);
    // Commas and line ends both separate fields, and quotes do not protect a comma. Trimming
    // removes the blank after a comma, so the tail of the "c, OK M" line turns into a field that
    // looks like a record of its own. The empty line yields an empty field, but the CR LF at the
    // very end adds none.
    const std::vector<std::string> expected = {
        "OK W 03/01/00: http://a.example/",
        "NO M 03/02/00: x@y.example",
        "OK W 03/03/00: a",  // the comma splits the line
        "b",
        "",
        "OK W 03/04/00: http://a.example/",
        "NO W 03/05/00: c",
        "OK M 03/06/00: fake",
        "OK W",
        "OK M 03/07/00: \"quoted",
        "text\"",
        "junk",
    };
    EXPECT_EQ(ReadHistoryFields(folder.path(), "W 1.hst"), expected);
    EXPECT_EQ(folder.Read("W 1.hst"), kFixture);
}

TEST(History, RecordedSitesAreTheTextsFromPosition16) {
    const TempFolder folder;
    folder.Write("W 1.hst", kFixture);
    const auto sites = RecordedSites(ReadHistoryFields(folder.path(), "W 1.hst"));
    // Position 16 counts from one, so it is offset 15. Fields too short to reach it, such as "b",
    // "OK W" and "junk", give no site. The outcome plays no part, so the NO records count too, and
    // the address recorded twice appears once in the set.
    const std::unordered_set<std::string> expected = {
        "http://a.example/", "x@y.example", "a", "c", "fake", "\"quoted"};
    EXPECT_EQ(sites, expected);
    EXPECT_FALSE(sites.count("a,b")) << "an address with a comma is never recognised";
}

TEST(History, SuccessTestLooksForTheSiteAnywhereInAnOkField) {
    struct Case {
        std::string field, site;
        bool success;
    };
    // The whole field is searched, not just the part after the date, which is why "OK" is found in
    // a bare "OK". The outcome is case-sensitive, and part of an address is enough for a match.
    const Case cases[] = {
        {"OK W 03/01/00: http://a.example/", "http://a.example/", true},
        {"OK M 03/01/00: http://a.example/", "a.example", true},
        {"NO W 03/01/00: http://a.example/", "http://a.example/", false},
        {"OK W 03/01/00: http://b.example/", "http://a.example/", false},
        {"OK W 03/03/00: a", "a,b", false},
        {"ok W 03/01/00: http://a.example/", "http://a.example/", false},
        {"OK", "OK", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsSuccessWith(c.field, c.site), c.success) << c.field << " / " << c.site;
    }
}

TEST(History, SectionsTakeTheFieldFromPosition6) {
    const TempFolder folder;
    folder.Write("W 1.hst", kFixture);
    const auto fields = ReadHistoryFields(folder.path(), "W 1.hst");
    struct Case {
        std::string prefix;
        std::vector<std::string> entries;
    };
    // Position 6 is offset 5, just past "OK W ", so entries keep their date. Unlike RecordedSites,
    // the result keeps file order and repeats. The bare "OK W" line adds no entry.
    const Case cases[] = {
        {"OK W", {"03/01/00: http://a.example/", "03/03/00: a", "03/04/00: http://a.example/"}},
        {"OK M", {"03/06/00: fake", "03/07/00: \"quoted"}},
        {"NO W", {"03/05/00: c"}},
        {"NO M", {"03/02/00: x@y.example"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SectionEntries(fields, c.prefix), c.entries) << c.prefix;
    }
    // A field of exactly five characters has nothing left after the prefix and is skipped, not
    // returned as an empty entry.
    EXPECT_EQ(SectionEntries({"OK W ", "OK W x"}, "OK W"), std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace pregonix::store
