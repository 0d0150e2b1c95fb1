/*
 * Checks the composers that turn a program's fields into announcement text. Each row of the layout
 * table is run against its golden text; the other tests call the own, new-releases and
 * upload-archive composers directly, mostly after changing a few fields in a copy of the fixture.
 * SplitLines takes the result apart and the checks go by 0-based line index, so a value with line
 * breaks moves the indices after it. JoinLines builds the expected text where a whole announcement
 * is compared. The tests share no changing state, so they may run in any order.
 */
#include "compose/Announcements.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "AnnouncementFixture.h"
#include "compose/AnnouncementLayouts.h"

namespace pregonix::compose {
namespace {

using testing::AnnouncementFixture;
using testing::GoldenAnnouncement;
using testing::JoinLines;
using testing::kUploadHeadline;
using testing::SplitLines;

constexpr std::string_view kNewReleases = testing::kBuiltSites.newReleases;
constexpr std::string_view kUploadArchive = testing::kBuiltSites.uploadArchive;

// ---------------------------------------------------------------------------------------------
// Golden texts

// Every row of the layout table composes its golden text, through the row's own composer.
class LayoutGolden : public ::testing::TestWithParam<LayoutRow> {};

TEST_P(LayoutGolden, ComposesTheGoldenText) {
    const LayoutRow& row = GetParam();
    // A row without a composer has to stop here: the call below would go through a null pointer
    // and end the whole test program instead of failing one test.
    ASSERT_NE(row.compose, nullptr) << "every row names its composer";
    EXPECT_EQ(row.compose(AnnouncementFixture(), testing::kBuiltSites),
              GoldenAnnouncement(row.layout));
}

INSTANTIATE_TEST_SUITE_P(EveryLayout, LayoutGolden, ::testing::ValuesIn(kAnnouncementLayouts),
                         [](const ::testing::TestParamInfo<LayoutRow>& info) {
                             std::string name;
                             // gtest takes only letters, digits and underscores in a test name, so
                             // the hyphens are dropped. Two words that differ only in hyphens
                             // would give the same name and be rejected.
                             for (const char c : info.param.word) {
                                 if (c != '-') name += c;
                             }
                             return name;
                         });

TEST(LayoutTable, WordsNameTheirRowsAndNothingElse) {
    for (const LayoutRow& row : kAnnouncementLayouts) {
        EXPECT_EQ(LayoutOfWord(row.word), row.layout) << row.word;
        // Compares addresses, not contents: RowOf must return the table's own entry. Two rows with
        // the same layout could not both pass, so this also keeps layouts unique.
        EXPECT_EQ(&RowOf(row.layout), &row);
    }
    EXPECT_EQ(LayoutWords().size(), kAnnouncementLayouts.size());
    EXPECT_EQ(LayoutOfWord(""), std::nullopt);
    EXPECT_EQ(LayoutOfWord("Own"), std::nullopt);
}

TEST(UploadArchiveFormat, FixedLinesHaveTheirExactLengths) {
    EXPECT_EQ(kUploadHeadline.size(), 342u);
    EXPECT_EQ(kUploadRuler.size(), 62u);
    const auto lines = SplitLines(
        ComposeUploadArchiveFormat(AnnouncementFixture(), {.uploadArchive = kUploadArchive}));
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0].size(), 342u);
    EXPECT_EQ(lines[4].size(), 56u);  // the path reminder keeps its closing blank
    EXPECT_TRUE(lines[4].ends_with("!!!! "));
    EXPECT_EQ(lines[6].size(), 62u);
}

// ---------------------------------------------------------------------------------------------
// Empty fields: every label stays, no line is dropped, nothing is invented.

TEST(EmptyFields, EveryFormatKeepsAllItsLines) {
    const AnnouncementFields empty;

    // Labels and values are joined with nothing between them, which is why the size line shrinks
    // to "Size:kb". The headline's own blanks stay around the missing name, leaving two before
    // "v.".
    EXPECT_EQ(ComposeOwnFormat(empty, {}), JoinLines({" is pleased to announce the release of  v.",
                                                      "",
                                                      "",
                                                      "Company Name:",
                                                      "Address 1:",
                                                      "Address 2:",
                                                      "Phone:",
                                                      "Fax:",
                                                      "Company's URL:",
                                                      "Contact Person:",
                                                      "Contact EMail:",
                                                      "",
                                                      "",
                                                      "Program Name:",
                                                      "",
                                                      "Version:",
                                                      "",
                                                      "Type:",
                                                      "",
                                                      "Release Date:",
                                                      "",
                                                      "Size:kb",
                                                      "",
                                                      "Cost:",
                                                      "",
                                                      "Suggested Category:",
                                                      "",
                                                      "45 Byte Description:",
                                                      "",
                                                      "80 Byte Description:",
                                                      "",
                                                      "250 Byte Description:",
                                                      "",
                                                      "450 Byte Description:",
                                                      "",
                                                      "2000 Byte Description:",
                                                      "",
                                                      "Primary Download URL:",
                                                      "",
                                                      "Secondary Download URL:",
                                                      "",
                                                      "Screen Shot URL:",
                                                      "",
                                                      "Supported Platform(s):",
                                                      "",
                                                      "System Requirements:",
                                                      "",
                                                      "PAD XML URL:",
                                                      "",
                                                      "PAD HTML URL:"}));

    // The heading line keeps all its separators with five empty values, and the changes line keeps
    // the blanks around the missing site name, hence three before the hyphen.
    EXPECT_EQ(ComposeNewReleasesFormat(empty, {.newReleases = ""}),
              JoinLines({"....................................................",
                         "Program Name - Supported Platforms - Type - Category:", " v. -  -  - ",
                         "", "Company/Author: ", "EMail: ", "Price: ", "Download file size:  kb",
                         "Installed Size: THIS IS FILES IN INSTALLATION DIR (ONLY). FILL THIS "
                         "IN!!!!!!!!!!!",
                         "Program Homepage/Download url: ", "", "", "Description", "", "",
                         "Changes: New to   -  FILL THIS IN IF DIFFERENT!!!!!!!!",
                         "...................................................."}));

    // The file name field is padded to 16 columns even when the name is empty. The colon and blank
    // that join name and description are then trimmed as one text, so a colon in column 17 is all
    // that is left.
    EXPECT_EQ(ComposeUploadArchiveFormat(empty, {.uploadArchive = ""}),
              JoinLines({kUploadHeadline,
                         "",
                         "I have uploaded to :",
                         "",
                         "/pub/simtelnet/win95/inet/ FILL IN THE CORRECT PATH!!!! ",
                         "                :",
                         "12345678.123____123456789.123456789.123456789.123456789.123456",
                         "",
                         "",
                         "",
                         "Special requirements: ",
                         "",
                         "Changes: FILL THIS IN OR DELETE LINE IF NOT APPLICABLE!!!!!!",
                         "",
                         " has replaced ",
                         "",
                         ". Uploaded by the author.",
                         "",
                         ", ",
                         "",
                         ""}));
}

TEST(OwnFormat, EmptyCompanyLeavesBareLabelsAndHeadlineStartsWithBlank) {
    AnnouncementFields f = AnnouncementFixture();
    f.CoName = f.CoAdd1 = f.CoAdd2 = f.CoPhone = f.CoFax = f.CoURL = f.CoContact = f.CoEmail = "";
    const auto lines = SplitLines(ComposeOwnFormat(f, {}));
    ASSERT_GE(lines.size(), 11u);
    EXPECT_EQ(lines[0], " is pleased to announce the release of Clip v.2.1");
    const std::vector<std::string> labels = {
        "Company Name:", "Address 1:",     "Address 2:",      "Phone:",
        "Fax:",          "Company's URL:", "Contact Person:", "Contact EMail:"};
    // The company block takes indices 3 to 10, after the headline and two more lines; comparing
    // them as one range also checks the order.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 11), labels);
}

// ---------------------------------------------------------------------------------------------
// Multi-line descriptions go in with their line breaks and push every later line down.

TEST(MultiLineDescriptions, PushLaterLinesDownUnchanged) {
    // One description field in one format. The pointer to member lets a single loop set whichever
    // field the case names, and label is empty where the description starts a line of its own.
    struct Case {
        const char* name;
        std::function<std::string(const AnnouncementFields&)> compose;
        std::string AnnouncementFields::*field;
        std::size_t firstLine;  // 0-based index of the line holding the field's first line
        std::string_view label;
    };
    // In the own format Program Name stands at index 13 and each further label two lines lower, so
    // the tenth label, for 250 bytes, is at 13 + 2 * 9 = 31 and the one for 450 bytes at 33.
    const std::vector<Case> cases = {
        {"own 250", [](const auto& f) { return ComposeOwnFormat(f, {}); },
         &AnnouncementFields::app250, 31, "250 Byte Description:"},
        {"own 450", [](const auto& f) { return ComposeOwnFormat(f, {}); },
         &AnnouncementFields::app450, 33, "450 Byte Description:"},
        {"new releases 450",
         [](const auto& f) { return ComposeNewReleasesFormat(f, {.newReleases = kNewReleases}); },
         &AnnouncementFields::app450, 13, ""},
        {"upload 450",
         [](const auto& f) {
             return ComposeUploadArchiveFormat(f, {.uploadArchive = kUploadArchive});
         },
         &AnnouncementFields::app450, 8, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnouncementFields single = AnnouncementFixture();
        // Both descriptions are set to one line first. The own format holds both, and a 250-byte
        // text of several lines would push the 450-byte one away from index 33.
        single.app250 = "one";
        single.app450 = "one";
        AnnouncementFields triple = single;
        triple.*c.field = "one\r\ntwo\r\nthree";

        const auto a = SplitLines(c.compose(single));
        const auto b = SplitLines(c.compose(triple));
        ASSERT_EQ(b.size(), a.size() + 2);
        EXPECT_EQ(b[c.firstLine], std::string(c.label) + "one");
        EXPECT_EQ(b[c.firstLine + 1], "two");
        EXPECT_EQ(b[c.firstLine + 2], "three");
        // Everything before is unchanged, everything after is the same text two lines lower.
        EXPECT_EQ(std::vector(a.begin(), a.begin() + c.firstLine + 1),
                  std::vector(b.begin(), b.begin() + c.firstLine + 1));
        // For the 250-byte case this pairs a[32] with b[34]: the tail of the longer text starts
        // past its three lines, the other past its one.
        EXPECT_EQ(std::vector(a.begin() + c.firstLine + 1, a.end()),
                  std::vector(b.begin() + c.firstLine + 3, b.end()));
    }
}

// ---------------------------------------------------------------------------------------------
// Own format details

TEST(OwnFormat, OnlyTheTwoEmptyLinesAfterTheCompanyBlockFollowEachOther) {
    AnnouncementFields f = AnnouncementFixture();
    // One-line texts make the count exact: 13 lines up to the end of the company block, then 19
    // labelled lines with 18 empty ones between them, 50 in all.
    f.app250 = "single 250";
    f.app450 = "single 450";
    f.app2000 = "single 2000";
    const std::string text = ComposeOwnFormat(f, {});
    const auto lines = SplitLines(text);
    ASSERT_EQ(lines.size(), 50u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i - 1].empty() && lines[i].empty()) {
            // i is the 0-based index of the second empty line and so also the 1-based number of
            // the first, which is why the message prints i and i + 1.
            EXPECT_EQ(i, 12u) << "two empty lines at lines " << i << " and " << i + 1;
        }
    }
    // The loop would pass if no two empty lines met at all; these two checks demand the pair.
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[12], "");
    // The text ends with its last line's value and no line break after it, so anything appended to
    // it has to bring its own.
    EXPECT_FALSE(text.ends_with("\r\n"));
}

TEST(OwnFormat, ValuesGoInUntrimmed) {
    AnnouncementFields f = AnnouncementFixture();
    f.appName = "  Clip ";
    f.appKB = " 512 ";
    f.CoPhone = "\t555-0100 ";
    const auto lines = SplitLines(ComposeOwnFormat(f, {}));
    // Three blanks before Clip: one belongs to the sentence and two to the value. After it, one
    // from each, which makes two.
    EXPECT_EQ(lines[0], "Acme Software is pleased to announce the release of   Clip  v.2.1");
    EXPECT_EQ(lines[6], "Phone:\t555-0100 ");
    EXPECT_EQ(lines[13], "Program Name:  Clip ");
    EXPECT_EQ(lines[21], "Size: 512 kb");
}

// ---------------------------------------------------------------------------------------------
// New-releases format details

TEST(NewReleasesFormat, HeadingLineJoinsEveryValueInOrder) {
    struct Case {
        std::string name, ver, platform, status, category, expected;
    };
    // An empty value takes nothing but itself away: with platform, status and category empty, the
    // three separators remain next to each other. The last case shows the blanks of a value added
    // to those of the separator.
    const std::vector<Case> cases = {
        {"Clip", "2.1", "Win 95-98", "Shareware", "Utilities",
         "Clip v.2.1 - Win 95-98 - Shareware - Utilities"},
        {"Clip", "", "Win 95-98", "Shareware", "Utilities",
         "Clip v. - Win 95-98 - Shareware - Utilities"},
        {"Clip", "2.1", "", "", "", "Clip v.2.1 -  -  - "},
        {" Clip ", " 2.1 ", " Win ", "Freeware ", " Games",
         " Clip  v. 2.1  -  Win  - Freeware  -  Games"},
    };
    for (const Case& c : cases) {
        AnnouncementFields f = AnnouncementFixture();
        f.appName = c.name;
        f.appVer = c.ver;
        f.appPlatform = c.platform;
        f.appStatus = c.status;
        f.appCategory = c.category;
        EXPECT_EQ(SplitLines(ComposeNewReleasesFormat(f, {.newReleases = kNewReleases}))[2],
                  c.expected);
    }
}

TEST(NewReleasesFormat, EmptyInformationPageLeavesTwoEmptyLinesAfterHomepageLabel) {
    AnnouncementFields f = AnnouncementFixture();
    f.appInfoHTML = "";
    const auto lines = SplitLines(ComposeNewReleasesFormat(f, {.newReleases = kNewReleases}));
    ASSERT_GE(lines.size(), 13u);
    EXPECT_EQ(lines[9], "Program Homepage/Download url: ");
    // The page's line is kept when the page is empty, so Description stays at index 12 and nothing
    // below it moves up.
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[12], "Description");
}

TEST(NewReleasesFormat, SiteNameStandsInTheChangesLine) {
    const auto lines =
        SplitLines(ComposeNewReleasesFormat(AnnouncementFixture(), {.newReleases = "Other Site"}));
    // Counted from the end, since the description above can take several lines; the dotted line
    // closes the text, and the changes line is the one before it.
    EXPECT_EQ(lines[lines.size() - 2],
              "Changes: New to Other Site  -  FILL THIS IN IF DIFFERENT!!!!!!!!");
}

// ---------------------------------------------------------------------------------------------
// Upload-archive file line: name field in columns 1 to 16, description from column 17

TEST(UploadArchiveFormat, FileLineAndReplacedLine) {
    // line6 and line15 are 1-based numbers in a text whose fields take one line each, so they
    // belong to indices 5 and 14. The fixture's longer text moves the second to 16, where it is
    // checked.
    struct Case {
        const char* what;
        std::string fileName, appName, app45;
        std::string line6, line15;
    };
    // Name and description follow separate rules. The file name is trimmed, then padded to 16
    // columns, but not cut. App name, colon, blank and the 45-byte text are joined first, then
    // trimmed as one, then cut to 46 characters. With Clip that leaves 6 for the name part and 40
    // for the text, so the file line is 16 + 46 = 62 wide. A 20-character file name makes it 66,
    // as its excess is not taken from the description.
    const std::vector<Case> cases = {
        {"10-character name padded with 6 blanks", "CLIP21.ZIP", "Clip", "Clips things",
         "CLIP21.ZIP      Clip: Clips things", "CLIP21.ZIP has replaced CLIP20.ZIP"},
        {"blanks around the name are trimmed first", "  CLIP21.ZIP   ", "Clip", "Clips things",
         "CLIP21.ZIP      Clip: Clips things", "CLIP21.ZIP has replaced CLIP20.ZIP"},
        {"15-character name gets one blank", "CLIPBOARD21.ZIP", "Clip", "Clips things",
         "CLIPBOARD21.ZIP Clip: Clips things", "CLIPBOARD21.ZIP has replaced CLIP20.ZIP"},
        {"16-character name touches the description", "CLIPBOARD-21.ZIP", "Clip", "Clips things",
         "CLIPBOARD-21.ZIPClip: Clips things", "CLIPBOARD-21.ZIP has replaced CLIP20.ZIP"},
        // Kept whole: a cut name would name a file the archive does not have.
        {"20-character name kept whole", "CLIPBOARD-KEEP21.ZIP", "Clip", "Clips things",
         "CLIPBOARD-KEEP21.ZIPClip: Clips things", "CLIPBOARD-KEEP21.ZIP has replaced CLIP20.ZIP"},
        {"description cut at 46 gives a 62-character line", "CLIP21.ZIP", "Clip",
         "Keeps every clipboard text for pasting again later",
         "CLIP21.ZIP      Clip: Keeps every clipboard text for pasting a",
         "CLIP21.ZIP has replaced CLIP20.ZIP"},
        {"description of exactly 46 is not cut", "CLIP21.ZIP", "Clip",
         "Keeps every text you copy ready to paste",
         "CLIP21.ZIP      Clip: Keeps every text you copy ready to paste",
         "CLIP21.ZIP has replaced CLIP20.ZIP"},
        {"20-character name with a cut description", "CLIPBOARD-KEEP21.ZIP", "Clip",
         "Keeps every clipboard text for pasting again later",
         "CLIPBOARD-KEEP21.ZIPClip: Keeps every clipboard text for pasting a",
         "CLIPBOARD-KEEP21.ZIP has replaced CLIP20.ZIP"},
        {"cut counts after trimming", "CLIP21.ZIP", "   Clip",
         "Keeps every clipboard text for pasting again later",
         "CLIP21.ZIP      Clip: Keeps every clipboard text for pasting a",
         "CLIP21.ZIP has replaced CLIP20.ZIP"},
        {"blanks before the colon stay, outer blanks go", "CLIP21.ZIP", "  Clip  ",
         "Clips things   ", "CLIP21.ZIP      Clip  : Clips things",
         "CLIP21.ZIP has replaced CLIP20.ZIP"},
        {"only blanks are trimmed, not tabs", "\tCLIP21.ZIP", "Clip\t", "Clips things\t",
         "\tCLIP21.ZIP     Clip\t: Clips things\t", "\tCLIP21.ZIP has replaced CLIP20.ZIP"},
        {"empty name and description give a lone colon", "", "", "", "                :",
         " has replaced CLIP20.ZIP"},
        {"name of blanks only is empty", "      ", "Clip", "",
         "                Clip:", " has replaced CLIP20.ZIP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnnouncementFields f = AnnouncementFixture();
        f.appFileName = c.fileName;
        f.appName = c.appName;
        f.app45 = c.app45;
        const auto lines =
            SplitLines(ComposeUploadArchiveFormat(f, {.uploadArchive = kUploadArchive}));
        // Two more lines than the 21 of a text with one-line fields, because the fixture brings a
        // longer one. A change to that fixture text changes this count and the index of the
        // replaced line.
        ASSERT_EQ(lines.size(), 23u);
        EXPECT_EQ(lines[5], c.line6);
        EXPECT_EQ(lines[6], kUploadRuler);
        EXPECT_EQ(lines[16], c.line15);
    }
}

TEST(UploadArchiveFormat, OnlyFileNameAndDescriptionAreTrimmed) {
    AnnouncementFields f = AnnouncementFixture();
    f.appOldFile = " CLIP20.ZIP ";
    f.appSysReq = " none ";
    f.appStatus = " Freeware ";
    f.CoContact = " Jane ";
    f.CoName = " Acme ";
    f.CoEmail = " jane@acme.example ";
    f.CoURL = " http://www.acme.example ";
    f.app450 = "  indented 450  ";
    const auto lines = SplitLines(ComposeUploadArchiveFormat(f, {.uploadArchive = " Simtel.Net "}));
    // All values are one line here, which brings the text down to 21 lines and the replaced line
    // to index 14.
    ASSERT_EQ(lines.size(), 21u);
    EXPECT_EQ(lines[2], "I have uploaded to  Simtel.Net :");
    EXPECT_EQ(lines[8], "  indented 450  ");
    EXPECT_EQ(lines[10], "Special requirements:  none ");
    EXPECT_EQ(lines[14], "CLIP21.ZIP has replaced  CLIP20.ZIP ");
    EXPECT_EQ(lines[16], " Freeware . Uploaded by the author.");
    // The comma and blank between contact and company are the format's own; the blanks of the
    // values are added to them, giving two before Acme.
    EXPECT_EQ(lines[18], " Jane ,  Acme ");
    EXPECT_EQ(lines[19], " jane@acme.example ");
    EXPECT_EQ(lines[20], " http://www.acme.example ");
}

TEST(UploadArchiveFormat, BytesAbove127CountAsOneColumnEach) {
    AnnouncementFields f = AnnouncementFixture();
    f.appFileName = "CAF\xC9.ZIP";
    f.appName = "Caf\xE9";
    // More than fits: the joined text starts with 6 bytes, the four of the name plus colon and
    // blank, so 40 of these 50 stay within the 46. The file name has 8 bytes and gets 8 blanks.
    f.app45 = std::string(50, '\xE9');
    const auto lines = SplitLines(ComposeUploadArchiveFormat(f, {.uploadArchive = kUploadArchive}));
    EXPECT_EQ(lines[5], "CAF\xC9.ZIP        Caf\xE9: " + std::string(40, '\xE9'));
    // The fields hold one byte per character. Were they UTF-8, the accented letters would count
    // twice, and both the padding and the cut would fall in other places.
    EXPECT_EQ(lines[5].size(), 62u);
}

}  // namespace
}  // namespace pregonix::compose
