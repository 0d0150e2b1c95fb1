/*
 * Runs the catalogue commands on a started window with a fake screen and a temporary folder, and
 * compares the files, messages, label, menus and caption they leave. Answers are queued in
 * window.answers before a command, and the boxes shown collect in window.messages, so tests clear
 * them where an earlier step would blur a count. Three things are kept apart: the text in the
 * fields, the record in hand after a load or save, and the bytes on disk. Save writes the fields
 * over the record in hand; Retire and Reactivate write that record with its status changed.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "FaultInjection.h"
#include "store/FixedText.h"
#include "store/LegacyProgramRecord.h"
#include "store/SiteList.h"

namespace pregonix::testing {
namespace {

using app::Answer;
using app::Field;
using app::Menu;

// The menus that follow the program's status: on for status 0, off for status 1, untouched by a
// status such as 7.
constexpr Menu kStatusMenus[] = {Menu::mu_selectsite, Menu::mu_email, Menu::mu_history_success,
                                 Menu::mu_history_failure};

class CatalogueTest : public AppTest {
  protected:
    void ExpectStatusMenus(bool enabled) {
        // Before `::` the name `app` can only mean the namespace, although the fixture also has a
        // member called `app`. The menu's name in the message tells which of the four differed.
        for (const Menu m : kStatusMenus) EXPECT_EQ(window.menu(m), enabled) << app::MenuName(m);
    }
    // Reads a saved file back as a record. The length check is an EXPECT because an ASSERT returns
    // without a value and so cannot stand in a function that returns a record.
    store::ProgramRecord Stored(const std::string& file) {
        const std::string bytes = folder.Read(file);
        EXPECT_EQ(bytes.size(), store::kProgramRecordLength);
        return store::DecodeProgramRecord(bytes);
    }
};

TEST_F(CatalogueTest, SaveNewProgramAsksNothingAndListsIt) {
    // The blanks around name and version are there on purpose: the file name is made from the
    // trimmed texts, "Widget Pro" and "1.2", while the record keeps the name as typed, padded to
    // its 50 bytes.
    TypeProgram("  Widget Pro ", " 1.2 ");
    window.field(Field::app250) = "line one\r\nline two";
    // No answer is queued, because a file that does not exist yet is written without a question.
    app.SaveProgram();
    EXPECT_TRUE(window.messages.empty());
    ASSERT_TRUE(folder.Exists("Widget Pro_1.2._PI"));
    const std::string bytes = folder.Read("Widget Pro_1.2._PI");
    // The offsets below are the file format itself. The long text starts at 1178, a blank block
    // runs from 4078 to 5078, the two status bytes follow, and the reserved texts start at 5080.
    // Moving a field in the record breaks files already on disk.
    ASSERT_EQ(bytes.size(), 5102u);
    EXPECT_EQ(bytes.substr(0, 50), store::FixedAssign("  Widget Pro ", 50));
    EXPECT_EQ(bytes.substr(1178, 18), "line one\r\nline two");
    EXPECT_EQ(bytes.substr(4078, 1000), std::string(1000, ' '));
    // Saved before anything was loaded: status 0, reserved texts of zero bytes.
    EXPECT_EQ(bytes.substr(5078, 2), std::string(2, '\0'));
    EXPECT_EQ(bytes.substr(5080, 16), std::string(16, '\0'));
    EXPECT_EQ(window.files, std::vector<std::string>{"Widget Pro_1.2._PI"});
    // Saving does not make it the loaded program.
    EXPECT_EQ(app.CurrentProgram(), "");
    EXPECT_EQ(window.caption, "Pregonix v2.1");
    EXPECT_EQ(window.appStat, "(SELECT)");
}

// Without a name or a version the file would belong to no program: nothing is written, and the
// message says which is missing.
TEST_F(CatalogueTest, SavingWithoutNameOrVersionIsRefusedAndWritesNothing) {
    struct Case {
        const char* name;
        const char* version;
        const char* missing;
    };
    // Blanks alone count as empty, and when both texts are missing the name is the one reported.
    const Case cases[] = {{"", "1.1", "the program name is empty"},
                          {"   ", "1.1", "the program name is empty"},
                          {"Widget", "", "the version is empty"},
                          {"", "", "the program name is empty"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.version);
        // Messages pile up over the cases, so each case counts from here: the save adds one box
        // and the retire after it a second, at `before + 1`.
        const std::size_t before = window.messages.size();
        TypeProgram(c.name, c.version);
        // A Yes stands ready so that a question asked by mistake would let the write go through
        // and show up in the folder listing.
        window.answers.push_back(Answer::Yes);
        app.SaveProgram();
        window.answers.clear();
        EXPECT_TRUE(OneFailureNaming(window, "._PI", c.missing, before));
        // No record is in hand here, yet the message is about the missing name or version: the
        // file name is worked out before Retire looks for a record.
        app.RetireProgram();
        EXPECT_TRUE(OneFailureNaming(window, "._PI", c.missing, before + 1));
        EXPECT_EQ(folder.Listing(), "company.dat\n");
    }
}

// A name may begin with a full stop: such a program saves, loads and gets a history.
TEST_F(CatalogueTest, ANameBeginningWithAFullStopSavesLoadsAndRecords) {
    SaveAs(".NET Helper", "1.0");
    ASSERT_TRUE(folder.Exists(".NET Helper_1.0._PI"));
    Load(".NET Helper_1.0._PI");
    EXPECT_EQ(app.CurrentProgram(), ".NET Helper 1.0");
    store::AddSite(folder.path(), "web", {"http://a.example/", "A"});
    app.ShowPendingWebSites();
    // \xB0 is the degree sign in Windows-1252; a list line is the address, that sign between
    // blanks, and the site's name.
    ASSERT_TRUE(window.SelectListLine("http://a.example/ \xB0 A"));
    app.PickSite();
    window.answers.push_back(Answer::Yes);
    app.RecordSuccess();
    // The history file's name joins name and version with a blank, where the program file uses an
    // underscore. The address keeps its trailing blank before the line end, and the date comes
    // from the fake window's clock, so the whole line can be compared.
    EXPECT_EQ(folder.Read(".NET Helper 1.0.hst"), "OK W 03/01/00: http://a.example/ \r\n");
    EXPECT_EQ(FailuresSince(), 0u);
}

TEST_F(CatalogueTest, SavingAStoredProgramAsksAndNoWritesNothing) {
    SaveAs("Widget", "1.2");
    const std::string before = folder.Read("Widget_1.2._PI");
    // Counts how often the file list was filled. A save answered No must leave the count alone as
    // well as the file.
    const int refreshes = window.fileListings;
    window.field(Field::appCost) = "19.95";

    window.answers.push_back(Answer::No);
    app.SaveProgram();
    // The one message is the question for this save; the SaveAs above created the file and asked
    // nothing.
    ASSERT_EQ(window.messages.size(), 1u);
    // The second button, No, is the default, so pressing Enter alone keeps the stored file.
    EXPECT_EQ(window.lastMessage(),
              (app::Message{"Save changes?", "Confirm", app::Buttons::YesNo, app::Icon::Question,
                            app::DefaultButton::Second}));
    EXPECT_EQ(folder.Read("Widget_1.2._PI"), before);
    EXPECT_EQ(window.fileListings, refreshes);

    window.answers.push_back(Answer::Yes);
    app.SaveProgram();
    EXPECT_EQ(store::Trim(Stored("Widget_1.2._PI").cost), "19.95");
}

TEST_F(CatalogueTest, LoadFillsTrimmedFieldsStatusProgramAndCaption) {
    window.field(Field::appFileName) = "   widget.zip";
    SaveAs("Widget", "1.2");
    // Overwrites the field after the save, so the check below passes only if loading really fills
    // it from the file.
    window.field(Field::appFileName) = "changed";
    Load("Widget_1.2._PI");
    EXPECT_EQ(window.field(Field::appFileName), "widget.zip");
    // Only blanks are trimmed: the line end typed into the description stays.
    EXPECT_EQ(window.field(Field::app250), "250 byte description\r\n");
    EXPECT_EQ(window.appStat, "ACTIVE");
    EXPECT_EQ(app.CurrentProgram(), "Widget 1.2");
    // No site has been picked, so nothing follows the arrow and its blank.
    EXPECT_EQ(window.caption, "Widget 1.2 -> ");
    ExpectStatusMenus(true);
}

TEST_F(CatalogueTest, StatusDecidesLabelAndMenus) {
    struct Case {
        std::int16_t status;
        const char* label;
        bool enabled;
    };
    // Retired comes first, so that the active case has to turn the menus back on rather than find
    // them on already.
    for (const Case c : {Case{1, "RETIRED", false}, Case{0, "ACTIVE", true}}) {
        store::ProgramRecord record = store::DecodeProgramRecord("");
        record.name = "Clip";
        record.version = "2";
        record.status = c.status;
        folder.Write("Clip_2._PI", store::EncodeProgramRecord(record));
        Load("Clip_2._PI");
        EXPECT_EQ(window.appStat, c.label);
        ExpectStatusMenus(c.enabled);
    }
    // Any other status leaves label and menus as the previous program left them.
    store::ProgramRecord odd = store::DecodeProgramRecord("");
    // The version stays empty: the file is then "Odd_._PI", and the program's name ends in the
    // joining blank, "Odd ".
    odd.name = "Odd";
    odd.status = 7;
    folder.Write("Odd_._PI", store::EncodeProgramRecord(odd));
    // The loop left Clip 2 active. Retiring it first makes the label and menus differ from the
    // active state, so a status of 7 treated as 0 would be noticed.
    window.answers.push_back(Answer::Yes);
    app.RetireProgram();  // Clip 2 retired: RETIRED, menus off
    Load("Odd_._PI");
    EXPECT_EQ(window.appStat, "RETIRED");
    ExpectStatusMenus(false);
    EXPECT_EQ(app.CurrentProgram(), "Odd ");
}

TEST_F(CatalogueTest, RetireAndReactivate) {
    // Saved, not loaded: the saved record is in hand, and a file holding it asks first.
    SaveAs("Widget", "1.2");
    // Drops whatever the save showed, so that the count below covers the retire question alone.
    window.messages.clear();
    window.answers.push_back(Answer::Yes);
    app.RetireProgram();
    EXPECT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(Stored("Widget_1.2._PI").status, 1);
    EXPECT_EQ(window.appStat, "RETIRED");
    ExpectStatusMenus(false);

    // Reactivate asks nothing; Retire answered No changes nothing.
    app.ReactivateProgram();
    EXPECT_EQ(Stored("Widget_1.2._PI").status, 0);
    EXPECT_EQ(window.appStat, "ACTIVE");
    ExpectStatusMenus(true);
    window.answers.push_back(Answer::No);
    app.RetireProgram();
    // Unlike the question before overwriting, this one has Yes as its default button.
    EXPECT_EQ(window.lastMessage(),
              (app::Message{"Lock out further submissions?", "Retire (lock) record",
                            app::Buttons::YesNo, app::Icon::Question, app::DefaultButton::First}));
    EXPECT_EQ(Stored("Widget_1.2._PI").status, 0);
    EXPECT_EQ(window.appStat, "ACTIVE");

    // Save after Retire keeps the status.
    window.answers.push_back(Answer::Yes);
    app.RetireProgram();
    // Save takes the status from the record in hand, which Retire has just set to 1; the fields on
    // screen have no say in it.
    SaveAs("Widget", "1.2");
    EXPECT_EQ(Stored("Widget_1.2._PI").status, 1);

    // The file gone since: Retire writes the record in hand back to it, without a question.
    std::filesystem::remove(folder.path() / "Widget_1.2._PI");
    const std::size_t before = window.messages.size();
    app.RetireProgram();
    EXPECT_EQ(window.messages.size(), before);
    EXPECT_EQ(Stored("Widget_1.2._PI").status, 1);
}

// Retire and Reactivate write the record in hand with its status changed, so they may only
// write it to its own file: never an empty record, never one version's fields under another's
// name.
TEST_F(CatalogueTest, RetireAndReactivateWriteOnlyTheFileOfTheRecordInHand) {
    // A fresh window holds no record: nothing to retire, whatever the fields name.
    TypeProgram("Widget", "1.2");
    // Both commands go through the same steps, called by pointer to member, as they share the rule
    // about which file they may write.
    for (const auto command :
         {&app::WindowController::RetireProgram, &app::WindowController::ReactivateProgram}) {
        window.messages.clear();
        (app.*command)();
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.lastMessage(),
                  (app::Message{"Select a program!", "Nothing to do", app::Buttons::Ok,
                                app::Icon::Information, app::DefaultButton::First}));
        EXPECT_EQ(folder.Listing(), "company.dat\n");
        EXPECT_EQ(window.appStat, "(SELECT)");
    }

    // Widget 1.1 loaded, 1.2 typed: neither file changes, the message names both.
    window.field(Field::appCost) = "11";
    SaveAs("Widget", "1.1");
    Load("Widget_1.1._PI");
    window.field(Field::appCost) = "12";
    SaveAs("Widget", "1.2");
    // Saving 1.2 put its record in hand, so 1.1 has to be loaded again before the mismatch can be
    // set up.
    Load("Widget_1.1._PI");
    const std::string loaded = folder.Read("Widget_1.1._PI");
    const std::string other = folder.Read("Widget_1.2._PI");
    // Only the version field changes: the fields now name Widget 1.2 while the record in hand is
    // still Widget 1.1.
    window.field(Field::appVer) = "1.2";
    for (const auto command :
         {&app::WindowController::RetireProgram, &app::WindowController::ReactivateProgram}) {
        window.messages.clear();
        window.answers.push_back(Answer::Yes);
        (app.*command)();
        window.answers.clear();
        // One box, and a critical one, although a Yes was waiting: the mismatch is refused before
        // the retire question is reached.
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.lastMessage().icon, app::Icon::Critical);
        // The typed program is named first, then the one in hand.
        EXPECT_NE(window.lastMessage().text.find("name Widget 1.2, not Widget 1.1"),
                  std::string::npos)
            << window.lastMessage().text;
        EXPECT_EQ(folder.Read("Widget_1.1._PI"), loaded);
        EXPECT_EQ(folder.Read("Widget_1.2._PI"), other);
        EXPECT_EQ(window.appStat, "ACTIVE");
        ExpectStatusMenus(true);
    }
    // A version typed that has no file yet is refused the same way and gets none.
    window.field(Field::appVer) = "1.3";
    app.RetireProgram();
    EXPECT_FALSE(folder.Exists("Widget_1.3._PI"));

    // The loaded version's own name and version again: Retire acts on it.
    window.field(Field::appVer) = "1.1";
    // Fields and record agree again, so this Yes answers the ordinary retire question.
    window.answers.push_back(Answer::Yes);
    app.RetireProgram();
    EXPECT_EQ(Stored("Widget_1.1._PI").status, 1);
    // The cost is still 11, so the write took the fields of 1.1 and changed nothing but the
    // status.
    EXPECT_EQ(store::Trim(Stored("Widget_1.1._PI").cost), "11");
    EXPECT_EQ(folder.Read("Widget_1.2._PI"), other);
}

// The history file is the name and the version joined by a blank, so "Big Tool" 2 and "Big"
// "Tool 2" would record into one file and each see the other's submissions as its own.
TEST_F(CatalogueTest, SavingANewVersionWhoseHistoryAnotherVersionKeepsIsRefused) {
    // "Big Tool" and "2" joined by a blank give "Big Tool 2", and so do "Big" and "Tool 2" in the
    // first case below.
    SaveAs("Big Tool", "2");
    // An old-format file counts by the name and version it holds, before it is converted.
    store::LegacyProgramRecord old = store::DecodeLegacyProgramRecord("");
    old.name = store::FixedAssign("Old App", 50);
    old.version = store::FixedAssign("1", 15);
    folder.Write("Old App_1._PI", store::EncodeLegacyProgramRecord(old));
    // Taken after both files exist; each refused save must leave exactly this listing.
    const std::string listing = folder.Listing();
    struct Case {
        const char* name;
        const char* version;
        const char* history;
        const char* other;
    };
    // The second case shows that the comparison trims blanks and ignores letter case: " BIG " with
    // "TOOL 2" still meets the history of Big Tool 2. The third meets the old-format file.
    for (const Case c : {Case{"Big", "Tool 2", "Big Tool 2.hst", "Big Tool_2._PI"},
                         Case{" BIG ", "TOOL 2", "Big Tool 2.hst", "Big Tool_2._PI"},
                         Case{"Old", "App 1", "Old App 1.hst", "Old App_1._PI"}}) {
        SCOPED_TRACE(c.name + std::string("|") + c.version);
        window.messages.clear();
        SaveAs(c.name, c.version);
        ASSERT_EQ(window.messages.size(), 1u);
        const app::Message& refusal = window.lastMessage();
        EXPECT_EQ(refusal.icon, app::Icon::Critical);
        // The message has to name both the shared history file and the program file that already
        // keeps it, so the user can tell which version is in the way.
        for (const char* named : {c.history, c.other}) {
            EXPECT_NE(refusal.text.find(named), std::string::npos) << refusal.text;
        }
        EXPECT_EQ(folder.Listing(), listing);
    }
    // A version of its own history is made as before.
    SaveAs("Big", "Tool 3");
    EXPECT_TRUE(folder.Exists("Big_Tool 3._PI"));
}

// A folder that already holds two such versions keeps working: both load, save and record.
TEST_F(CatalogueTest, VersionsThatAlreadyShareAHistoryKeepWorking) {
    // The files are written directly, because saving the second one through the window would be
    // refused.
    for (const auto& [name, version] : {std::pair{"Big Tool", "2"}, std::pair{"Big", "Tool 2"}}) {
        store::ProgramRecord record = store::DecodeProgramRecord("");
        record.name = store::FixedAssign(name, 50);
        record.version = store::FixedAssign(version, 15);
        folder.Write(std::string(name) + "_" + version + "._PI",
                     store::EncodeProgramRecord(record));
    }
    store::AddSite(folder.path(), "web", {"http://a.example/", "A"});
    Load("Big_Tool 2._PI");
    window.field(Field::appCost) = "5";
    window.answers.push_back(Answer::Yes);
    // Big_Tool 2._PI already exists, so the shared history does not stop this save; the refusal
    // applies when a new version's file would be made.
    app.SaveProgram();
    EXPECT_EQ(store::Trim(Stored("Big_Tool 2._PI").cost), "5");
    app.ShowPendingWebSites();
    ASSERT_TRUE(window.SelectListLine("http://a.example/ \xB0 A"));
    app.PickSite();
    window.answers.push_back(Answer::Yes);
    app.RecordSuccess();
    // The program was loaded as "Big" with version "Tool 2", and its success goes into the file
    // that "Big Tool" 2 would use too.
    EXPECT_EQ(folder.Read("Big Tool 2.hst"), "OK W 03/01/00: http://a.example/ \r\n");
    EXPECT_EQ(FailuresSince(), 0u);
}

TEST_F(CatalogueTest, RetireWritesTheRecordAsLoadedNotTheEditedFields) {
    window.field(Field::appCost) = "10";
    SaveAs("Widget", "1.2");
    Load("Widget_1.2._PI");
    // Edited but not saved: Retire must neither store this 99 nor take it off the screen.
    window.field(Field::appCost) = "99";
    window.answers.push_back(Answer::Yes);
    app.RetireProgram();
    EXPECT_EQ(store::Trim(Stored("Widget_1.2._PI").cost), "10");
    EXPECT_EQ(window.field(Field::appCost), "99");
}

TEST_F(CatalogueTest, NewVersionTakesOverStatusAndReservedOfTheLoadedOne) {
    store::ProgramRecord record = store::DecodeProgramRecord("");
    record.name = "Widget";
    record.version = "1.1";
    // None of these three values has a field in the window, so they can reach version 1.2 only
    // through the record in hand.
    record.status = 1;
    record.reservedText1 = "RESERVED";
    record.reservedInt3 = -2;
    folder.Write("Widget_1.1._PI", store::EncodeProgramRecord(record));
    Load("Widget_1.1._PI");
    // The new file starts from the loaded record, with name and version replaced by the typed
    // ones. A new version of a retired program is therefore saved as retired.
    SaveAs("Widget", "1.2");
    const store::ProgramRecord saved = Stored("Widget_1.2._PI");
    EXPECT_EQ(saved.status, 1);
    EXPECT_EQ(saved.reservedText1, "RESERVED");
    EXPECT_EQ(saved.reservedInt3, -2);
}

TEST_F(CatalogueTest, LoadingWithASiteChosenKeepsTheSiteInTheCaption) {
    SaveAs("Widget", "1.2");
    // The address has its trailing blank, as a real pick leaves it; the caption trims it, and
    // loading a program does not forget the site.
    app.AssumePickedSite("http://site.example/ ");
    Load("Widget_1.2._PI");
    EXPECT_EQ(window.caption, "Widget 1.2 -> http://site.example/");
}

TEST_F(CatalogueTest, ShortAndLongFilesLoadAsCurrentFormat) {
    // 5101 and 5103 lie one byte either side of the current record length, 5102. None of the six
    // lengths may be taken for the old format, which would bring up the conversion question and
    // fail the empty message check.
    for (const std::size_t length : {0u, 1u, 1384u, 1386u, 5101u, 5103u}) {
        std::string bytes(length, ' ');
        // On a string shorter than four bytes, replace would make it longer and spoil the length
        // under test, so lengths 0 and 1 stay blank and load as an empty name.
        if (length >= 4) bytes.replace(0, 4, "Abcd");
        folder.Write("Short_1._PI", bytes);
        window.messages.clear();
        Load("Short_1._PI");
        EXPECT_TRUE(window.messages.empty()) << length;
        EXPECT_EQ(window.field(Field::appName), length >= 4 ? "Abcd" : "") << length;
        EXPECT_EQ(folder.Read("Short_1._PI").size(), length) << "loading never writes";
    }
}

// An old-format record with status 1, so that a conversion which lost the status would show ACTIVE
// instead of RETIRED.
store::LegacyProgramRecord OldRecord() {
    store::LegacyProgramRecord old = store::DecodeLegacyProgramRecord("");
    old.name = "Old";
    old.version = "1.0";
    old.description70 = "seventy";
    old.status = 1;
    return old;
}

TEST_F(CatalogueTest, OldFormatConvertedOnYes) {
    folder.Write("Old_1.0._PI", store::EncodeLegacyProgramRecord(OldRecord()));
    window.answers.push_back(Answer::Yes);
    Load("Old_1.0._PI");
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.lastMessage(),
              (app::Message{
                  "This file is in the old format. Do you wish to convert it to the new format?",
                  "Convert file to version 2 format?", app::Buttons::YesNo, app::Icon::None,
                  app::DefaultButton::First}));
    EXPECT_EQ(folder.Read("Old_1.0._PI").size(), 5102u);
    // The conversion must leave no temporary file behind.
    EXPECT_FALSE(folder.Exists("PIFile.tmp"));
    EXPECT_EQ(window.field(Field::appName), "Old");
    // The old 70 byte description arrives in the 80 byte field. The 45 byte field has no source in
    // the old record and stays empty.
    EXPECT_EQ(window.field(Field::app80), "seventy");
    EXPECT_EQ(window.field(Field::app45), "");
    EXPECT_EQ(window.appStat, "RETIRED");
    EXPECT_EQ(app.CurrentProgram(), "Old 1.0");
}

TEST_F(CatalogueTest, OldFormatNoAbandonsTheLoad) {
    SaveAs("Widget", "1.2");
    Load("Widget_1.2._PI");
    // A copy, not a reference: CurrentRecord returns the controller's own member, and a reference
    // to it would only be compared with itself.
    const store::ProgramRecord before = app.CurrentRecord();
    const std::string oldBytes = store::EncodeLegacyProgramRecord(OldRecord());
    folder.Write("Old_1.0._PI", oldBytes);
    window.answers.push_back(Answer::No);
    // Answering No has to leave the file and everything about Widget 1.2 as they were: record,
    // program name, fields, caption and label.
    Load("Old_1.0._PI");
    EXPECT_EQ(folder.Read("Old_1.0._PI"), oldBytes);
    EXPECT_EQ(app.CurrentRecord(), before);
    EXPECT_EQ(app.CurrentProgram(), "Widget 1.2");
    EXPECT_EQ(window.field(Field::appName), "Widget");
    EXPECT_EQ(window.caption, "Widget 1.2 -> ");
    EXPECT_EQ(window.appStat, "ACTIVE");
}

TEST_F(CatalogueTest, HostileNamesAreRefusedAndNothingIsWritten) {
    const std::string before = folder.Listing();
    // (Device names are no danger here: "CON_._PI" is an ordinary name on Windows.)
    for (const char* name :
         {"../x", "a/b", "a\\b", "C:x", "a:b", "x\x01y", "quote\"d", "star*", "pipe|"}) {
        for (const auto command :
             {&app::WindowController::SaveProgram, &app::WindowController::RetireProgram,
              &app::WindowController::ReactivateProgram}) {
            window.messages.clear();
            TypeProgram(name, "1");
            (app.*command)();
            ASSERT_EQ(window.messages.size(), 1u) << name;
            // With no record in hand, Retire and Reactivate would otherwise say "Select a
            // program!". The critical box shows that the name is checked first.
            EXPECT_EQ(window.lastMessage().icon, app::Icon::Critical);
            EXPECT_NE(window.lastMessage().text.find("file name"), std::string::npos)
                << window.lastMessage().text;
            EXPECT_EQ(window.appStat, "(SELECT)");
        }
    }
    // Far longer than the 50 bytes the record has for a name; no file may appear, not even under a
    // shortened name.
    TypeProgram(std::string(300, 'x'), "1");
    app.SaveProgram();
    EXPECT_EQ(folder.Listing(), before);
}

TEST_F(CatalogueTest, FailedSaveLeavesFileAndStateAsBefore) {
    using store::faults::Step;
    SaveAs("Widget", "1.2");
    Load("Widget_1.2._PI");
    const std::string before = folder.Read("Widget_1.2._PI");
    // A copy again, since the member behind CurrentRecord is what a failed save might change.
    const store::ProgramRecord record = app.CurrentRecord();
    // Every step of replacing the file fails once with a full disk and once with an input/output
    // error, eight runs in all.
    for (const Step step : {Step::CreateTemp, Step::Write, Step::Flush, Step::Rename}) {
        for (const int error : {ENOSPC, EIO}) {
            window.messages.clear();
            window.field(Field::appCost) = "changed";
            window.answers.push_back(Answer::Yes);
            {
                // The fault lasts only for this block, so the reads below work normally. Fired
                // proves that the save reached the step; without it a save that skipped the step
                // would pass unnoticed.
                ScopedFault fault(step, 0, {error, 100});
                app.SaveProgram();
                EXPECT_TRUE(fault.Fired());
            }
            EXPECT_EQ(folder.Read("Widget_1.2._PI"), before);
            // The exact listing also shows that no temporary file is left over.
            EXPECT_EQ(folder.Listing(), "Widget_1.2._PI\ncompany.dat\n");
            EXPECT_EQ(app.CurrentRecord(), record);
            ASSERT_EQ(window.messages.size(), 2u);  // the question, then the failure
            EXPECT_NE(window.lastMessage().text.find("Widget_1.2._PI"), std::string::npos);
        }
    }
    window.answers.push_back(Answer::Yes);
    // The same edit saves once the faults are gone, so the failed attempts left nothing that
    // blocks a later one.
    app.SaveProgram();
    EXPECT_EQ(store::Trim(Stored("Widget_1.2._PI").cost), "changed");
}

TEST_F(CatalogueTest, RetrieveShowsAndDoubleClickHidesTheFileList) {
    app.ShowProgramFiles();
    EXPECT_TRUE(window.isVisible(app::Pane::File1));
    app.HideProgramFiles();
    EXPECT_FALSE(window.isVisible(app::Pane::File1));
}

TEST_F(AppTest, FieldCopyPutsTheShownTextOnTheClipboardAndMinimises) {
    // Every program and company field copies.
    const Field copying[] = {
        Field::appName,     Field::appVer,          Field::appFileName,  Field::appRelease,
        Field::appBytes,    Field::appKB,           Field::appMB,        Field::appOldFile,
        Field::appStatus,   Field::appCost,         Field::appPlatform,  Field::appCategory,
        Field::appSysReq,   Field::appKeywords,     Field::appPrimaryDL, Field::appSecondaryDL,
        Field::appInfoHTML, Field::appScreenShotDL, Field::appPAD_HTML,  Field::appPAD_XML,
        Field::app45,       Field::app80,           Field::app250,       Field::app450,
        Field::app2000,     Field::CoName,          Field::CoAdd1,       Field::CoAdd2,
        Field::CoPhone,     Field::CoFax,           Field::CoURL,        Field::CoContact,
        Field::CoEmail,
    };
    int n = 0;
    for (const Field field : copying) {
        // Each field gets its own text, so a copy taken from the wrong field is caught, and the
        // line end checks that text over two lines arrives whole.
        const std::string text = "value of " + std::string(app::FieldName(field)) + "\r\nline 2";
        window.field(field) = text;
        app.CopyField(field);
        ++n;
        EXPECT_EQ(window.clipboard, text) << app::FieldName(field);
        // One clear and one minimise for each copy, so both counters keep step with n up to 33.
        EXPECT_EQ(window.clipboardClears, n);
        EXPECT_EQ(window.minimizeCount, n);
    }
    // An empty field clears what the clipboard held.
    window.field(Field::appVer) = "";
    app.CopyField(app::Field::appVer);
    EXPECT_EQ(window.clipboard, "");
    // The site box and the text pane have no copy.
    for (const Field f : {Field::SiteTech, Field::SiteNick, Field::Text1}) {
        window.field(f) = "not copied";
        // These fields are turned away before the clipboard is touched, so it stays empty from the
        // copy above.
        app.CopyField(f);
        EXPECT_EQ(window.clipboard, "");
    }
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(folder.Listing(), "company.dat\n");
}

}  // namespace
}  // namespace pregonix::testing
