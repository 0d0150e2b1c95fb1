// The submission overview: every version of a program at every site of a list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "ops/ProgramOperations.h"
#include "ops/SiteOperations.h"
#include "ops/SubmissionOverview.h"
#include "store/FileError.h"

namespace pregonix::testing {
namespace {

using app::CellOutcome;
using app::OverviewLists;
using app::SiteList;

// Goes through the program's own save, so the file name and record are what the overview will
// read. The status is written afterwards because it needs the saved record and the file name
// derived from it.
void AddVersion(const TempFolder& folder, const std::string& name, const std::string& version,
                bool retired) {
    app::FieldTexts texts;
    texts[app::Field::appName] = name;
    texts[app::Field::appVer] = version;
    const store::ProgramRecord saved =
        app::SaveProgram(folder.path(), store::EmptyProgramRecord(), texts);
    if (retired) {
        app::WriteProgramStatus(folder.path(), app::RecordFileOf(saved), saved, app::kRetired);
    }
}

// A version's row as letters: per version o (ok), x (failed) or . (none).
std::string CellLetters(const app::OverviewRow& row) {
    std::string letters;
    for (const app::OverviewCell& cell : row.cells) {
        // An outcome other than Ok or Failed becomes a dot, which keeps the letters in line with
        // the version columns.
        letters += cell.outcome == CellOutcome::Ok       ? 'o'
                   : cell.outcome == CellOutcome::Failed ? 'x'
                                                         : '.';
    }
    return letters;
}

// The letters come in the fixed order S, N, R, L, so the expected texts in the table must follow
// it, as in "SR" or "NL". L marks a row whose site is known only from a history.
std::string FlagLetters(const app::OverviewRow& row) {
    std::string letters;
    if (row.stale) letters += 'S';
    if (row.never) letters += 'N';
    if (row.retry) letters += 'R';
    if (!row.inList) letters += 'L';
    return letters;
}

// Returns a reference into the overview, which must outlive it. Addresses are compared exactly and
// the first match wins, so a site in other letter case needs its own row. A missing row throws,
// which fails the test with the address in the message.
const app::OverviewRow& RowOf(const app::SubmissionOverview& overview, const std::string& site) {
    for (const app::OverviewRow& row : overview.rows) {
        if (row.site == site) return row;
    }
    throw std::runtime_error("no row " + site);
}

// Three versions, 1.9, 1.10 and 2.0 (written in another order, so the version order is the
// overview's own), and a web list of two sites.
struct FlagCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* retired;                 // per version in version order: r retired, - active
    // An empty text means that no history file is written for that version. Two records in one
    // history are joined by CR LF inside the text; the test adds the last line end.
    std::vector<std::string> histories;  // per version in version order, lines without CR LF
    // The address whose row is checked, which need not be in the list.
    const char* site;
    const char* cells;
    const char* flags;
    // The version text of the latest column with a success, compared through the index the row
    // holds.
    const char* newestSuccess;  // "" for none
};

const char* const kA = "http://a.example/";

// The rows pin down the flags. S: the newest success is older than the newest active version. N:
// no cell is ok. R: the newest active version's cell failed. With "--r" the version to compare
// with is 1.10, so a success there or in the retired 2.0 is not stale. Within one history the last
// line for a site decides, which is why a success followed by a failure gives "x" and also N.
const FlagCase kFlagCases[] = {
    {"SucceededByTheNewest",
     "---",
     {"OK W 01/02/24: http://a.example/", "", "OK W 03/04/25: http://a.example/"},
     kA,
     "o.o",
     "",
     "2.0"},
    {"StaleWhereOnlyAnOlderSucceeded",
     "---",
     {"OK W 01/02/24: http://a.example/", "", ""},
     kA,
     "o..",
     "S",
     "1.9"},
    {"StaleAndRetryWhenTheNewestFailed",
     "---",
     {"OK W 01/02/24: http://a.example/", "", "NO W 01/02/25: http://a.example/"},
     kA,
     "o.x",
     "SR",
     "1.9"},
    {"NeverAndRetry",
     "---",
     {"NO W 01/02/24: http://a.example/", "", "NO W 01/02/25: http://a.example/"},
     kA,
     "x.x",
     "NR",
     ""},
    {"NeverWithoutAnyOutcome", "---", {"", "", ""}, kA, "...", "N", ""},
    {"FailureOfAnOlderVersionIsNoRetry",
     "---",
     {"", "NO W 01/02/24: http://a.example/", ""},
     kA,
     ".x.",
     "N",
     ""},
    {"RetiredNewestIsNotTheOneToCompare",
     "--r",
     {"", "OK W 01/02/24: http://a.example/", ""},
     kA,
     ".o.",
     "",
     "1.10"},
    {"RetiredNewestSuccessIsNotStale",
     "--r",
     {"", "", "OK W 01/02/24: http://a.example/"},
     kA,
     "..o",
     "",
     "2.0"},
    {"RetiredNewestOverOlderSuccess",
     "-rr",
     {"OK W 01/02/24: http://a.example/", "", ""},
     kA,
     "o..",
     "",
     "1.9"},
    {"EveryVersionRetired",
     "rrr",
     {"OK W 01/02/24: http://a.example/", "", ""},
     kA,
     "o..",
     "",
     "1.9"},
    {"RecordedTwiceTheLastCounts",
     "---",
     {"", "", "NO W 01/02/24: http://a.example/\r\nOK W 01/03/24: http://a.example/"},
     kA,
     "..o",
     "",
     "2.0"},
    {"FailureAfterASuccess",
     "---",
     {"", "", "OK W 01/02/24: http://a.example/\r\nNO W 01/03/24: http://a.example/"},
     kA,
     "..x",
     "NR",
     ""},
    {"TrailingBlanksMatch",
     "---",
     {"", "", "OK W 01/02/24: http://a.example/   "},
     kA,
     "..o",
     "",
     "2.0"},
    {"OtherLetterCaseIsAnotherSite",
     "---",
     {"", "", "OK W 01/02/24: HTTP://A.EXAMPLE/"},
     kA,
     "...",
     "N",
     ""},
    {"OtherLetterCaseRow",
     "---",
     {"", "", "OK W 01/02/24: HTTP://A.EXAMPLE/"},
     "HTTP://A.EXAMPLE/",
     "..o",
     "L",
     "2.0"},
    {"NamesNoListSite",
     "---",
     {"NO W 01/02/24: http://gone.example/", "", ""},
     "http://gone.example/",
     "x..",
     "NL",
     ""},
    {"MailLineIsNotTheWebSite",
     "---",
     {"", "", "OK M 01/02/24: http://a.example/"},
     kA,
     "...",
     "N",
     ""},
};

class OverviewFlags : public ::testing::TestWithParam<FlagCase> {};

// Builds the three versions, the list and the histories of one table row, computes the overview
// and compares a single row of it. Working from real files covers reading and matching as well as
// the flags.
TEST_P(OverviewFlags, DerivedFromTheCells) {
    const FlagCase& test = GetParam();
    const TempFolder folder;
    const char* const versions[] = {"1.9", "1.10", "2.0"};
    // Saved as 2.0, 1.9, 1.10. Sorting as plain text would put 1.10 before 1.9 and swap the first
    // two cells.
    for (const int v : {2, 0, 1}) AddVersion(folder, "Widget", versions[v], test.retired[v] == 'r');
    app::AddSite(folder.path(), SiteList::Web, {kA, "A"});
    // A second listed site without any record, so the overview has more than the row under test.
    app::AddSite(folder.path(), SiteList::Web, {"http://b.example/", "B"});
    for (int v = 0; v < 3; ++v) {
        const std::string& lines = test.histories[static_cast<std::size_t>(v)];
        if (!lines.empty())
            folder.Write("Widget " + std::string(versions[v]) + ".hst", lines + "\r\n");
    }
    const app::SubmissionOverview overview =
        app::ComputeOverview(folder.path(), "Widget", OverviewLists::Web);
    ASSERT_EQ(overview.versions.size(), 3u);
    const app::OverviewRow& row = RowOf(overview, test.site);
    EXPECT_EQ(CellLetters(row), test.cells);
    EXPECT_EQ(FlagLetters(row), test.flags);
    // newestSuccess is an optional index into versions and must be tested before it is used;
    // without a success the expected text is empty.
    EXPECT_EQ(row.newestSuccess ? overview.versions[*row.newestSuccess].version : "",
              test.newestSuccess);
}

// Names each case after its table entry instead of its index, so a failure report tells which rule
// broke.
INSTANTIATE_TEST_SUITE_P(Cases, OverviewFlags, ::testing::ValuesIn(kFlagCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows, the columns, the dates and the counts of one overview of both lists.
TEST(SubmissionOverview, RowsColumnsDatesAndCounts) {
    const TempFolder folder;
    AddVersion(folder, "Widget", "1.10", false);
    AddVersion(folder, "Widget", "1.9", true);
    AddVersion(folder, "Widget Pro", "1.0", false);  // another program: not a column
    app::AddSite(folder.path(), SiteList::Web, {"http://b.example/", "B"});
    app::AddSite(folder.path(), SiteList::Web, {kA, "A"});
    // The address is listed twice but must give a single row, with the name of the first entry.
    app::AddSite(folder.path(), SiteList::Web, {"http://b.example/", "B again"});
    app::AddSite(folder.path(), SiteList::Mail, {"news@list.example", "News"});
    folder.Write("Widget 1.9.hst",
                 "OK W 12/31/99: http://a.example/\r\nOK M 02/29/00: news@list.example\r\n"
                 "NO W 01/05/79: http://old.example/\r\n");
    // The empty second line must be passed over rather than refused as damaged.
    folder.Write("Widget 1.10.hst", "NO W 07/08/24: http://b.example/\r\n\r\n");
    folder.Write("Widget Pro 1.0.hst", "OK W 07/08/24: http://b.example/\r\n");

    // The name is given in small letters and with blanks around it. It still finds the Widget
    // versions, and the overview keeps it trimmed but in the letters as given.
    const app::SubmissionOverview overview =
        app::ComputeOverview(folder.path(), "  widget ", OverviewLists::Both);
    EXPECT_EQ(overview.program, "widget");
    ASSERT_EQ(overview.versions.size(), 2u);
    EXPECT_EQ(overview.versions[0].version, "1.9");
    EXPECT_TRUE(overview.versions[0].retired);
    EXPECT_EQ(overview.versions[1].version, "1.10");
    // An index into versions, not a version number: 1 is 1.10, the only version not retired.
    EXPECT_EQ(overview.newestActive, 1u);

    std::vector<std::string> sites;
    for (const app::OverviewRow& row : overview.rows) {
        sites.push_back(std::string(app::SiteListWord(row.list)) + " " + row.site + " " + row.name);
    }
    // Listed sites keep the order of their list, so b comes before a, with web before mail. The
    // site found only in a history comes last and has no name.
    EXPECT_EQ(sites, (std::vector<std::string>{"web http://b.example/ B", "web http://a.example/ A",
                                               "mail news@list.example News",
                                               "web http://old.example/ "}));
    // Two-digit years as the distribution record reads them.
    EXPECT_EQ(RowOf(overview, kA).cells[0].date, (store::Date{1999, 12, 31}));
    EXPECT_EQ(RowOf(overview, "news@list.example").cells[0].date, (store::Date{2000, 2, 29}));
    EXPECT_EQ(RowOf(overview, "http://old.example/").cells[0].date, (store::Date{2079, 1, 5}));
    // Version 1.10 has no line for this site, so the cell has no date.
    EXPECT_FALSE(RowOf(overview, kA).cells[1].date);

    // Against the list's three sites only: the site no longer listed is not counted.
    EXPECT_EQ(overview.versions[0].done, 2u);
    EXPECT_EQ(overview.versions[0].failed, 0u);
    EXPECT_EQ(overview.versions[0].notYet, 1u);
    // Version 1.10 only has the failure at b.example, so the other two sites are not yet done.
    EXPECT_EQ(overview.versions[1].done, 0u);
    EXPECT_EQ(overview.versions[1].failed, 1u);
    EXPECT_EQ(overview.versions[1].notYet, 2u);
}

// Widget Pro begins with the asked name but is another program, so it must not supply a column.
TEST(SubmissionOverview, NoVersionIsAnEmptyOverview) {
    const TempFolder folder;
    AddVersion(folder, "Widget Pro", "1.0", false);
    const app::SubmissionOverview overview =
        app::ComputeOverview(folder.path(), "Widget", OverviewLists::Web);
    EXPECT_TRUE(overview.versions.empty());
    EXPECT_TRUE(overview.rows.empty());
}

// The damaged lines have, in turn, a month 13, a date of another shape, an unknown outcome word,
// an unknown venue letter and no address. A sound first line precedes each, so the error must
// count lines instead of always naming the first.
TEST(SubmissionOverview, DamagedHistoryLineIsRefusedNamingFileAndLine) {
    for (const std::string damaged :
         {"OK W 13/01/24: http://a.example/", "OK W 1/2/2024: http://a.example/",
          "MAYBE W 01/02/24: http://a.example/", "OK X 01/02/24: http://a.example/",
          "OK W 01/02/24"}) {
        SCOPED_TRACE(damaged);
        const TempFolder folder;
        AddVersion(folder, "Widget", "1.0", false);
        folder.Write("Widget 1.0.hst", "OK W 01/02/24: http://a.example/\r\n" + damaged + "\r\n");
        try {
            app::ComputeOverview(folder.path(), "Widget", OverviewLists::Web);
            // Reached only if no exception was thrown; without it a damaged history that is
            // accepted would pass the test.
            ADD_FAILURE() << "not refused";
        } catch (const store::ContentError& error) {
            EXPECT_EQ(error.file(), "Widget 1.0.hst");
            // The blank after the 2 keeps a number such as 21 from matching.
            EXPECT_NE(error.reason().find("line 2 "), std::string::npos) << error.reason();
        }
    }
}

TEST(VersionOrder, Natural) {
    // Digits are compared as numbers, so 1.9 comes before 1.10 and 2.0b2 before 10.0. A text that
    // is the beginning of another comes first, as with 1 and 1.0. Letter case is ignored at first,
    // so 1.10B2 precedes 1.10b10 because 2 is less than 10.
    const std::vector<std::string> ordered = {"0.9",  "1",     "1.0",    "1.2",     "1.9",
                                              "1.10", "1.10a", "1.10B2", "1.10b10", "2.0",
                                              "2.0b", "2.0b2", "10.0"};
    // Stops one short of the end because each step looks at a pair of neighbours. Both directions
    // are checked, so the comparison must change its sign when the arguments are swapped.
    for (std::size_t i = 0; i + 1 < ordered.size(); ++i) {
        SCOPED_TRACE(ordered[i] + " < " + ordered[i + 1]);
        EXPECT_TRUE(app::CompareVersions(ordered[i], ordered[i + 1]) < 0);
        EXPECT_TRUE(app::CompareVersions(ordered[i + 1], ordered[i]) > 0);
    }
    // Equal as numbers and words, still a total order by the bytes.
    EXPECT_TRUE(app::CompareVersions("1.01", "1.1") != 0);
    // Only identical texts may compare equal; two different versions that tied would have no fixed
    // order among the columns.
    EXPECT_TRUE(app::CompareVersions("2.0B", "2.0b") != 0);
    EXPECT_TRUE(app::CompareVersions("2.0b", "2.0b") == 0);
}

}  // namespace
}  // namespace pregonix::testing
