// The window-free operations, called as the command line calls them: plain values in, results
// or a file error out, no window anywhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnnouncementFixture.h"
#include "DistributionRecordFixture.h"
#include "TempFolder.h"
#include "ops/AnnouncementOperations.h"
#include "ops/BuildSettings.h"
#include "ops/CompanyOperations.h"
#include "ops/HistoryOperations.h"
#include "ops/NotesOperations.h"
#include "ops/ProgramOperations.h"
#include "ops/SiteOperations.h"
#include "store/FileError.h"
#include "store/LegacyProgramRecord.h"

namespace pregonix::app {
namespace {

using store::SiteRecord;
using testing::TempFolder;

// Appears in history lines as 03/01/00: month, day and two-digit year, with leading zeros.
const store::Date kFirstOfMarch{2000, 3, 1};

// The reason of the file error `work` throws, or "" when it throws none.
template <typename Work>
std::string Refusal(Work work) {
    // Only FileError is turned into text. Any other exception passes through and fails the test,
    // so an unexpected kind of error cannot be taken for a refusal.
    try {
        work();
    } catch (const store::FileError& error) {
        return error.reason();
    }
    return "";
}

// Starts from the initial texts of all fields, so a test sets only what it is about and the rest
// keep their starting values.
FieldTexts Program(const std::string& name, const std::string& version) {
    FieldTexts texts = InitialFieldTexts();
    texts[Field::appName] = name;
    texts[Field::appVer] = version;
    return texts;
}

// A list file is its encoded records one after another, with no header or separator. The expected
// bytes come from the store's own encoder, so these tests check which records are there and in
// what order, not the layout of a record.
std::string SiteListBytes(const std::vector<SiteRecord>& sites) {
    std::string bytes;
    for (const SiteRecord& site : sites) bytes += store::EncodeSiteRecord(site);
    return bytes;
}

TEST(ProgramOperations, FilesAreListedLetterCaseIgnoredThenByBytes) {
    const TempFolder folder;
    // Written out of order on purpose, with x.txt as a file that must not be listed. Upper-casing
    // decides the place of the accented name: 'A' (0x41) sorts before '_' (0x5F), while 'a' (0x61)
    // would sort after it and put "c_1" first.
    std::vector<std::string> names = {"b_1._PI", "A_2._pi", "caf\xE9_1._PI",
                                      "c_1._Pi", "a_1._PI", "x.txt"};
    // Upper-cased, "CAF" sorts before "C_1".
    std::vector<std::string> listed = {"a_1._PI", "A_2._pi", "b_1._PI", "caf\xE9_1._PI", "c_1._Pi"};
#ifndef _WIN32
    // Names equal but for letter case go by bytes. Windows' file system ignores letter case, so
    // there the two would be one file.
    names.push_back("A_1._PI");
    // 'A' (0x41) is less than 'a' (0x61), so the upper-case name comes first of the two.
    listed.insert(listed.begin(), "A_1._PI");
#endif
    for (const std::string& name : names) folder.Write(name, "x");
    EXPECT_EQ(ListProgramFiles(folder.path()), listed);
}

TEST(ProgramOperations, SavedVersionsAreListedWithTheirStatus) {
    const TempFolder folder;
    // The blanks around the name are dropped on saving: the file is Widget_1.2._PI and the listed
    // name is "Widget".
    const store::ProgramRecord widget =
        SaveProgram(folder.path(), store::EmptyProgramRecord(), Program(" Widget ", "1.2"));
    // The status is written into the file just saved, using the record SaveProgram returned. It is
    // what makes the fourth value of this version's row true below.
    WriteProgramStatus(folder.path(), "Widget_1.2._PI", widget, kRetired);
    SaveProgram(folder.path(), store::EmptyProgramRecord(), Program("Gadget", "2.0"));
    // Blanks of exactly the old record length are enough to be taken for an old-format file. Its
    // name and version come out empty rather than being derived from the file name.
    folder.Write("Old_1.0._PI", std::string(store::kLegacyRecordLength, ' '));

    // Rows follow the order of the file names, not the order of saving: Gadget, Old, Widget.
    EXPECT_EQ(ListProgramVersions(folder.path()),
              (std::vector<ProgramVersion>{{"Gadget_2.0._PI", "Gadget", "2.0", false, false},
                                           {"Old_1.0._PI", "", "", false, true},
                                           {"Widget_1.2._PI", "Widget", "1.2", true, false}}));
}

TEST(ProgramOperations, SaveTakesTheFieldsKeepsStatusAndEmptiesTheSpareText) {
    const TempFolder folder;
    // The base record stands for a program already loaded. What the field texts do not cover is
    // taken from it, except the spare text, which is blanked.
    store::ProgramRecord base = store::EmptyProgramRecord();
    base.status = kRetired;
    base.spareText = std::string(1000, 'S');
    base.reservedInt2 = 7;
    FieldTexts texts = Program("Widget", "1.2");
    texts[Field::appKeywords] = "clip, copy";
    texts[Field::app250] = "line one\r\nline two";
    texts[Field::CoName] = "not a program field";

    const store::ProgramRecord saved = SaveProgram(folder.path(), base, texts);
    // The returned record must equal what is on disk, because callers go on working with it
    // without reading the file again.
    EXPECT_EQ(store::DecodeProgramRecord(folder.Read("Widget_1.2._PI")), saved);
    EXPECT_EQ(saved.status, kRetired);
    EXPECT_EQ(saved.reservedInt2, 7);
    EXPECT_EQ(saved.spareText, std::string(1000, ' '));
    // Texts are padded with blanks to a fixed width: 10 characters plus 190 blanks fill the 200 of
    // this field.
    EXPECT_EQ(saved.keywords, "clip, copy" + std::string(190, ' '));
    // Loading shows what was saved.
    const LoadedProgram loaded = LoadProgram(folder.path(), "Widget_1.2._PI");
    EXPECT_FALSE(loaded.oldFormat);
    // The shown text comes back without the padding, and its inner line end survives.
    EXPECT_EQ(ShownProgramTexts(loaded.record)[Field::app250], "line one\r\nline two");
    EXPECT_EQ(ProgramTextOf(loaded.record), "Widget 1.2");
    EXPECT_TRUE(HoldsProgram(folder.path(), "Widget_1.2._PI"));
    EXPECT_FALSE(HoldsProgram(folder.path(), "Gadget_1.0._PI"));
}

TEST(ProgramOperations, ASaveWithoutNameOrVersionOrWithABadNameWritesNothing) {
    const TempFolder folder;
    const store::ProgramRecord base = store::EmptyProgramRecord();
    EXPECT_EQ(Refusal([&] { SaveProgram(folder.path(), base, Program("", "1.1")); }),
              "the program name is empty");
    // A version made only of blanks counts as empty.
    EXPECT_EQ(Refusal([&] { SaveProgram(folder.path(), base, Program("Widget", " ")); }),
              "the version is empty");
    // A name with a path in it would lead out of the folder. Only the fact of a refusal is
    // checked, not its wording.
    EXPECT_NE(Refusal([&] { SaveProgram(folder.path(), base, Program("../x", "1")); }), "");
    // The refusals come before anything is written, so not even a partial or temporary file is
    // left.
    EXPECT_EQ(folder.Listing(), "");
}

TEST(ProgramOperations, AnOldFileIsMarkedAndConvertedInPlace) {
    const TempFolder folder;
    store::LegacyProgramRecord old;
    old.name = "Old";
    old.version = "1.0";
    folder.Write("Old_1.0._PI", store::EncodeLegacyProgramRecord(old));
    // Loading only marks the file as old; it stays in the old format until it is converted.
    EXPECT_TRUE(LoadProgram(folder.path(), "Old_1.0._PI").oldFormat);
    // The new record replaces the old one under the same file name, so what refers to the program
    // by that name still finds it.
    const store::ProgramRecord converted = ConvertProgramFile(folder.path(), "Old_1.0._PI");
    const LoadedProgram loaded = LoadProgram(folder.path(), "Old_1.0._PI");
    EXPECT_FALSE(loaded.oldFormat);
    EXPECT_EQ(loaded.record, converted);
    EXPECT_EQ(ProgramTextOf(converted), "Old 1.0");
}

TEST(SiteOperations, EachListIsItsOwnFileAndShowsInDisplayOrder) {
    const TempFolder folder;
    AddSite(folder.path(), SiteList::Web, {"http://zeta.example/", "Zeta"});
    AddSite(folder.path(), SiteList::Web, {"http://Beta.example/", "Beta"});
    AddSite(folder.path(), SiteList::Web, {"http://alpha.example/", "Alpha"});
    AddSite(folder.path(), SiteList::Mail, {"news@list.example", "News"});
    EXPECT_EQ(folder.Read("mail.lst"), SiteListBytes({{"news@list.example", "News"}}));
    const std::vector<SiteRecord> web = ListSites(folder.path(), SiteList::Web);
    EXPECT_EQ(web, (std::vector<SiteRecord>{{"http://zeta.example/", "Zeta"},
                                            {"http://Beta.example/", "Beta"},
                                            {"http://alpha.example/", "Alpha"}}));
    EXPECT_EQ(SiteLinesOf(web), (std::vector<std::string>{"http://alpha.example/ \xB0 Alpha",
                                                          "http://Beta.example/ \xB0 Beta",
                                                          "http://zeta.example/ \xB0 Zeta"}));

    // Edit finds its site with letter case ignored; remove takes the exact address.
    EditSite(folder.path(), SiteList::Web, "HTTP://BETA.EXAMPLE/", {"http://b.example/", "B"});
    // Differs from the stored address in letter case, so it removes nothing and raises no error;
    // Zeta is still in the list below.
    RemoveSite(folder.path(), SiteList::Web, "http://ZETA.example/");
    // Blanks around the address do not count, so this one does remove Alpha.
    RemoveSite(folder.path(), SiteList::Web, " http://alpha.example/ ");
    // The edited site keeps its place in the list instead of moving to the end.
    EXPECT_EQ(folder.Read("web.lst"),
              SiteListBytes({{"http://zeta.example/", "Zeta"}, {"http://b.example/", "B"}}));
    EXPECT_EQ(folder.Listing(), "mail.lst\nweb.lst\n");
}

TEST(SiteOperations, PendingSitesAreThoseTheHistoryDoesNotNameInListOrder) {
    const TempFolder folder;
    folder.Write("web.lst", SiteListBytes({{"http://b.example", "B"},
                                           {"http://a.example", "A"},
                                           {"http://C.example", "C"},
                                           {"x", "One letter"}}));
    // A field names the site from its 16th character: exactly 15 characters name none, 16 name
    // a one-character site.
    folder.Write("Widget 1.2.hst",
                 "OK W 03/01/00: http://a.example\r\nNO W 03/01/00: http://c.example\r\n"
                 "OK W 03/01/00: \r\nOK M 03/01/00: x\r\n");
    // "x" is not pending although its history line carries the letter M and the site is in the web
    // list: the list letter plays no part in the match. The result keeps the order of the list
    // file, B before C.
    EXPECT_EQ(PendingSites(folder.path(), "Widget 1.2", SiteList::Web),
              (std::vector<SiteRecord>{{"http://b.example", "B"}, {"http://C.example", "C"}}));
    EXPECT_EQ(PendingSiteLines(folder.path(), "Widget 1.2", SiteList::Web),
              (std::vector<std::string>{"http://b.example \xB0 B", "http://C.example \xB0 C"}));
    // A list file that does not exist counts as an empty list.
    EXPECT_TRUE(PendingSites(folder.path(), "Widget 1.2", SiteList::Mail).empty());
    EXPECT_EQ(folder.Listing(), "Widget 1.2.hst\nweb.lst\n");  // reading made no mail.lst
    // A program name of blanks is refused rather than answered with the whole list as pending.
    EXPECT_EQ(Refusal([&] { PendingSites(folder.path(), "  ", SiteList::Web); }),
              "no program is named");
}

TEST(SiteOperations, PickedAddressKeepsTheBlankBeforeTheDegreeSign) {
    EXPECT_EQ(PickedAddress("http://a.example/ \xB0 A"), "http://a.example/ ");
    EXPECT_EQ(PickedAddress("  mail@x.example \xB0 "), "mail@x.example ");
    EXPECT_EQ(PickedAddress("no separator"), "no separator");
}

TEST(SiteOperations, PastSuccessesNameEveryVersionOncePerSuccess) {
    const TempFolder folder;
    // Two of the names differ only in letter case. Where the file system ignores case they are one
    // file, elsewhere two, and the expected result has to hold for both.
    for (const char* file :
         {"Widget_1.0._PI", "Widget_1.1._PI", "widget_1.1._PI", "Gadget_1._PI"}) {
        folder.Write(file, "x");
    }
    folder.Write("Widget 1.0.hst",
                 "OK W 01/01/00: http://a.example/ \r\nOK W 02/01/00: http://a.example/ \r\n");
    folder.Write("Widget 1.1.hst", "NO W 01/01/00: http://a.example/ \r\n");
    // The history of 1.0 holds two successes for the site, so its name appears twice. That of 1.1
    // holds only a failure and adds nothing.
    EXPECT_EQ(PastSuccesses(folder.path(), "Widget", "http://a.example/ "),
              (std::vector<std::string>{"Widget 1.0.hst", "Widget 1.0.hst"}));
    EXPECT_TRUE(PastSuccesses(folder.path(), "Widget", "http://b.example/").empty());
    // A blank program name gives an empty result here, where PendingSites refuses it.
    EXPECT_TRUE(PastSuccesses(folder.path(), " ", "http://a.example/").empty());
}

TEST(HistoryOperations, AnOutcomeIsOneLineWithTheListLetterAndTheSiteAsGiven) {
    const TempFolder folder;
    RecordOutcome(folder.path(), "Widget 1.2", SiteList::Web, "http://a.example/ ",
                  Outcome::Success, kFirstOfMarch);
    // The blanks around the program name are dropped, so this line joins the first in the same
    // file. The blank after the site is kept as given.
    RecordOutcome(folder.path(), " Widget 1.2 ", SiteList::Mail, "news@list.example ",
                  Outcome::Failure, {2013, 12, 31});
    EXPECT_EQ(folder.Read("Widget 1.2.hst"),
              "OK W 03/01/00: http://a.example/ \r\nNO M 12/31/13: news@list.example \r\n");
    // A colon may not stand in the program name, which becomes part of a file name. If nothing
    // were thrown, Refusal would return "", the phrase would not be found and the check would
    // fail.
    EXPECT_NE(Refusal([&] {
                  RecordOutcome(folder.path(), "W:1", SiteList::Web, "x", Outcome::Success,
                                kFirstOfMarch);
              }).find("may not hold"),
              std::string::npos);
    // The refused outcome created no history file of its own.
    EXPECT_EQ(folder.Listing(), "Widget 1.2.hst\n");
}

TEST(HistoryOperations, TheDistributionRecordListsFactsThenEachSection) {
    const TempFolder folder;
    folder.Write("Widget 1.2.hst",
                 "OK W 03/01/00: http://a.example/ \r\nNO M 03/02/00: news@x.example \r\n"
                 "OK M 03/03/00: list@y.example \r\n");
    FieldTexts texts = Program("Widget", "1.2");
    // Lays the shared facts over the name and version; WidgetRecordHead holds the text expected
    // from those same facts.
    for (const testing::RecordFact& fact : testing::kWidgetFacts) texts[fact.field] = fact.text;
    // The two marks at the start of a history line choose its section: "OK W" goes to the first,
    // "OK M" to the second, "NO M" to the fourth. They are cut off with the blank after the
    // address, and the date stays. The third section has no entries but keeps its heading. The
    // record's own date is passed in as text and appears as given.
    EXPECT_EQ(DistributionRecord(folder.path(), " Widget 1.2", texts, "3/4/2000"),
              testing::WidgetRecordHead("3/4/2000") +
                  "\r\nSuccessful website submissions: \r\n"
                  "\r\n03/01/00: http://a.example/"
                  "\r\n\r\nSuccessful email submissions: \r\n"
                  "\r\n03/03/00: list@y.example"
                  "\r\n\r\nFailed / Passed Over website submissions: \r\n"
                  "\r\n\r\nFailed / Passed Over email submissions: \r\n"
                  "\r\n03/02/00: news@x.example");
}

TEST(CompanyAndNotesOperations, FirstReadsCreateTheFilesAndSavesReplaceThem) {
    const TempFolder folder;
    const store::CompanyRead first = ReadCompanyInfo(folder.path());
    // The first read finds no file and still returns eight fields filled with their starting
    // texts, from "Text2" at index 0 to "Text9" at index 7.
    EXPECT_EQ(first.fieldsFound, 8u);
    EXPECT_EQ(first.info[0], "Text2");
    EXPECT_EQ(first.info[7], "Text9");
    store::CompanyInfo info = first.info;
    // Only one field changes; comparing the whole record afterwards shows that the other seven
    // came through the save unchanged.
    info[0] = "Acme, Inc.";
    SaveCompanyInfo(folder.path(), info);
    EXPECT_EQ(ReadCompanyInfo(folder.path()).info, info);

    EXPECT_EQ(ReadNotes(folder.path()), "");
    SaveNotes(folder.path(), "first line\r\nsecond");
    EXPECT_EQ(folder.Read("notes.txt"), "first line\r\nsecond\r\n");
    // Reading does not strip the line end that saving adds, so text read and saved again grows by
    // one CR LF each time.
    EXPECT_EQ(ReadNotes(folder.path()), "first line\r\nsecond\r\n");
    EXPECT_EQ(folder.Listing(), "company.dat\nnotes.txt\n");
}

// Each layout of the table, from field texts that hold the announcement fixture, composes its
// golden text with the sites the program is built with.
TEST(AnnouncementOperations, EachLayoutIsComposedFromTheGivenFields) {
    const compose::AnnouncementFields fixture = testing::AnnouncementFixture();
    FieldTexts texts = InitialFieldTexts();
    for (const FieldRow& row : FieldRows()) {
        // `announced` points to the member of the fixture that belongs to this field and is null
        // for fields no announcement uses. Those keep their initial text, and following the null
        // pointer would be undefined.
        if (row.announced != nullptr) texts[row.field] = fixture.*row.announced;
    }
    for (const compose::LayoutRow& layout : compose::kAnnouncementLayouts) {
        // The golden text gets its two site names from the same build settings as the composer, so
        // the test holds whatever names a build is configured with.
        EXPECT_EQ(ComposeAnnouncement(layout.layout, texts),
                  testing::GoldenAnnouncement(
                      layout.layout, {settings::NewReleasesSiteName, settings::UploadArchiveName}))
            << layout.word;
    }
}

}  // namespace
}  // namespace pregonix::app
