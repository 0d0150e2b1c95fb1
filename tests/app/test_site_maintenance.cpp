/*
 * Runs the site list maintenance commands against real list files and a window whose fields,
 * answers and messages the tests set and read. A typical test writes a list, opens it with
 * MaintainWebList or MaintainMailList, opens the site box with AddSite or EditSite, changes the
 * fields and ends with SaveSite, DeleteSite or CloseSiteBox. The controller carries state between
 * these calls: the venue, the submit mode and the address the box was opened with. That remembered
 * address, not the typed one, selects the record a save or delete works on. Results are checked
 * both in the file and in the window.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AppTest.h"
#include "FaultInjection.h"
#include "store/SiteList.h"

namespace pregonix::testing {
namespace {

using app::Answer;
using app::Field;
using app::Menu;
using app::Pane;
using store::SiteRecord;
using Sites = std::vector<SiteRecord>;

// The menus that must be off while a list is being maintained. Site maintenance and help stay on,
// so they are checked apart from this table.
constexpr Menu kMaintenanceDisables[] = {Menu::mu_programs, Menu::mu_selectsite,  Menu::mu_history,
                                         Menu::mu_email,    Menu::mu_companyinfo, Menu::mu_notes};
// The degree sign as one byte, as in Windows-1252. The UTF-8 form would have two bytes and would
// not match the list lines.
const std::string kDeg = "\xB0";

// Builds a list line as the window shows it: address, blank, degree sign, blank, name. Splitting
// such a line at the sign leaves a blank at the end of the address, which is why EditedSiteTech
// returns "b.example " in the tests below.
std::string Line(const std::string& tech, const std::string& nick) {
    return tech + " " + kDeg + " " + nick;
}

class SiteMaintenanceTest : public AppTest {
  protected:
    // Writes the records straight to the file, past the checks SaveSite makes, so a test can start
    // from content the site box would refuse. The tail adds bytes that do not make up a whole
    // record.
    void WriteList(const std::string& venue, const Sites& sites, const std::string& tail = "") {
        std::string bytes;
        for (const auto& site : sites) bytes += store::EncodeSiteRecord(site);
        folder.Write(venue + ".lst", bytes + tail);
    }
    // Reads the records back from disk, so a test compares what was stored and not what the window
    // shows.
    Sites Stored(const std::string& venue) { return store::ReadSites(folder.path(), venue); }

    void Edit(const std::string& line) {
        // Selecting comes first because EditSite works on the selected line. If the line is not
        // listed, the assertion leaves this helper before the box is opened.
        ASSERT_TRUE(window.SelectListLine(line)) << line << " is not listed";
        app.EditSite();
    }
    void ExpectMaintenanceMenus() {
        for (const Menu m : kMaintenanceDisables) EXPECT_FALSE(window.menu(m)) << app::MenuName(m);
        EXPECT_TRUE(window.menu(Menu::mu_sitemaint));
        EXPECT_TRUE(window.menu(Menu::mu_help));
    }
    void ExpectAllTitlesEnabled() {
        for (const Menu m : kMaintenanceDisables) EXPECT_TRUE(window.menu(m)) << app::MenuName(m);
        EXPECT_TRUE(window.menu(Menu::mu_sitemaint));
    }
};

TEST_F(SiteMaintenanceTest, EitherListShowsEverySiteSortedOverTheClientArea) {
    struct Case {
        // A pointer to the member function lets both venues go through the same checks.
        void (app::WindowController::*command)();
        std::string venue, caption;
    };
    const Case cases[] = {
        {&app::WindowController::MaintainWebList, "web", "Pregonix - Website List Maintenance"},
        {&app::WindowController::MaintainMailList, "mail", "Pregonix - Email List Maintenance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.venue);
        // The records are out of order and include a missing address, a missing name and one
        // address used twice. All five must be listed: maintenance neither hides incomplete
        // records nor merges duplicates.
        WriteList(c.venue, {{"zeta.example", "Zeta"},
                            {"alpha.example", "Alpha"},
                            {"", "No address"},
                            {"noname.example", ""},
                            {"alpha.example", "Alpha again"}});
        // Puts the controller in submit mode with a line selected, so that the checks below prove
        // that opening a list resets both.
        app.AssumeSiteList(app.Venue(), true);
        window.selectedListIndex = 2;
        (app.*c.command)();
        EXPECT_EQ(window.caption, c.caption);
        EXPECT_EQ(app::SiteListWord(app.Venue()), c.venue);
        EXPECT_EQ(app.SubmitMode(), false);
        EXPECT_TRUE(window.isVisible(Pane::List1));
        EXPECT_EQ(window.rects[Pane::List1], window.clientArea);
        // The lines are sorted as whole texts. The site without an address starts with a blank and
        // so comes first, and "Alpha" comes before "Alpha again" because it is the shorter of two
        // equal beginnings.
        EXPECT_EQ(window.list, (std::vector<std::string>{
                                   " " + kDeg + " No address", Line("alpha.example", "Alpha"),
                                   Line("alpha.example", "Alpha again"),
                                   "noname.example " + kDeg + " ", Line("zeta.example", "Zeta")}));
        EXPECT_EQ(window.selectedListIndex, -1);
        ExpectMaintenanceMenus();
        EXPECT_TRUE(window.messages.empty());
    }
}

TEST_F(SiteMaintenanceTest, MissingListIsCreatedEmptyAndAddStillWorks) {
    app.MaintainMailList();
    EXPECT_TRUE(window.list.empty());
    // Opening a list that does not exist creates it with no bytes at all, so the save below
    // appends its record to an existing file.
    ASSERT_TRUE(folder.Exists("mail.lst"));
    EXPECT_EQ(folder.Read("mail.lst"), "");

    app.AddSite();
    // Blanks around both texts must go before the record is encoded. The file is compared with a
    // record made from the trimmed texts.
    window.field(Field::SiteTech) = "  list@example.com  ";
    window.field(Field::SiteNick) = " The List ";
    app.SaveSite();
    EXPECT_EQ(folder.Read("mail.lst"), store::EncodeSiteRecord({"list@example.com", "The List"}));
    EXPECT_EQ(window.list, std::vector<std::string>{Line("list@example.com", "The List")});
    EXPECT_FALSE(window.isVisible(Pane::SiteBox));
}

TEST_F(SiteMaintenanceTest, AddAndEditNeedTheVisibleListAndEditNeedsALine) {
    const app::Message hidden{"The site list needs to be visible", "", app::Buttons::Ok,
                              app::Icon::None, app::DefaultButton::First};
    // No list has been opened yet, so both commands must stop at the same message and leave the
    // box closed. The field still holds its starting text, which shows that AddSite did not clear
    // it either.
    app.AddSite();
    app.EditSite();
    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(window.messages[0], hidden);
    EXPECT_EQ(window.messages[1], hidden);
    EXPECT_FALSE(window.isVisible(Pane::SiteBox));
    EXPECT_EQ(window.field(Field::SiteTech), "Text2");

    app.MaintainWebList();  // empty list: nothing can be selected
    app.EditSite();
    EXPECT_EQ(window.lastMessage(), (app::Message{"select a site to edit", "", app::Buttons::Ok,
                                                  app::Icon::None, app::DefaultButton::First}));
    EXPECT_FALSE(window.isVisible(Pane::SiteBox));
    EXPECT_EQ(window.messages.size(), 3u);
}

TEST_F(SiteMaintenanceTest, AddOpensAnEmptyBoxAndSaveAppendsTrimmedAndCut) {
    WriteList("web", {{"a.example", "A"}, {"b.example", "B"}, {"c.example", "C"}});
    app.MaintainWebList();
    // Leaves an address from an earlier edit behind. AddSite must forget it, otherwise the save
    // below could replace a record instead of appending one.
    app.AssumeSiteBoxOn("left over ");
    app.AddSite();
    EXPECT_TRUE(window.isVisible(Pane::SiteBox));
    EXPECT_EQ(window.boxCaptions[Pane::SiteBox], " web list ");
    EXPECT_EQ(window.field(Field::SiteTech), "");
    EXPECT_EQ(window.field(Field::SiteNick), "");
    EXPECT_EQ(app.EditedSiteTech(), "");

    // 120 characters exceed the 100 the record keeps for the address. The two leading blanks show
    // that trimming comes before cutting: the other way round only 98 of the letters would be
    // left.
    const std::string longTech(120, 'u');
    window.field(Field::SiteTech) = "  " + longTech;
    window.field(Field::SiteNick) = "  New  ";
    app.SaveSite();
    const std::string bytes = folder.Read("web.lst");
    // A record takes 200 bytes, so the three old ones and the new one make 800, and the new one
    // starts at byte 600. Its first 100 bytes are the address, here filled to the last byte, and
    // the rest must match a record encoded with the trimmed name.
    ASSERT_EQ(bytes.size(), 800u);
    EXPECT_EQ(bytes.substr(600),
              std::string(100, 'u') + store::EncodeSiteRecord({"", "New"}).substr(100));
    EXPECT_FALSE(window.isVisible(Pane::SiteBox));
    EXPECT_TRUE(window.isVisible(Pane::List1));
    // The new site is last in the window because "u" sorts after "a", "b" and "c", not because it
    // was appended last.
    EXPECT_EQ(window.list.back(), Line(std::string(100, 'u'), "New"));
    EXPECT_TRUE(window.messages.empty());
}

TEST_F(SiteMaintenanceTest, EditPutsTheSplitLineInTheBoxAndSaveReplacesInPlace) {
    WriteList("web", {{"a.example", "A"}, {"b.example", "Bee"}, {"c.example", "C"}});
    app.MaintainWebList();
    Edit(Line("b.example", "Bee"));
    EXPECT_TRUE(window.isVisible(Pane::SiteBox));
    EXPECT_EQ(window.boxCaptions[Pane::SiteBox], " web list ");
    EXPECT_EQ(window.field(Field::SiteTech), "b.example ");  // the blank before the separator
    EXPECT_EQ(window.field(Field::SiteNick), "Bee");
    EXPECT_EQ(app.EditedSiteTech(), "b.example ");

    window.field(Field::SiteNick) = "Bumble";
    app.SaveSite();
    // The record keeps its second place in the file. It was found although the remembered address
    // ends in a blank that the stored one lacks.
    EXPECT_EQ(Stored("web"),
              (Sites{{"a.example", "A"}, {"b.example", "Bumble"}, {"c.example", "C"}}));
    EXPECT_EQ(app.EditedSiteTech(), "b.example ");  // kept after saving

    // Now the address itself changes. The record is still found by the address it was opened with,
    // and stays second in the file, while the sorted window list moves it to the end.
    Edit(Line("b.example", "Bumble"));
    window.field(Field::SiteTech) = "new.example";
    app.SaveSite();
    EXPECT_EQ(Stored("web"),
              (Sites{{"a.example", "A"}, {"new.example", "Bumble"}, {"c.example", "C"}}));
    EXPECT_EQ(window.list, (std::vector<std::string>{Line("a.example", "A"), Line("c.example", "C"),
                                                     Line("new.example", "Bumble")}));
}

// A history line ends the address at a comma and the site line splits at the degree sign, so
// such an address, once recorded, would read back as another and stay pending for ever.
TEST_F(SiteMaintenanceTest, AnAddressOrNameTheFilesWouldReadBackAsAnotherIsRefused) {
    WriteList("web", {{"a.example", "A"}});
    const std::string before = folder.Read("web.lst");
    struct Case {
        const char* name;
        std::string tech, nick, says;
    };
    const Case cases[] = {
        {"Comma", "http://b.example/?a=1,2", "B", "comma at position 22"},
        {"DegreeSign", "http://b.example/20" + kDeg + "C", "B",
         "degree sign (\xB0) at position 20"},
        {"ControlInAddress", "http://b.example/\x1B[2J", "B",
         "address holds the control character U+001B at position 18"},
        {"LineBreakInAddress", "http://b.example/\r\nx", "B", "U+000D at position 18"},
        {"ControlInName", "http://b.example/", "B\x01", "name holds the control character U+0001"},
    };
    app.MaintainWebList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Adding and editing must refuse the same texts, so each case runs through both ways into
        // the box.
        for (const bool edit : {false, true}) {
            if (edit) {
                Edit(Line("a.example", "A"));
            } else {
                app.AddSite();
            }
            window.field(Field::SiteTech) = c.tech;
            window.field(Field::SiteNick) = c.nick;
            // Cleared just before the save, so the one message counted below can only come from
            // SaveSite.
            window.messages.clear();
            app.SaveSite();
            ASSERT_EQ(window.messages.size(), 1u);
            EXPECT_EQ(window.lastMessage().icon, app::Icon::Critical);
            EXPECT_NE(window.lastMessage().text.find(c.says), std::string::npos)
                << window.lastMessage().text;
            EXPECT_EQ(folder.Read("web.lst"), before);
            // The box keeps what was typed.
            EXPECT_TRUE(window.isVisible(Pane::SiteBox));
            EXPECT_EQ(window.field(Field::SiteTech), c.tech);
            // The refused save left the box open. Closing it stores nothing, so the next round
            // starts from the same file.
            app.CloseSiteBox();
        }
    }
}

// A list of an earlier version may hold such an address: it loads, and its site can still be
// renamed, or given a better address.
TEST_F(SiteMaintenanceTest, ASiteWhoseAddressAnOlderListHoldsCanStillBeEdited) {
    WriteList("web", {{"http://a.example/?x,y", "A"}});
    app.MaintainWebList();
    Edit(Line("http://a.example/?x,y", "A"));
    // Only the name changes here. The comma in the address is accepted because the address is the
    // one the record already has.
    window.field(Field::SiteNick) = "Ay";
    app.SaveSite();
    EXPECT_EQ(Stored("web"), (Sites{{"http://a.example/?x,y", "Ay"}}));
    Edit(Line("http://a.example/?x,y", "Ay"));
    window.field(Field::SiteTech) = "http://a.example/?x=y";
    app.SaveSite();
    EXPECT_EQ(Stored("web"), (Sites{{"http://a.example/?x=y", "Ay"}}));
    EXPECT_TRUE(window.messages.empty());
}

// The file a failing step of the atomic replace names: the temporary copy when it cannot be
// created, the list itself otherwise.
std::string FailingFile(store::faults::Step step) {
    return step == store::faults::Step::CreateTemp ? "web.tmp" : "web.lst";
}

// Replace ignores letter case and takes the first match; delete removes every exact match.
TEST_F(SiteMaintenanceTest, EditAndDeleteFollowTheirLetterCaseRules) {
    struct Case {
        const char* what;
        Sites before;
        std::string line;  // opened with Edit Site
        bool remove;       // Delete (Yes) instead of Save with the name "Saved"
        Sites after;
    };
    // In the first case the lower-case line is opened, but the first match without regard to case
    // is the upper-case record. That one is overwritten with the typed address and "Saved", and
    // the record that was opened keeps its name. Deleting from the same list compares exactly and
    // removes only the lower-case record. With duplicates, a save changes the first one whichever
    // line was opened, and a delete removes both.
    const Case cases[] = {
        {"save the later of two that differ in case",
         {{"http://X.example", "upper"}, {"http://x.example", "lower"}},
         Line("http://x.example", "lower"),
         false,
         {{"http://x.example", "Saved"}, {"http://x.example", "lower"}}},
        {"delete the later of two that differ in case",
         {{"http://X.example", "upper"}, {"http://x.example", "lower"}},
         Line("http://x.example", "lower"),
         true,
         {{"http://X.example", "upper"}}},
        {"save either of two duplicates",
         {{"dup.example", "one"}, {"mid.example", "m"}, {"dup.example", "two"}},
         Line("dup.example", "two"),
         false,
         {{"dup.example", "Saved"}, {"mid.example", "m"}, {"dup.example", "two"}}},
        {"delete either of two duplicates",
         {{"dup.example", "one"}, {"mid.example", "m"}, {"dup.example", "two"}},
         Line("dup.example", "one"),
         true,
         {{"mid.example", "m"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteList("web", c.before);
        app.MaintainWebList();
        Edit(c.line);
        if (c.remove) {
            // DeleteSite asks before it deletes, so the answer has to be waiting before the call.
            window.answers.push_back(Answer::Yes);
            app.DeleteSite();
        } else {
            window.field(Field::SiteNick) = "Saved";
            app.SaveSite();
        }
        EXPECT_EQ(Stored("web"), c.after);
        EXPECT_FALSE(window.isVisible(Pane::SiteBox));
    }
}

TEST_F(SiteMaintenanceTest, DeleteAsksWithTheTypedTextAndDeletesTheOpenedAddress) {
    WriteList("web", {{"a.example", "A"}, {"b.example", "B"}, {"changed.example", "C"}});
    app.MaintainWebList();
    Edit(Line("a.example", "A"));
    // The typed address now names another stored site. This tells the address used in the question
    // apart from the one used for deleting.
    window.field(Field::SiteTech) = "changed.example";

    window.answers.push_back(Answer::No);
    app.DeleteSite();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.lastMessage(),
              (app::Message{"Delete changed.example ?", "Confirm", app::Buttons::YesNo,
                            app::Icon::Question, app::DefaultButton::First}));
    // After No nothing is deleted and the box stays open with the typed text, so the user can go
    // on editing.
    EXPECT_EQ(Stored("web").size(), 3u);
    EXPECT_TRUE(window.isVisible(Pane::SiteBox));
    EXPECT_EQ(window.field(Field::SiteTech), "changed.example");

    window.field(Field::SiteTech) = "a.example ";
    window.answers.push_back(Answer::Yes);
    app.DeleteSite();
    EXPECT_EQ(window.messages[1].text,
              "Delete a.example  ?");  // the opened address keeps its blank
    // Opened as a.example: that record goes, the typed text names nothing.
    EXPECT_EQ(Stored("web"), (Sites{{"b.example", "B"}, {"changed.example", "C"}}));
    EXPECT_FALSE(window.isVisible(Pane::SiteBox));
    EXPECT_EQ(window.list.size(), 2u);
    // Only the two regular files remain, so the rewrite has left no temporary copy in the folder.
    EXPECT_EQ(folder.Listing(), "company.dat\nweb.lst\n");
}

TEST_F(SiteMaintenanceTest, DeleteInAnAddedBoxRemovesEveryEmptyAddress) {
    WriteList("web", {{"", "first blank"}, {"a.example", "A"}, {"", "second blank"}});
    app.MaintainWebList();
    app.AddSite();
    window.answers.push_back(Answer::Yes);
    // A box opened by AddSite remembers an empty address, and the delete uses it like any other:
    // both records without an address match and go. The question has two blanks in a row because
    // no text stands between them.
    app.DeleteSite();
    EXPECT_EQ(window.lastMessage().text, "Delete  ?");
    EXPECT_EQ(Stored("web"), (Sites{{"a.example", "A"}}));
}

TEST_F(SiteMaintenanceTest, TheTrailingPieceOfA450ByteListIsNeverARecord) {
    const Sites two = {{"a.example", "A"}, {"b.example", "B"}};
    // Two records of 200 bytes and this piece of 50 give the 450 bytes. The piece is too short for
    // a record, so it must not be listed.
    const std::string piece(50, 'p');
    WriteList("web", two, piece);
    app.MaintainWebList();
    EXPECT_EQ(window.list,
              (std::vector<std::string>{Line("a.example", "A"), Line("b.example", "B")}));

    // A replace that matches nothing writes the record after the last whole one.
    Edit(Line("a.example", "A"));
    // Swaps the remembered address for one that no record has, while the name field keeps the "A"
    // that Edit put there. The save therefore finds nothing to replace and adds c.example with
    // that name.
    app.AssumeSiteBoxOn("nowhere.example ");
    window.field(Field::SiteTech) = "c.example";
    app.SaveSite();
    // The new record starts at byte 400 and covers the piece, giving 3 x 200 = 600 bytes. Placed
    // after the piece it would start at 450, and every reader counting in steps of 200 would
    // misread it.
    EXPECT_EQ(folder.Read("web.lst").size(), 600u);
    EXPECT_EQ(Stored("web"), (Sites{{"a.example", "A"}, {"b.example", "B"}, {"c.example", "A"}}));

    WriteList("web", two, piece);
    app.MaintainWebList();
    Edit(Line("b.example", "B"));
    window.answers.push_back(Answer::Yes);
    app.DeleteSite();
    // Deleting writes back only whole records, so the piece disappears together with the deleted
    // site.
    EXPECT_EQ(folder.Read("web.lst"), store::EncodeSiteRecord({"a.example", "A"}));
}

TEST_F(SiteMaintenanceTest, CloseStoresNothingAndCloseSiteEditorRestoresTheCaption) {
    WriteList("web", {{"a.example", "A"}});
    const std::string before = folder.Read("web.lst");
    app.MaintainWebList();
    Edit(Line("a.example", "A"));
    window.field(Field::SiteNick) = "not saved";
    app.CloseSiteBox();
    EXPECT_EQ(folder.Read("web.lst"), before);
    EXPECT_FALSE(window.isVisible(Pane::SiteBox));
    EXPECT_TRUE(window.isVisible(Pane::List1));
    ExpectMaintenanceMenus();

    // Closing the box kept the maintenance view; this call ends it, hides the list and turns the
    // menus on again.
    app.CloseMaintenance();
    EXPECT_FALSE(window.isVisible(Pane::List1));
    ExpectAllTitlesEnabled();
    EXPECT_EQ(window.caption, "Pregonix");

    // With a program loaded the caption shows it and the current site, both trimmed.
    app.AssumeLoadedProgram(" Widget 1.2 ");
    app.AssumePickedSite("a.example ");
    // Opening the list sets the maintenance caption, so closing it has to build the caption again
    // from the loaded program and the picked site.
    app.MaintainWebList();
    app.CloseMaintenance();
    EXPECT_EQ(window.caption, "Widget 1.2 -> a.example");
}

TEST_F(SiteMaintenanceTest, AnOpenBoxOutlivesTheListAndSavesIntoTheVenueShownLast) {
    WriteList("web", {{"a.example", "A"}});
    WriteList("mail", {{"list@example.com", "List"}});
    app.MaintainWebList();
    Edit(Line("a.example", "A"));
    // From here the venue is mail while the box still belongs to a web site. The venue decides
    // which file a save goes to, the remembered address which record.
    app.MaintainMailList();  // the other list: the box keeps caption and address
    EXPECT_TRUE(window.isVisible(Pane::SiteBox));
    EXPECT_EQ(window.boxCaptions[Pane::SiteBox], " web list ");
    EXPECT_EQ(app.EditedSiteTech(), "a.example ");

    app.CloseMaintenance();  // hides only the list
    EXPECT_TRUE(window.isVisible(Pane::SiteBox));
    EXPECT_FALSE(window.isVisible(Pane::List1));
    window.field(Field::SiteNick) = "Into mail";
    app.SaveSite();
    // The mail list has no a.example, so the save appends the record there instead of replacing
    // one, and the web list stays as it was.
    EXPECT_EQ(Stored("mail"), (Sites{{"list@example.com", "List"}, {"a.example", "Into mail"}}));
    EXPECT_EQ(Stored("web"), (Sites{{"a.example", "A"}}));
    // The buttons bring the maintenance view back, without its caption.
    EXPECT_TRUE(window.isVisible(Pane::List1));
    ExpectMaintenanceMenus();
    EXPECT_EQ(window.caption, "Pregonix");
}

// The box may still be open while a site list for submission covers the window; its buttons
// must leave a usable maintenance view, not one whose every menu is disabled.
TEST_F(SiteMaintenanceTest, SiteBoxButtonOverTheSubmissionListGivesAUsableMaintenanceView) {
    WriteList("web", {{"a.example", "A"}});
    // The order matters: the box is opened over the maintenance list, CloseMaintenance hides only
    // the list, and the pending sites are then shown in submit mode with the box still open.
    app.MaintainWebList();
    app.AddSite();
    app.CloseMaintenance();
    app.AssumeLoadedProgram("Widget 1.2");
    app.ShowPendingWebSites();
    ASSERT_EQ(app.SubmitMode(), true);
    // The box button must switch submit mode off as well as bring the list back. Otherwise
    // PickSite below would take the selected line as a site to submit to.
    app.CloseSiteBox();
    EXPECT_EQ(app.SubmitMode(), false);
    ExpectMaintenanceMenus();
    ASSERT_TRUE(window.SelectListLine(Line("a.example", "A")));
    app.PickSite();  // the maintenance view picks nothing
    EXPECT_EQ(app.CurrentSite(), "");
    EXPECT_TRUE(window.isVisible(Pane::List1));
    app.CloseMaintenance();
    ExpectAllTitlesEnabled();
}

TEST_F(SiteMaintenanceTest, AFailedSaveKeepsTheListAndTheTypedSite) {
    using store::faults::Step;
    WriteList("web", {{"a.example", "A"}, {"b.example", "B"}});
    const std::string before = folder.Read("web.lst");
    struct Case {
        Step step;
        int error;
    };
    // One fault for each step of the atomic replace: making the temporary copy, writing it,
    // flushing it and renaming it over the list.
    const Case cases[] = {
        {Step::CreateTemp, EACCES}, {Step::Write, ENOSPC}, {Step::Flush, EIO}, {Step::Rename, EIO}};
    for (const bool adding : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(adding ? "add, " : "edit, ") + std::strerror(c.error));
            app.MaintainWebList();
            if (adding) {
                app.AddSite();
            } else {
                Edit(Line("a.example", "A"));
            }
            window.field(Field::SiteTech) = "typed.example";
            window.field(Field::SiteNick) = "Typed";
            // Kept for comparison: a failed save must not refresh the window list with a site that
            // was never stored.
            const auto shown = window.list;
            window.messages.clear();
            {
                // The fault lasts only for this block, so the file checks below run without it.
                // Fired proves that the save really reached the step under test.
                ScopedFault fault(c.step, 0, {c.error, 100});
                app.SaveSite();
                EXPECT_TRUE(fault.Fired());
            }
            ASSERT_EQ(window.messages.size(), 1u);
            EXPECT_TRUE(OneFailureNaming(window, FailingFile(c.step), std::strerror(c.error)));
            EXPECT_EQ(folder.Read("web.lst"), before);
            // The listing shows that the temporary copy is removed after a failure at any step.
            EXPECT_EQ(folder.Listing(), "company.dat\nweb.lst\n");
            EXPECT_TRUE(window.isVisible(Pane::SiteBox));
            EXPECT_EQ(window.field(Field::SiteTech), "typed.example");
            EXPECT_EQ(window.field(Field::SiteNick), "Typed");
            EXPECT_EQ(window.list, shown);
        }
    }
    // Once the disk works again, the same Save succeeds.
    app.SaveSite();
    EXPECT_EQ(Stored("web"), (Sites{{"typed.example", "Typed"}, {"b.example", "B"}}));
    EXPECT_FALSE(window.isVisible(Pane::SiteBox));
}

TEST_F(SiteMaintenanceTest, AFailedDeleteKeepsTheWholeList) {
    using store::faults::Step;
    // Two records share the address to be deleted, so a delete that stopped halfway would show up
    // as a changed file.
    WriteList("web", {{"a.example", "A"}, {"b.example", "B"}, {"a.example", "A2"}});
    const std::string before = folder.Read("web.lst");
    for (const Step step : {Step::CreateTemp, Step::Write, Step::Flush, Step::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        app.MaintainWebList();
        Edit(Line("a.example", "A"));
        window.messages.clear();
        // Yes is given in every round, so the delete goes past its question and into the failing
        // step.
        window.answers.push_back(Answer::Yes);
        {
            ScopedFault fault(step, 0, {EIO, 10});
            app.DeleteSite();
            EXPECT_TRUE(fault.Fired());
        }
        ASSERT_EQ(window.messages.size(), 2u);  // the question, then the failure
        EXPECT_TRUE(OneFailureNaming(window, FailingFile(step), std::strerror(EIO)));
        EXPECT_EQ(folder.Read("web.lst"), before);
        EXPECT_EQ(folder.Listing(), "company.dat\nweb.lst\n");  // no web.tmp left behind
        EXPECT_TRUE(window.isVisible(Pane::SiteBox));
        EXPECT_EQ(window.list.size(), 3u);
    }
}

TEST_F(SiteMaintenanceTest, AListThatCannotBeReadChangesNothing) {
    // A folder with the name of the list makes reading fail whatever rights the process has, which
    // file permissions would not do for root.
    std::filesystem::create_directory(folder.path() / "mail.lst");
    app.MaintainMailList();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_TRUE(OneFailureNaming(window, "mail.lst", "not a regular file"));
    // The caption, the venue and the menus must all be as they were at the start: the list is read
    // before any of them is switched to maintenance.
    EXPECT_EQ(window.caption, "Pregonix v2.1");
    EXPECT_EQ(app::SiteListWord(app.Venue()), "web");  // as it started
    EXPECT_FALSE(window.isVisible(Pane::List1));
    ExpectAllTitlesEnabled();
}

}  // namespace
}  // namespace pregonix::testing
