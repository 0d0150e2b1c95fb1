// The readers that return views into a file's bytes give what the copying readers give, on the
// inputs where a view is easiest to get wrong: record and field boundaries, blanks, quotes,
// line ends, and the history's "more than 15 characters" rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "StoreTesting.h"
#include "TempFolder.h"
#include "store/FixedText.h"
#include "store/History.h"
#include "store/LineFile.h"
#include "store/SiteList.h"
#include "store/ViewSet.h"

namespace pregonix::store {
namespace {

using namespace std::string_literals;
using pregonix::testing::Hex;
using pregonix::testing::Padded;
using pregonix::testing::TempFolder;

// A view must point into the bytes it was read from, not into a copy that is gone.
bool Inside(std::string_view view, std::string_view bytes) {
    // std::less_equal gives an order for pointers into unrelated objects, where the built-in <=
    // does not promise one, and a view into some other string is just what this has to detect. An
    // empty view passes wherever it points, as it refers to no bytes.
    const std::less_equal<const char*> atOrBefore;
    return view.empty() || (atOrBefore(bytes.data(), view.data()) &&
                            atOrBefore(view.data() + view.size(), bytes.data() + bytes.size()));
}

std::vector<std::string> HexAll(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(Hex(t));
    return out;
}

// GoogleTest takes the row's name into the test's name, so names must be unique within a suite and
// free of blanks and punctuation. That is why the rows are named in run-together words.
template <typename Param>
std::string RowName(const ::testing::TestParamInfo<Param>& info) {
    return info.param.name;
}

// ---------------------------------------------------------------- site lists

struct SiteCase {
    std::string name;
    std::string bytes;
    std::vector<SiteRecord> sites;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const SiteCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Rec(std::string_view tech, std::string_view nick) {
    return Padded(tech, kSiteFieldWidth) + Padded(nick, kSiteFieldWidth);
}

class SiteViewsAgree : public ::testing::TestWithParam<SiteCase> {};

TEST_P(SiteViewsAgree, WithTheCopyingReaderInMemoryAndOnDisk) {
    const SiteCase& c = GetParam();
    // Both readers are held against the sites written in the row, not only against each other, so
    // a mistake that they share still shows.
    EXPECT_EQ(DecodeSiteList(c.bytes), c.sites);

    const auto views = SiteViews(c.bytes);
    // This has to stop the test when it fails, as the loop below uses one index for both lists.
    ASSERT_EQ(views.size(), c.sites.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Hex(views[i].tech), Hex(c.sites[i].tech));
        EXPECT_EQ(Hex(views[i].nick), Hex(c.sites[i].nick));
        // Equal text is not enough: a view into a released copy could still compare equal by
        // chance.
        EXPECT_TRUE(Inside(views[i].tech, c.bytes) && Inside(views[i].nick, c.bytes));
    }

    const TempFolder folder;
    folder.Write("web.lst", c.bytes);
    EXPECT_EQ(ReadSites(folder.path(), "web"), c.sites);
    // The views point into this string, so it needs a name and has to live at least as long as
    // they do.
    const std::string onDisk = ReadSiteListBytes(folder.path(), "web");
    EXPECT_EQ(SiteViews(onDisk).size(), c.sites.size());
}

// The record count is the size divided by 200, rounded down: 199 bytes give none, 200 + 200 + 11
// give two, and 200 + 199 give one. Blank content is no reason to skip a record, so 200 blanks are
// one site with two empty fields.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, SiteViewsAgree,
    ::testing::Values(
        SiteCase{"Empty", "", {}}, SiteCase{"OnlyAPartialRecord", std::string(199, 'x'), {}},
        SiteCase{"TwoRecordsAndATrailingPiece",
                 Rec("http://a.example/", "A") + Rec("b@c.example", "B") + "http://torn",
                 {{"http://a.example/", "A"}, {"b@c.example", "B"}}},
        SiteCase{"OneByteShortOfTheSecondRecord",
                 Rec("a", "A") + Rec("b", "B").substr(0, 199),
                 {{"a", "A"}}},
        SiteCase{"AllBlank", std::string(200, ' '), {{"", ""}}},
        SiteCase{"BlanksAroundAndInside",
                 Rec("  http://x  y  ", "   Two  Words"),
                 {{"http://x  y", "Two  Words"}}},
        // No blank between the fields: the boundary at byte 100 is all that splits them.
        SiteCase{"FullWidthFields",
                 std::string(100, 't') + std::string(100, 'n'),
                 {{std::string(100, 't'), std::string(100, 'n')}}},
        SiteCase{
            "OnlySpacesAreTrimmed", Rec("\tweb\r\n", "\0nick\t"s), {{"\tweb\r\n", "\0nick\t"s}}},
        SiteCase{
            "DegreeSignAndHighBytes", Rec("a \xB0 b", "\xFF\x80"), {{"a \xB0 b", "\xFF\x80"}}}),
    RowName<SiteCase>);

// ---------------------------------------------------------------- fields of line files

struct FieldCase {
    std::string name;
    std::string bytes;
    std::vector<std::string> fields;  // as read; a history trims each of them as well
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class FieldViewsAgree : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldViewsAgree, WithTheCopyingReaders) {
    const FieldCase& c = GetParam();
    // These fields are not trimmed further: a quoted one keeps its blanks here and loses them only
    // in the history readers below.
    EXPECT_EQ(HexAll(ReadAllFields(c.bytes)), HexAll(c.fields));

    const auto views = AllFieldViews(c.bytes);
    // The braces copy the views into strings for HexAll; the views themselves are checked on the
    // next line.
    EXPECT_EQ(HexAll({views.begin(), views.end()}), HexAll(c.fields));
    for (const auto view : views) EXPECT_TRUE(Inside(view, c.bytes));

    std::vector<std::string> trimmed;
    // Unquoted fields have already lost their outer blanks, so trimming matters for quoted ones: "
    // spaced  " becomes "spaced", and the unclosed "b,c\r\nd " loses its last blank.
    for (const auto& field : c.fields) trimmed.push_back(Trim(field));
    const auto historyViews = HistoryFieldViews(c.bytes);
    EXPECT_EQ(HexAll({historyViews.begin(), historyViews.end()}), HexAll(trimmed));
    // A trimmed view must be a shorter view of the same bytes. Trimming into a new string and
    // returning a view of that would fail here.
    for (const auto view : historyViews) EXPECT_TRUE(Inside(view, c.bytes));

    const TempFolder folder;
    folder.Write("W 1.hst", c.bytes);
    EXPECT_EQ(HexAll(ReadHistoryFields(folder.path(), "W 1.hst")), HexAll(trimmed));
    EXPECT_EQ(Hex(folder.Read("W 1.hst")), Hex(c.bytes)) << "reading never changes the file";
}

// In "a,,b,\r\nc," the fields are a, an empty one between the commas, b, an empty one before the
// line end, and c; the last comma has nothing after it and adds none. In "a\r\r\nb" the first CR
// ends "a" and the CR LF after it ends an empty line. In LongFields the comma is at byte 40, in
// the third block of 16, and the second field is one byte longer than a block.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, FieldViewsAgree,
    ::testing::Values(
        FieldCase{"Empty", "", {}},
        FieldCase{"CrLfLines",
                  "OK W 03/01/00: http://a.example/\r\nNO M 03/02/00: b@c.example\r\n",
                  {"OK W 03/01/00: http://a.example/", "NO M 03/02/00: b@c.example"}},
        FieldCase{"NoLineEndAtTheEnd", "a\r\nb", {"a", "b"}},
        FieldCase{"BlankLine", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        FieldCase{"LoneCrAndLoneLf", "a\rb\nc\r", {"a", "b", "c"}},
        FieldCase{"CrBeforeCrLf", "a\r\r\nb", {"a", "", "b"}},
        FieldCase{"LfBeforeCr", "a\n\rb", {"a", "", "b"}},
        // A comma before a line end leaves an empty field; at the very end it leaves none.
        FieldCase{"EmptyFieldsBetweenCommas", "a,,b,\r\nc,", {"a", "", "b", "", "c"}},
        FieldCase{"BlanksAroundUnquotedFields", "  OK W x  ,  y \r\n", {"OK W x", "y"}},
        FieldCase{"OnlyBlanks", "   ", {""}},
        FieldCase{"QuotedCommaAndLineBreak", "\"x,y\r\nz\",next\r\n", {"x,y\r\nz", "next"}},
        FieldCase{"QuotedFieldKeepsItsBlanks", "\"  spaced  \"\r\n", {"  spaced  "}},
        FieldCase{"EmptyQuotedField", "\"\",x", {"", "x"}},
        FieldCase{"BytesAfterTheClosingQuoteAreDropped", "\"ab\" cd,e\r\n", {"ab", "e"}},
        FieldCase{"UnclosedQuoteRunsToTheEnd", "a\r\n\"b,c\r\nd ", {"a", "b,c\r\nd "}},
        FieldCase{"QuoteInsideAnUnquotedField", "ab\"c,d", {"ab\"c", "d"}},
        FieldCase{"NulAndHighBytesAreOrdinary", "a\0\xB0\xFF b,\x80"s, {"a\0\xB0\xFF b"s, "\x80"}},
        // Longer than the 16-byte blocks the delimiter search takes at once.
        FieldCase{"LongFields",
                  std::string(40, 'x') + "," + std::string(17, 'y') + "\r\n",
                  {std::string(40, 'x'), std::string(17, 'y')}}),
    RowName<FieldCase>);

// ---------------------------------------------------------------- sites a history names

struct RecordedCase {
    std::string name;
    std::string history;
    // A set, because neither the order of the history nor repeated sites are part of the result.
    std::unordered_set<std::string> sites;
};

void PrintTo(const RecordedCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordedSiteViewsAgree : public ::testing::TestWithParam<RecordedCase> {};

TEST_P(RecordedSiteViewsAgree, WithTheCopyingReader) {
    const RecordedCase& c = GetParam();
    std::vector<std::string> fields = ReadAllFields(c.history);
    // RecordedSites counts the characters of the fields as given, so they must be trimmed first.
    // ReadHistoryFields and HistoryFieldViews below already return them trimmed.
    for (auto& field : fields) field = Trim(field);
    EXPECT_EQ(RecordedSites(fields), c.sites);

    const TempFolder folder;
    folder.Write("W 1.hst", c.history);
    EXPECT_EQ(RecordedSites(ReadHistoryFields(folder.path(), "W 1.hst")), c.sites);

    // The list of field views is a temporary and gone after this statement. The set can still be
    // used because the bytes behind the views belong to c.history, which outlives it.
    const ViewSet views = RecordedSiteViews(HistoryFieldViews(c.history));
    // Equal size together with each expected site being found makes the two sets equal; either
    // check alone would let a surplus or a missing site through.
    EXPECT_EQ(views.size(), c.sites.size());
    for (const auto& site : c.sites) EXPECT_TRUE(views.Contains(site)) << Hex(site);
}

// In "OK W 03/01/00: a" the colon is character 14, the blank 15 and the site starts at 16. What
// stands in the first 15 is not looked at, so "abcdefghijklmnop" names "p". "OK W 03/01/00: " is
// trimmed to 14 characters and names nothing. With three blanks after the colon, the first is
// character 15 and the other two belong to the site.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RecordedSiteViewsAgree,
    ::testing::Values(
        // The boundary: a site is the text from position 16, so a field needs 16 characters.
        RecordedCase{"FieldOfExactly15CharactersNamesNoSite", "OK W 03/01/00:x\r\n", {}},
        RecordedCase{"FieldOf16CharactersNamesAOneCharacterSite", "OK W 03/01/00: a\r\n", {"a"}},
        RecordedCase{"Any15CharactersNameNoSite", "abcdefghijklmno", {}},
        RecordedCase{"Any16CharactersNameTheLast", "abcdefghijklmnop", {"p"}},
        // Characters are counted after trimming.
        RecordedCase{"TrailingBlanksDoNotCount", "OK W 03/01/00:x     \r\n", {}},
        RecordedCase{"PrefixAloneNamesNoSite", "OK W 03/01/00: \r\n", {}},
        RecordedCase{"BlanksBeforeTheSiteStay", "OK W 03/01/00:   spaced  \r\n", {"  spaced"}},
        RecordedCase{"EachSiteOnce",
                     "OK W 03/01/00: a\r\nNO M 03/02/00: a\r\nOK W 03/03/00: b\r\n",
                     {"a", "b"}},
        RecordedCase{"ACommaEndsTheSite", "OK W 03/01/00: a,b\r\n", {"a"}},
        RecordedCase{
            "QuotedSiteWithCommaAndLineBreak", "\"OK W 03/01/00: x,y\r\nz\"\r\n", {"x,y\r\nz"}},
        RecordedCase{"BlankAndShortLines", "\r\n\r\nshort\r\n", {}}, RecordedCase{"Empty", "", {}}),
    RowName<RecordedCase>);

}  // namespace
}  // namespace pregonix::store
