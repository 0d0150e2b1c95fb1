/*
 * Checks submitting a program to sites: opening the web or mail list, picking a site from it, and
 * searching the histories of the program's versions for earlier successes. SubmissionTest writes
 * list and history files straight into the folder, lets the controller fill the list, and then
 * reads the fake window's list, clipboard, caption and messages. A program has to be loaded before
 * a list opens, and a list has to be open before a pick counts. CheckPastTest builds on this,
 * because each pick also starts the search through the histories, whose result is the second
 * message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppTest.h"
#include "FaultInjection.h"
#include "store/FixedText.h"
#include "store/SiteList.h"

namespace pregonix::testing {
namespace {

using app::Field;
using app::Menu;
using app::Pane;
using store::SiteRecord;
using Lines = std::vector<std::string>;

// Disabled while the site list is open and enabled again once a site is picked or the list is
// closed. The same array drives both checks, so a menu added here is tested in both directions.
constexpr Menu kSubmissionDisables[] = {Menu::mu_programs,  Menu::mu_email,       Menu::mu_history,
                                        Menu::mu_sitemaint, Menu::mu_companyinfo, Menu::mu_notes};
// A single byte, not a UTF-8 sequence; the expected list lines are compared byte for byte.
const std::string kDeg = "\xB0";

// Builds a list line from an address and a site name: the address, a blank, the separator byte, a
// blank and the name. A pick yields the part before the separator byte, including the blank.
std::string Line(const std::string& tech, const std::string& nick) {
    return tech + " " + kDeg + " " + nick;
}

// A history line as recorded on 1 March 2000, with its line end.
std::string Recorded(const std::string& code, const std::string& site) {
    return code + " 03/01/00: " + site + "\r\n";
}

class SubmissionTest : public AppTest {
  protected:
    // Replaces the whole list file. The encoded records are joined as they are, so any line end
    // has to come from EncodeSiteRecord.
    void WriteList(const std::string& venue, const std::vector<SiteRecord>& sites) {
        std::string bytes;
        for (const auto& site : sites) bytes += store::EncodeSiteRecord(site);
        folder.Write(venue + ".lst", bytes);
    }
    // The program is saved first because Load needs its file, named with an underscore before the
    // version. Messages from saving and loading are dropped, so the tests can count from zero.
    void LoadWidget(const std::string& version = "1.2") {
        SaveAs("Widget", version);
        Load("Widget_" + version + "._PI");
        window.messages.clear();
    }
    // Stands for a double-click: the line is selected, then picked. A failed ASSERT leaves only
    // this helper, so nothing is picked but the calling test runs on.
    void Pick(const std::string& line) {
        ASSERT_TRUE(window.SelectListLine(line)) << line << " is not listed";
        app.PickSite();
    }
    void ExpectSubmissionMenus() {
        for (const Menu m : kSubmissionDisables) EXPECT_FALSE(window.menu(m)) << app::MenuName(m);
        EXPECT_TRUE(window.menu(Menu::mu_selectsite));
        EXPECT_TRUE(window.menu(Menu::mu_help));
    }
    void ExpectTitlesEnabled() {
        for (const Menu m : kSubmissionDisables) EXPECT_TRUE(window.menu(m)) << app::MenuName(m);
    }
    app::Message HistoryBox(const std::string& text) {
        return {text, "History...", app::Buttons::Ok, app::Icon::Information,
                app::DefaultButton::First};
    }
};

TEST_F(SubmissionTest, WithoutAProgramNeitherListOpens) {
    for (auto command : {&app::WindowController::ShowPendingWebSites,
                         &app::WindowController::ShowPendingMailSites}) {
        window.messages.clear();
        // Blanks alone count as no program. The command has to stop before it changes the venue,
        // the mode or the menus, and it creates neither a list nor a history, as the listing at
        // the end shows.
        app.AssumeLoadedProgram("   ");
        (app.*command)();
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.lastMessage(),
                  (app::Message{"Select a program!", "Nothing to do", app::Buttons::Ok,
                                app::Icon::Information, app::DefaultButton::First}));
        EXPECT_FALSE(window.isVisible(Pane::List1));
        EXPECT_EQ(app.SubmitMode(), false);
        EXPECT_EQ(app::SiteListWord(app.Venue()), "web");  // as it started
        ExpectTitlesEnabled();
    }
    EXPECT_EQ(folder.Listing(), "company.dat\n");
}

// Any recorded line keeps exactly that address out of both lists; nothing else does.
TEST_F(SubmissionTest, TheListLeavesOutEveryAddressTheHistoryNames) {
    LoadWidget();
    // Three addresses go: ok.example with both its records, no.example although it failed, and
    // mail.example although its line says M. "Case.example" stays because the history has it with
    // a small c. The address with the comma stays as well, although a line carries the same text.
    WriteList("web", {{"http://ok.example", "Ok"},
                      {"http://no.example", "No"},
                      {"http://mail.example", "Mail"},
                      {"http://Case.example", "Case"},
                      {"http://a.example/x,y", "Comma"},
                      {"http://fresh.example", "Fresh"},
                      {"http://ok.example", "Ok twice"}});
    // The last two lines, one too short to hold an address and one empty, must be passed over
    // without a message.
    folder.Write("Widget 1.2.hst",
                 Recorded("OK W", "http://ok.example ") + Recorded("NO W", "http://no.example ") +
                     Recorded("OK M", "http://mail.example ") +
                     Recorded("OK W", "http://case.example ") +
                     Recorded("OK W", "http://a.example/x,y ") + "OK W short\r\n\r\n");
    app.ShowPendingWebSites();
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(app.SubmitMode(), true);
    EXPECT_EQ(app::SiteListWord(app.Venue()), "web");
    EXPECT_TRUE(window.isVisible(Pane::List1));
    EXPECT_EQ(window.rects[Pane::List1], window.clientArea);
    EXPECT_EQ(window.list,
              // Letter case ignored, then by bytes: "a.example" before "Case.example".
              (Lines{Line("http://a.example/x,y", "Comma"), Line("http://Case.example", "Case"),
                     Line("http://fresh.example", "Fresh")}));
    ExpectSubmissionMenus();
}

TEST_F(SubmissionTest, NothingLeftShowsTheNoticeLineWithTheUntrimmedProgram) {
    struct Case {
        void (app::WindowController::*command)();
        std::string venue;
        bool listFile;  // false: the list file is missing
    };
    const Case cases[] = {{&app::WindowController::ShowPendingWebSites, "web", true},
                          {&app::WindowController::ShowPendingMailSites, "mail", false}};
    LoadWidget();
    // The blanks around the name appear again in the notice, where two trailing blanks and the one
    // before "has" make three. The history file is still found under the trimmed name, Widget
    // 1.2.hst.
    app.AssumeLoadedProgram(" Widget 1.2  ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue);
        if (c.listFile) {
            WriteList(c.venue, {{"a.example", "A"}});
            // The only web site was refused by mail, which is enough to empty the web list. The
            // mail case reaches the same notice through a missing list file, which must exist
            // afterwards.
            folder.Write("Widget 1.2.hst", Recorded("NO M", "a.example "));
        }
        (app.*c.command)();
        EXPECT_EQ(window.list, Lines{" Widget 1.2   has been submitted to all available " +
                                     c.venue + " sites!"});
        EXPECT_TRUE(folder.Exists(c.venue + ".lst"));
        EXPECT_TRUE(window.messages.empty());
    }
}

TEST_F(SubmissionTest, OpeningTheListCreatesAMissingHistoryEmpty) {
    LoadWidget();
    // Written with b before a, so the expected order can only come from sorting.
    WriteList("mail", {{"b@example.com", "B"}, {"a@example.com", "A"}});
    app.ShowPendingMailSites();
    ASSERT_TRUE(folder.Exists("Widget 1.2.hst"));
    EXPECT_EQ(folder.Read("Widget 1.2.hst"), "");
    EXPECT_EQ(window.list, (Lines{Line("a@example.com", "A"), Line("b@example.com", "B")}));
    EXPECT_EQ(app::SiteListWord(app.Venue()), "mail");
}

TEST_F(SubmissionTest, APickCopiesTheAddressShowsItAndChecksThePast) {
    LoadWidget();
    WriteList("web", {{"http://a.example", "A"}});
    app.ShowPendingWebSites();
    // Earlier steps may have cleared the clipboard already, so only the difference caused by the
    // pick is checked.
    const int clears = window.clipboardClears;
    Pick(Line("http://a.example", "A"));
    // The blank before the separator byte is kept in the clipboard and in CurrentSite but trimmed
    // for the caption. It also explains the two blanks before "in the past" in the second message.
    EXPECT_EQ(window.clipboard, "http://a.example ");
    EXPECT_EQ(window.clipboardClears, clears + 1);
    EXPECT_EQ(app.CurrentSite(), "http://a.example ");
    EXPECT_EQ(window.caption, "Widget 1.2 -> http://a.example");
    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(window.messages[0],
              (app::Message{"http://a.example \r\nis in the clipboard", "", app::Buttons::Ok,
                            app::Icon::None, app::DefaultButton::First}));
    EXPECT_EQ(
        window.messages[1],
        HistoryBox(
            "Widget 1.2 does not appear to have been submitted to http://a.example  in the past."));
    EXPECT_FALSE(window.isVisible(Pane::List1));
    ExpectTitlesEnabled();
    // A pick hides the list and enables the menus, yet submission mode stays on, so visibility of
    // the list and SubmitMode must not be taken for the same state.
    EXPECT_EQ(app.SubmitMode(), true);
}

TEST_F(SubmissionTest, ADoubleClickOutsideSubmissionOrBesideTheLinesPicksNothing) {
    LoadWidget();
    WriteList("web", {{"http://a.example", "A"}});
    app.MaintainWebList();
    // The line exists in the maintenance list too, so the selection succeeds; only the missing
    // submission mode keeps the pick from doing anything.
    Pick(Line("http://a.example", "A"));
    app.CloseMaintenance();
    app.ShowPendingWebSites();
    // An index of -1 stands for a double-click that hits no line. The list must stay open so the
    // user can try again.
    window.selectedListIndex = -1;
    app.PickSite();
    EXPECT_EQ(app.CurrentSite(), "");
    EXPECT_EQ(window.clipboard, "");
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(window.isVisible(Pane::List1));
}

TEST_F(SubmissionTest, TheNoticeLineIsPickedLikeASiteUpTo103Characters) {
    // Fifty characters fill the name field. With " 1.0" and the 47 characters that follow, the
    // notice is 101 characters long, so it is picked whole. No web list was written, which is why
    // the notice is the only line.
    const std::string name(50, 'N');
    SaveAs(name, "1.0");
    Load(name + "_1.0._PI");
    window.messages.clear();
    app.ShowPendingWebSites();
    const std::string notice = name + " 1.0 has been submitted to all available web sites!";
    ASSERT_EQ(window.list, Lines{notice});
    window.selectedListIndex = 0;
    app.PickSite();
    EXPECT_EQ(app.CurrentSite(), notice.substr(0, 103));
    EXPECT_EQ(window.clipboard, notice.substr(0, 103));
    EXPECT_EQ(window.messages[0].text, notice.substr(0, 103) + "\r\nis in the clipboard");
}

TEST_F(SubmissionTest, CloseSiteListKeepsTheSiteAndTheOtherVenueRefills) {
    LoadWidget();
    WriteList("web", {{"http://a.example", "A"}});
    WriteList("mail", {{"m@example.com", "M"}});
    app.ShowPendingWebSites();
    Pick(Line("http://a.example", "A"));
    const std::string caption = window.caption;

    // The site picked earlier has to outlive opening two lists and closing the second without a
    // pick. Both CurrentSite and the caption still show it at the end.
    app.ShowPendingWebSites();
    app.ShowPendingMailSites();  // while picking: the other venue refills the list
    EXPECT_EQ(window.list, Lines{Line("m@example.com", "M")});
    EXPECT_EQ(app::SiteListWord(app.Venue()), "mail");
    app.CloseSiteList();
    EXPECT_FALSE(window.isVisible(Pane::List1));
    ExpectTitlesEnabled();
    EXPECT_EQ(app.SubmitMode(), true);
    EXPECT_EQ(app.CurrentSite(), "http://a.example ");
    EXPECT_EQ(window.caption, caption);
}

TEST_F(SubmissionTest, AListThatCannotBeOpenedChangesNeitherVenueNorMode) {
    LoadWidget();
    WriteList("web", {{"http://a.example", "A"}});
    app.ShowPendingWebSites();
    Pick(Line("http://a.example", "A"));
    window.messages.clear();

    struct Case {
        const char* what;
        std::string program, file, reason;
    };
    // A folder under the list's name exists but cannot be read as a file. It is there in all three
    // cases, yet the first two name the history file, so the history's name is checked before the
    // list is opened.
    std::filesystem::create_directory(folder.path() / "mail.lst");
    const Case cases[] = {
        {"program name not valid in a file name", "Wid:get 1.2", "Wid:get 1.2.hst", "may not hold"},
        {"program name leaving the folder", "../Widget 1.2", "../Widget 1.2.hst", "path separator"},
        {"site list that is a folder", "Widget 1.2", "mail.lst", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.messages.clear();
        app.AssumeLoadedProgram(c.program);
        app.ShowPendingMailSites();
        ASSERT_EQ(window.messages.size(), 1u);
        const app::Message& box = window.lastMessage();
        EXPECT_EQ(box.icon, app::Icon::Critical);
        EXPECT_NE(box.text.find(c.file), std::string::npos) << box.text;
        EXPECT_NE(box.text.find(c.reason), std::string::npos) << box.text;
        // The earlier pick left the venue at web. Since the mail command fails, the venue may
        // change only after both files could be opened.
        EXPECT_EQ(app::SiteListWord(app.Venue()), "web");
        EXPECT_FALSE(window.isVisible(Pane::List1));
        ExpectTitlesEnabled();
    }
    // This is where "../Widget 1.2.hst" would end up if the program name were used as a path.
    EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "Widget 1.2.hst"));
}

class CheckPastTest : public SubmissionTest {
  protected:
    // Program files of other versions and look-alikes; only their names matter to the check.
    void AddProgramFile(const std::string& name) { folder.Write(name, std::string(5102, ' ')); }
    // Makes the address the only one in the web list, opens the list and picks it, which also runs
    // the search for past successes. Histories and program files must therefore be in place before
    // the call.
    void PickSite(const std::string& site) {
        WriteList("web", {{site, "Site"}});
        app.ShowPendingWebSites();
        Pick(Line(site, "Site"));
    }
    // Message 0 tells about the clipboard, message 1 is the result of the search. With at(), a
    // missing result throws instead of reading past the end.
    const app::Message& Report() { return window.messages.at(1); }
};

// Version 1.0 has two success lines and is named twice; 1.1 has only a failure and is left out.
// Version 2.0 counts because its longer address contains the site. Each history name is built from
// the loaded program's name, so the file WIDGET_2.0 leads to "Widget 2.0.hst".
TEST_F(CheckPastTest, ListsEveryVersionWithASuccessLineOncePerLine) {
    AddProgramFile("Widget_1.0._PI");
    AddProgramFile("Widget_1.1._PI");
    AddProgramFile("WIDGET_2.0._PI");  // letter case of the entry does not matter
    LoadWidget("1.2");
    folder.Write("Widget 1.0.hst",
                 Recorded("OK M", "http://a.example ") + Recorded("OK W", "http://a.example "));
    folder.Write("Widget 1.1.hst", Recorded("NO W", "http://a.example "));
    folder.Write("Widget 2.0.hst", Recorded("OK W", "http://a.example/longer/path "));
    // The own version counts too; its line names the site inside a longer text, so the
    // picker still offers it.
    folder.Write("Widget 1.2.hst", Recorded("OK W", "x http://a.example, and more "));
    PickSite("http://a.example");
    EXPECT_EQ(
        Report(),
        HistoryBox("Past sucess with http://a.example  as follows: \r\n\r\n"
                   "Widget 1.0.hst\r\nWidget 1.0.hst\r\nWidget 1.2.hst\r\nWidget 2.0.hst\r\n"));
}

// Failures for both venues give the same message as no history at all, since the search looks for
// successes only.
TEST_F(CheckPastTest, OnlyFailuresGiveTheNotSubmittedMessage) {
    AddProgramFile("Widget_1.1._PI");
    LoadWidget("1.2");
    folder.Write("Widget 1.1.hst",
                 Recorded("NO W", "http://a.example ") + Recorded("NO M", "http://a.example "));
    PickSite("http://a.example");
    EXPECT_EQ(
        Report(),
        HistoryBox(
            "Widget 1.2 does not appear to have been submitted to http://a.example  in the past."));
}

// The history name is the program name, a blank and the entry's base from its eighth character on,
// one past the six letters of Widget. "Widget_1.1" gives "Widget 1.1", "Widget_" gives "Widget "
// and "MyWidgetPro_3" gives "Widget tPro_3". "Widget" has no eighth character and is skipped, and
// Gadget does not contain the name.
TEST_F(CheckPastTest, EveryMatchingEntryGetsAHistoryAndShortBasesAreSkipped) {
    AddProgramFile("Widget_1.1._PI");
    AddProgramFile("Widget._PI");         // base equals the name: no version to cut
    AddProgramFile("Widget_._PI");        // an empty version
    AddProgramFile("MyWidgetPro_3._PI");  // contains the name: a derived, unused history name
    AddProgramFile("Gadget_1.0._PI");
    LoadWidget("1.2");
    PickSite("http://a.example");
    EXPECT_EQ(folder.Listing(),
              "Gadget_1.0._PI\nMyWidgetPro_3._PI\nWidget .hst\nWidget 1.1.hst\nWidget 1.2.hst\n"
              "Widget tPro_3.hst\nWidget._PI\nWidget_._PI\nWidget_1.1._PI\nWidget_1.2._PI\n"
              "company.dat\nweb.lst\n");
    EXPECT_EQ(folder.Read("Widget 1.1.hst"), "");
}

TEST_F(CheckPastTest, EntriesThatCannotNameAHistoryAreSkipped) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows file names cannot hold | or :, so no program file there leads to a "
                    "history name that cannot be made";
#endif
    AddProgramFile("Widget_1.1._PI");
    // The derived name "Widget 1|1.hst" is refused. That must neither stop the search nor add a
    // message, so 1.1 is still reported and the count stays at two.
    AddProgramFile("Widget_1|1._PI");  // a valid name here, but not for a history file
    LoadWidget("1.2");
    folder.Write("Widget 1.1.hst", Recorded("OK W", "http://a.example "));
    PickSite("http://a.example");
    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(Report().text,
              "Past sucess with http://a.example  as follows: \r\n\r\nWidget 1.1.hst\r\n");
    EXPECT_FALSE(folder.Exists("Widget 1|1.hst"));

    // A stored name that cannot name a file checks nothing and creates nothing.
    window.messages.clear();
    AddProgramFile("Wid:get_1.0._PI");
    // The file was written behind the controller's back, so its list of program files has to be
    // read again before the search can meet the new entry.
    app.RefreshProgramFiles();
    {
        store::ProgramRecord record = app.CurrentRecord();
        // Changes only the name in the record, which the search uses. The loaded program's text
        // stays "Widget 1.2", and that is what the message shows.
        record.name = store::FixedAssign("Wid:get", 50);
        app.AssumeLoadedRecord(record);
    }
    app.ShowPastSuccesses();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(
        window.lastMessage(),
        HistoryBox(
            "Widget 1.2 does not appear to have been submitted to http://a.example  in the past."));
    EXPECT_FALSE(folder.Exists("Wid:get 1.0.hst"));
}

// Both entries contain the name when letter case is ignored, and both lead to "Widget 1.1.hst",
// because the history name takes its letters from the loaded program. The one history is read
// twice and named twice.
TEST_F(CheckPastTest, EntriesDifferingOnlyInCaseReportTheirHistoryEachTime) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows' file system ignores letter case: Widget_1.1._PI and widget_1.1._PI "
                    "are one file there";
#endif
    AddProgramFile("Widget_1.1._PI");
    AddProgramFile("widget_1.1._PI");
    LoadWidget("1.2");
    folder.Write("Widget 1.1.hst", Recorded("OK W", "http://a.example "));
    PickSite("http://a.example");
    EXPECT_EQ(Report().text,
              "Past sucess with http://a.example  as follows: \r\n\r\nWidget 1.1.hst\r\nWidget "
              "1.1.hst\r\n");
}

TEST_F(CheckPastTest, AnEmptyNameChecksNoFile) {
    LoadWidget("1.2");
    WriteList("web", {{"http://a.example", "Site"}});
    app.ShowPendingWebSites();
    {
        store::ProgramRecord record = app.CurrentRecord();
        // Every file name contains the empty text, so without a special case a blank name would
        // match each program file and create a history for it.
        record.name = std::string(50, ' ');
        app.AssumeLoadedRecord(record);
    }
    // Taken only now, because opening the list may create the program's own history. Any later
    // difference comes from the pick.
    const std::string listing = folder.Listing();
    Pick(Line("http://a.example", "Site"));
    EXPECT_EQ(folder.Listing(), listing);
    EXPECT_EQ(
        Report(),
        HistoryBox(
            "Widget 1.2 does not appear to have been submitted to http://a.example  in the past."));
}

TEST_F(CheckPastTest, AHistoryThatCannotBeReadStopsTheCheckWithOneMessage) {
    AddProgramFile("Widget_1.1._PI");
    LoadWidget("1.2");
    // A folder in place of the history makes reading fail in the middle of the search. One
    // critical message replaces the result, while the address already copied stays in the
    // clipboard.
    std::filesystem::create_directory(folder.path() / "Widget 1.1.hst");
    PickSite("http://a.example");
    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(Report().icon, app::Icon::Critical);
    EXPECT_NE(Report().text.find("Widget 1.1.hst: is not a regular file"), std::string::npos)
        << Report().text;
    // The pick itself stands.
    EXPECT_EQ(app.CurrentSite(), "http://a.example ");
    EXPECT_EQ(window.clipboard, "http://a.example ");
}

}  // namespace
}  // namespace pregonix::testing
