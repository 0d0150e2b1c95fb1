/*
 * Follows a submission from the picked site to the history file and on to the distribution record
 * shown in the text pane. The fixture saves and loads a program, then picks a site from a web or
 * mail list; the record commands ask a question, append one dated line to the program's history
 * and let go of the site. The record display reads that file again each time and sorts its lines
 * into four sections by outcome and venue. Other tests make a step fail or refuse it, and check
 * that the file, the picked site and the menus stay as they were.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AppTest.h"
#include "DistributionRecordFixture.h"
#include "FaultInjection.h"
#include "store/SiteList.h"

namespace pregonix::testing {
namespace {

using app::Answer;
using app::Field;
using app::Menu;
using app::Pane;

// The titles that are off while the record is shown. Menu::mu_history is not among them and stays
// on.
constexpr Menu kRecordDisables[] = {Menu::mu_programs,  Menu::mu_selectsite,  Menu::mu_email,
                                    Menu::mu_sitemaint, Menu::mu_companyinfo, Menu::mu_notes};
// The degree sign as a single byte, which stands between address and name in a list line.
const std::string kDeg = "\xB0";

// One of the two record commands with the title of its question and the code that opens its
// history line. The tests run both through the member pointer.
struct Outcome {
    void (app::WindowController::*command)();
    std::string title, code;
};
const Outcome kOutcomes[] = {
    {&app::WindowController::RecordSuccess, "Record Successfull Submission", "OK"},
    {&app::WindowController::RecordFailure, "Record Failed / Passed Over Submission", "NO"},
};

class HistoryTest : public AppTest {
  protected:
    // Saves before it loads, so the program is current just as after a user's choice. The program
    // file is Widget_1.2._PI with an underscore, but the history is named after the loaded
    // program, Widget 1.2.hst with a blank.
    void LoadWidget() {
        for (const RecordFact& fact : kWidgetFacts) window.field(fact.field) = fact.text;
        SaveAs("Widget", "1.2");
        Load("Widget_1.2._PI");
        window.messages.clear();
    }
    // Opens the venue's submission list holding one site and picks it.
    void PickFrom(const std::string& venue, const std::string& site) {
        // Replaces the whole list file, so the site is the only one on offer. A venue other than
        // "web" is taken as mail.
        folder.Write(venue + ".lst", store::EncodeSiteRecord({site, "Site"}));
        if (venue == "web") {
            app.ShowPendingWebSites();
        } else {
            app.ShowPendingMailSites();
        }
        // The line must match what the list shows, address and name with the degree sign between
        // them. A failed assertion leaves only this helper.
        ASSERT_TRUE(window.SelectListLine(site + " " + kDeg + " Site"));
        app.PickSite();
        // Lets each test count its own messages from zero.
        window.messages.clear();
    }
    app::Message Nothing(const std::string& text) {
        return {text, "Nothing to do", app::Buttons::Ok, app::Icon::Information,
                app::DefaultButton::First};
    }
};

TEST_F(HistoryTest, RecordingNeedsAProgramThenASite) {
    for (const Outcome& o : kOutcomes) {
        SCOPED_TRACE(o.title);
        app.AssumeLoadedProgram(" ");
        app.AssumePickedSite("");  // both missing: the program is named first
        window.messages.clear();
        (app.*o.command)();
        EXPECT_EQ(window.messages, std::vector<app::Message>{Nothing("Select a program!")});

        // A site of blanks counts as none, like a program of blanks above.
        for (const std::string site : {"", "   "}) {
            app.AssumeLoadedProgram("Widget 1.2");
            app.AssumePickedSite(site);
            window.messages.clear();
            (app.*o.command)();
            EXPECT_EQ(window.messages, std::vector<app::Message>{Nothing("No site is loaded!")});
        }
    }
    // The refused commands did not create a history file; the folder holds only the file it began
    // with.
    EXPECT_EQ(folder.Listing(), "company.dat\n");
}

TEST_F(HistoryTest, NoWritesNothingAndYesAppendsTheDatedLine) {
    LoadWidget();
    for (const std::string venue : {"web", "mail"}) {
        for (const Outcome& o : kOutcomes) {
            SCOPED_TRACE(venue + " " + o.title);
            // The rounds use the same address, and one recorded as a success is left out of the
            // pending list. Emptying the history makes it available again and leaves one line to
            // compare.
            folder.Write("Widget 1.2.hst", "");
            PickFrom(venue, "http://a.example");
            const std::string caption = window.caption;

            window.answers.push_back(Answer::No);
            (app.*o.command)();
            ASSERT_EQ(window.messages.size(), 1u);
            EXPECT_EQ(
                window.lastMessage(),
                (app::Message{"Widget 1.2 ->\r\nhttp://a.example ", o.title, app::Buttons::YesNo,
                              app::Icon::Question, app::DefaultButton::First}));
            EXPECT_EQ(folder.Read("Widget 1.2.hst"), "");
            // The picked site is the list line up to the degree sign, so it keeps the blank before
            // it. That blank appears in the question and in the history line too.
            EXPECT_EQ(app.CurrentSite(), "http://a.example ");
            EXPECT_EQ(window.caption, caption);

            window.answers.push_back(Answer::Yes);
            (app.*o.command)();
            EXPECT_EQ(window.messages.size(), 2u);  // the question only: nothing confirms it
            const std::string letter = venue == "web" ? "W" : "M";
            EXPECT_EQ(folder.Read("Widget 1.2.hst"),
                      o.code + " " + letter + " 03/01/00: http://a.example \r\n");
            EXPECT_EQ(app.CurrentSite(), "");
            EXPECT_EQ(window.caption, "Widget 1.2 -> ");

            (app.*o.command)();
            // Recording let go of the site, so repeating the command cannot write the same
            // submission twice.
            EXPECT_EQ(window.lastMessage(), Nothing("No site is loaded!"));
        }
    }
}

TEST_F(HistoryTest, TheLetterFollowsTheListOpenedLastAndTheSiteLeavesTheNextListing) {
    LoadWidget();
    folder.Write("web.lst", store::EncodeSiteRecord({"http://a.example", "A"}) +
                                store::EncodeSiteRecord({"http://b.example", "B"}));
    app.ShowPendingWebSites();
    ASSERT_TRUE(window.SelectListLine("http://a.example " + kDeg + " A"));
    app.PickSite();
    // Opening the mail list after the pick switches the letter to M, although the site came from
    // the web list.
    app.MaintainMailList();  // maintenance of the other list before recording
    app.CloseMaintenance();
    // Single digits are padded and the year is cut to two: 2001, 12, 9 becomes 12/09/01.
    window.today = {2001, 12, 9};
    window.answers.push_back(Answer::Yes);
    app.RecordSuccess();
    EXPECT_EQ(folder.Read("Widget 1.2.hst"), "OK M 12/09/01: http://a.example \r\n");

    // The line carries an M, yet the address is gone from the web list as well.
    app.ShowPendingWebSites();
    EXPECT_EQ(window.list, std::vector<std::string>{"http://b.example " + kDeg + " B"});
}

TEST_F(HistoryTest, ACommaInTheAddressIsWrittenWholeAndNeverLeavesTheList) {
    LoadWidget();
    PickFrom("web", "a,b");
    window.answers.push_back(Answer::Yes);
    app.RecordSuccess();
    EXPECT_EQ(folder.Read("Widget 1.2.hst"), "OK W 03/01/00: a,b \r\n");
    // Unlike the plain address in the test above, this one is still on offer after a recorded
    // success.
    app.ShowPendingWebSites();
    EXPECT_EQ(window.list, std::vector<std::string>{"a,b " + kDeg + " Site"});
}

TEST_F(HistoryTest, AFailedAppendKeepsTheHistoryAndTheSite) {
    LoadWidget();
    const std::string earlier = "NO W 02/01/00: http://old.example \r\n";
    folder.Write("Widget 1.2.hst", earlier);
    PickFrom("web", "http://a.example");
    // The second round needs no new pick, because the failed append keeps the site.
    for (const int error : {ENOSPC, EIO}) {
        SCOPED_TRACE(std::strerror(error));
        window.messages.clear();
        window.answers.push_back(Answer::Yes);
        {
            ScopedFault fault(store::faults::Step::Append, 0, {error, 7});
            app.RecordSuccess();
            // Makes sure the append was really reached; without it the checks below could pass
            // with no fault having happened.
            EXPECT_TRUE(fault.Fired());
        }
        ASSERT_EQ(window.messages.size(), 2u);  // the question, then the failure
        EXPECT_TRUE(OneFailureNaming(window, "Widget 1.2.hst", std::strerror(error)));
        // No part of the new line may stay in the file, or a later append would continue a broken
        // line.
        EXPECT_EQ(folder.Read("Widget 1.2.hst"), earlier);
        EXPECT_EQ(app.CurrentSite(), "http://a.example ");
        EXPECT_EQ(window.caption, "Widget 1.2 -> http://a.example");
    }
    // With the fault gone the same site can be recorded without picking it again, and exactly one
    // line is added.
    window.answers.push_back(Answer::Yes);
    app.RecordSuccess();
    EXPECT_EQ(folder.Read("Widget 1.2.hst"), earlier + "OK W 03/01/00: http://a.example \r\n");
}

TEST_F(HistoryTest, AProgramThatCannotNameAHistoryIsRefusedBeforeTheQuestion) {
    LoadWidget();
    PickFrom("web", "http://a.example");
    // The asterisk cannot be part of a file name here, so no history file can be named after this
    // program.
    app.AssumeLoadedProgram("Wid*get 1.2");  // e.g. a program loaded after the pick
    for (const Outcome& o : kOutcomes) {
        window.messages.clear();
        (app.*o.command)();
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_TRUE(OneFailureNaming(window, "Wid*get 1.2.hst", "may not hold"));
        EXPECT_EQ(app.CurrentSite(), "http://a.example ");
    }
    // No answers were queued, so a question asked before the refusal would have been counted here.
    EXPECT_EQ(window.unscriptedQuestions, 0);

    window.messages.clear();
    app.ShowDistributionRecord();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_TRUE(OneFailureNaming(window, "Wid*get 1.2.hst", "may not hold"));
    EXPECT_FALSE(window.isVisible(Pane::Text1));
}

TEST_F(HistoryTest, RecordWithoutAProgramSaysSoAndChangesNothing) {
    const std::string text = window.field(Field::Text1);
    app.ShowDistributionRecord();
    // Not the box of the record commands: the text is in lower case, and there is neither a title
    // nor an icon.
    EXPECT_EQ(window.messages,
              (std::vector<app::Message>{{"select a program", "", app::Buttons::Ok, app::Icon::None,
                                          app::DefaultButton::First}}));
    EXPECT_FALSE(window.isVisible(Pane::Text1));
    EXPECT_EQ(window.field(Field::Text1), text);
    for (const Menu m : kRecordDisables) EXPECT_TRUE(window.menu(m)) << app::MenuName(m);
}

// The head writes the date unpadded with the full year, unlike the 03/01/00 of the history lines.
const std::string kRecordHead = WidgetRecordHead("3/1/2000");

TEST_F(HistoryTest, TheRecordOfAProgramWithoutHistory) {
    LoadWidget();
    app.ShowDistributionRecord();
    EXPECT_EQ(window.field(Field::Text1),
              kRecordHead +
                  "\r\nSuccessful website submissions: \r\n"
                  "\r\n\r\nSuccessful email submissions: \r\n"
                  "\r\n\r\nFailed / Passed Over website submissions: \r\n"
                  "\r\n\r\nFailed / Passed Over email submissions: \r\n");
    // Showing the record of a program without a history creates the file, empty.
    ASSERT_TRUE(folder.Exists("Widget 1.2.hst"));
    EXPECT_EQ(folder.Read("Widget 1.2.hst"), "");
    EXPECT_TRUE(window.isVisible(Pane::Text1));
    EXPECT_EQ(window.rects[Pane::Text1], window.clientArea);
    for (const Menu m : kRecordDisables) EXPECT_FALSE(window.menu(m)) << app::MenuName(m);
    EXPECT_TRUE(window.menu(Menu::mu_history));
    EXPECT_TRUE(window.menu(Menu::mu_help));
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(HistoryTest, TheRecordSortsEveryLineIntoItsSectionInFileOrder) {
    LoadWidget();
    // The lines cover each section and the odd cases. A shown line loses its code, its letter and
    // the blank at its end; "a,b" is cut at the comma. The line with nothing after its letter and
    // the one in lower case appear in no section, while an address recorded twice appears twice.
    folder.Write("Widget 1.2.hst",
                 "OK W 03/01/00: http://one.example \r\n"
                 "NO M 03/02/00: list@example.com \r\n"
                 "OK M 03/03/00: news@example.com \r\n"
                 "NO W 03/04/00: http://one.example \r\n"
                 "OK W 03/05/00: a,b \r\n"
                 "OK W \r\n"
                 "ok w 03/06/00: lower.example \r\n"
                 "OK W 03/07/00: http://one.example \r\n");
    // Unsaved edits show; the title keeps the program as loaded.
    window.field(Field::appName) = "Widget Renamed";
    app.ShowDistributionRecord();
    std::string head = kRecordHead;
    // 19 is the length of "Program Name:Widget", 13 + 6, so exactly that text is replaced.
    head.replace(head.find("Program Name:Widget"), 19, "Program Name:Widget Renamed");
    const std::string expected = head +
                                 "\r\nSuccessful website submissions: \r\n"
                                 "\r\n03/01/00: http://one.example"
                                 "\r\n03/05/00: a"
                                 "\r\n03/07/00: http://one.example"
                                 "\r\n\r\nSuccessful email submissions: \r\n"
                                 "\r\n03/03/00: news@example.com"
                                 "\r\n\r\nFailed / Passed Over website submissions: \r\n"
                                 "\r\n03/04/00: http://one.example"
                                 "\r\n\r\nFailed / Passed Over email submissions: \r\n"
                                 "\r\n03/02/00: list@example.com";
    EXPECT_EQ(window.field(Field::Text1), expected);

    // Shown again, it is rebuilt, not appended to; recording meanwhile shows on the next display.
    PickFrom("mail", "late@example.com");
    app.ShowDistributionRecord();
    EXPECT_EQ(window.field(Field::Text1), expected);
    window.answers.push_back(Answer::Yes);
    app.RecordFailure();
    // Recording writes to the file only; the open pane keeps its old text until the record is
    // shown again.
    EXPECT_EQ(window.field(Field::Text1), expected);
    app.ShowDistributionRecord();
    // A failed mail submission belongs to the last section, so its line comes at the very end of
    // the text.
    EXPECT_EQ(window.field(Field::Text1), expected + "\r\n03/01/00: late@example.com");
}

TEST_F(HistoryTest, CloseRecordEmptiesAndHidesThePaneAndEnablesTheSixMenus) {
    LoadWidget();
    app.ShowDistributionRecord();
    app.CloseDistributionRecord();
    // Closing the record empties the pane, whereas closing an announcement leaves its text there.
    EXPECT_EQ(window.field(Field::Text1), "");
    EXPECT_FALSE(window.isVisible(Pane::Text1));
    for (const Menu m : kRecordDisables) EXPECT_TRUE(window.menu(m)) << app::MenuName(m);
}

// Closing any pane enables its titles; the two record items stay as the status left them.
TEST_F(HistoryTest, ARetiredProgramKeepsItsRecordItemsDisabledWhenPanesClose) {
    LoadWidget();
    // Retiring asks first, so the answer must be queued before the command.
    window.answers.push_back(Answer::Yes);
    app.RetireProgram();
    ASSERT_FALSE(window.menu(Menu::mu_history_success));
    ASSERT_FALSE(window.menu(Menu::mu_selectsite));
    struct Case {
        const char* pane;
        void (app::WindowController::*open)();
        void (app::WindowController::*close)();
    };
    const Case cases[] = {
        {"distribution record", &app::WindowController::ShowDistributionRecord,
         &app::WindowController::CloseDistributionRecord},
        {"site list maintenance", &app::WindowController::MaintainWebList,
         &app::WindowController::CloseMaintenance},
        {"site list for submission", &app::WindowController::ShowPendingWebSites,
         &app::WindowController::CloseSiteList},
    };
    // The cases share one window, so each pane opens in the state the one before it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pane);
        (app.*c.open)();
        (app.*c.close)();
        EXPECT_FALSE(window.menu(Menu::mu_history_success));
        EXPECT_FALSE(window.menu(Menu::mu_history_failure));
        EXPECT_TRUE(window.menu(Menu::mu_history_show));
    }
    EXPECT_TRUE(window.menu(Menu::mu_selectsite));
    EXPECT_TRUE(window.menu(Menu::mu_email));

    // Drops any answer left over, so the commands below start with an empty queue.
    window.answers.clear();
    app.ReactivateProgram();
    app.ShowDistributionRecord();
    app.CloseDistributionRecord();
    // With the program active again the record items are on, and closing the pane leaves them on.
    EXPECT_TRUE(window.menu(Menu::mu_history_success));
    EXPECT_TRUE(window.menu(Menu::mu_history_failure));
}

TEST_F(HistoryTest, AHistoryThatCannotBeReadShowsNoRecord) {
    LoadWidget();
    // A directory under the history's name makes the read fail whatever rights the user running
    // the tests has.
    std::filesystem::create_directory(folder.path() / "Widget 1.2.hst");
    app.ShowDistributionRecord();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_TRUE(OneFailureNaming(window, "Widget 1.2.hst", "not a regular file"));
    EXPECT_FALSE(window.isVisible(Pane::Text1));
    // The failed read must not leave the titles disabled, as no pane is open whose closing would
    // enable them again.
    for (const Menu m : kRecordDisables) EXPECT_TRUE(window.menu(m)) << app::MenuName(m);
}

}  // namespace
}  // namespace pregonix::testing
