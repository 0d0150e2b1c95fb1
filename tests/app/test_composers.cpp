/*
 * Runs the window controller's announcement commands against a fake window and checks the text
 * pane, the menus and the message boxes they leave behind. Each test starts from its own Env,
 * whose constructor puts the fixture's texts in the fields and marks a program as loaded, then
 * changes one condition and runs a command through its menu item or directly. The composed text
 * lands in Field::Text1, where it is compared with a golden text or with what ComposeOwnFormat
 * makes of the expected fields. Where the stored program matters, LoadFromFile replaces the
 * assumed program with one read from a file, so the fields must be filled before it is called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "AnnouncementFixture.h"
#include "AppWorld.h"
#include "FakeWindow.h"
#include "LayoutItems.h"
#include "TempFolder.h"
#include "compose/Announcements.h"
#include "ops/BuildSettings.h"
#include "store/FileNames.h"
#include "store/ProgramRecord.h"
#include "window/WindowController.h"

namespace pregonix::app {
namespace {

using compose::AnnouncementFields;
using testing::AnnouncementFixture;
using testing::AppWorld;
using testing::FakeWindow;
using testing::GoldenAnnouncement;
using testing::ItemOf;
using testing::SplitLines;
using testing::TempFolder;

// The titles that are off while an announcement is shown. ExpectMailMode wants exactly these off
// and every other item on, so a title added to that mode has to be added here. Menu::mu_email is
// left out because the mail window keeps its own title as it was.
constexpr Menu kMailModeTitles[] = {Menu::mu_programs,  Menu::mu_selectsite,  Menu::mu_history,
                                    Menu::mu_sitemaint, Menu::mu_companyinfo, Menu::mu_notes};

// Copies the texts as they are, without trimming, so that blanks reach the composer. Fields not
// named here, such as Text1, keep what they held. A text added to AnnouncementFields needs its
// line here too, or the composer would read whatever the window held before.
void Show(FakeWindow& w, const AnnouncementFields& f) {
    w.field(Field::appName) = f.appName;
    w.field(Field::appVer) = f.appVer;
    w.field(Field::appFileName) = f.appFileName;
    w.field(Field::appRelease) = f.appRelease;
    w.field(Field::appKB) = f.appKB;
    w.field(Field::appOldFile) = f.appOldFile;
    w.field(Field::appStatus) = f.appStatus;
    w.field(Field::appCost) = f.appCost;
    w.field(Field::appPlatform) = f.appPlatform;
    w.field(Field::appCategory) = f.appCategory;
    w.field(Field::appSysReq) = f.appSysReq;
    w.field(Field::appPrimaryDL) = f.appPrimaryDL;
    w.field(Field::appSecondaryDL) = f.appSecondaryDL;
    w.field(Field::appInfoHTML) = f.appInfoHTML;
    w.field(Field::appScreenShotDL) = f.appScreenShotDL;
    w.field(Field::appPAD_HTML) = f.appPAD_HTML;
    w.field(Field::appPAD_XML) = f.appPAD_XML;
    w.field(Field::app45) = f.app45;
    w.field(Field::app80) = f.app80;
    w.field(Field::app250) = f.app250;
    w.field(Field::app450) = f.app450;
    w.field(Field::app2000) = f.app2000;
    w.field(Field::CoName) = f.CoName;
    w.field(Field::CoAdd1) = f.CoAdd1;
    w.field(Field::CoAdd2) = f.CoAdd2;
    w.field(Field::CoPhone) = f.CoPhone;
    w.field(Field::CoFax) = f.CoFax;
    w.field(Field::CoURL) = f.CoURL;
    w.field(Field::CoContact) = f.CoContact;
    w.field(Field::CoEmail) = f.CoEmail;
}

// The fixture's texts with the blanks a user may leave around the file name and the short
// description, which the upload archive's file line trims.
AnnouncementFields WithBlanks() {
    AnnouncementFields f = AnnouncementFixture();
    // Blanks on both sides of the file name and one after the description, so both ends of the
    // trimming are exercised.
    f.appFileName = "  CLIP21.ZIP ";
    f.app45 = "Clips things ";
    return f;
}

// Taken from the build settings rather than written out, so the golden texts follow a build that
// names other sites.
constexpr compose::AnnouncementSites kSites{settings::NewReleasesSiteName,
                                            settings::UploadArchiveName};

// One window with a program loaded in the fields and the client area away from the origin,
// so a pane left at a default place shows.
struct Env : AppWorld {
    Env() {
        window.clientArea = Rect{30, 345, 8100, 4600};
        Show(window, AnnouncementFixture());
        app.AssumeLoadedProgram("Clip 2.1");
    }
    // Checks the menus in both directions: a title left on by mistake fails, and so does an item
    // turned off without being in the list.
    void ExpectMailMode() const {
        for (std::size_t i = 0; i < kMenuCount; ++i) {
            const Menu m = static_cast<Menu>(i);
            const bool locked = std::find(std::begin(kMailModeTitles), std::end(kMailModeTitles),
                                          m) != std::end(kMailModeTitles);
            EXPECT_EQ(window.menu(m), !locked) << MenuName(m);
        }
        EXPECT_TRUE(window.isVisible(Pane::Text1));
        // A pane that was not placed has no entry in rects, and at() would throw. The assertion
        // ends this helper only; the calling test goes on.
        ASSERT_TRUE(window.rects.count(Pane::Text1));
        EXPECT_EQ(window.rects.at(Pane::Text1), window.clientArea);
    }
    bool AllMenusEnabled() const {
        for (std::size_t i = 0; i < kMenuCount; ++i) {
            if (!window.menu(static_cast<Menu>(i))) return false;
        }
        return true;
    }
};

// Every layout of the table is reached through its Email Editor item and fills the pane with its
// golden text.
TEST(Composers, EachLayoutsItemFillsThePaneWithItsGoldenText) {
    for (const compose::LayoutRow& layout : compose::kAnnouncementLayouts) {
        SCOPED_TRACE(layout.word);
        const std::optional<Menu> item = ItemOf(layout);
        // A layout row without a menu item stops the test here, since the command below needs the
        // item.
        ASSERT_TRUE(item);
        Env env;
        env.app.RunMenuCommand(*item);
        const std::string& text = env.window.field(Field::Text1);
        EXPECT_EQ(text, GoldenAnnouncement(layout.layout, kSites));
        // The announcement ends in text, not in a line break. At least two characters are needed:
        // for a shorter text size() - 2 wraps round and substr throws.
        EXPECT_NE(text.substr(text.size() - 2), "\r\n");
        EXPECT_TRUE(env.window.messages.empty());
        env.ExpectMailMode();
    }
}

TEST(Composers, UploadArchiveFileLineUsesTheWindowsFileName) {
    Env env;
    Show(env.window, WithBlanks());
    env.app.ComposeLayout<AnnouncementLayout::UploadArchive>();
    const auto lines = SplitLines(env.window.field(Field::Text1));
    // The highest index read below is 6, so the check keeps the accesses in range.
    ASSERT_GT(lines.size(), 7u);
    // The trimmed name has 10 characters and six blanks follow, so the program name starts at
    // offset 16. The blank after the description is gone too.
    EXPECT_EQ(lines[5], "CLIP21.ZIP      Clip: Clips things");
    EXPECT_EQ(lines[6], compose::kUploadRuler);
    EXPECT_EQ(lines[2], std::string("I have uploaded to ") + settings::UploadArchiveName + ":");
}

TEST(Composers, WithoutAProgramOnlyTheMessageShows) {
    // A program name of blanks counts as no program, just like an empty one.
    for (const char* program : {"", " ", "   "}) {
        SCOPED_TRACE(std::string("CurrentProgram='") + program + "'");
        for (const compose::LayoutRow& layout : compose::kAnnouncementLayouts) {
            SCOPED_TRACE(layout.word);
            Env env;
            env.app.AssumeLoadedProgram(program);
            // Gives the pane a text to lose, so the last check shows that the refused command did
            // not touch it.
            env.window.field(Field::Text1) = "an earlier announcement";
            env.app.RunMenuCommand(ItemOf(layout).value());
            ASSERT_EQ(env.window.messages.size(), 1u);
            EXPECT_EQ(env.window.lastMessage(),
                      (Message{"Select a program!", "Nothing to do", Buttons::Ok, Icon::Information,
                               DefaultButton::First}));
            EXPECT_TRUE(env.AllMenusEnabled());
            EXPECT_FALSE(env.window.isVisible(Pane::Text1));
            EXPECT_FALSE(env.window.rects.count(Pane::Text1));
            EXPECT_EQ(env.window.field(Field::Text1), "an earlier announcement");
        }
    }
}

TEST(Composers, ComposingOverAnyTextReplacesItWhole) {
    Env env;
    // An unrelated text in the pane must neither stop the command nor survive in its result.
    env.window.field(Field::Text1) = "notes that were saved and closed\r\n";
    env.app.ComposeLayout<AnnouncementLayout::Own>();
    EXPECT_EQ(env.window.field(Field::Text1), GoldenAnnouncement(AnnouncementLayout::Own, kSites));
    // Again in the mail mode: the same text, not the text twice.
    env.app.ComposeLayout<AnnouncementLayout::Own>();
    EXPECT_EQ(env.window.field(Field::Text1), GoldenAnnouncement(AnnouncementLayout::Own, kSites));
    env.app.ComposeLayout<AnnouncementLayout::UploadArchive>();
    EXPECT_EQ(env.window.field(Field::Text1),
              GoldenAnnouncement(AnnouncementLayout::UploadArchive, kSites));
    env.ExpectMailMode();
}

TEST(Composers, CloseHidesThePaneKeepsItsTextAndEnablesTheMenus) {
    Env env;
    env.app.ComposeLayout<AnnouncementLayout::NewReleases>();
    // A copy, because the field itself is what the close command could change.
    const std::string composed = env.window.field(Field::Text1);
    env.app.RunMenuCommand(Menu::mu_emailclose);
    EXPECT_FALSE(env.window.isVisible(Pane::Text1));
    EXPECT_EQ(env.window.field(Field::Text1), composed);
    EXPECT_TRUE(env.AllMenusEnabled());
    EXPECT_TRUE(env.window.messages.empty());

    // Composing after a resize covers the new client area with fresh text.
    env.window.clientArea = Rect{0, 300, 6000, 3000};
    env.window.field(Field::CoName) = "Other Co";
    env.app.ComposeLayout<AnnouncementLayout::Own>();
    // The golden text holds the fixture's company name, so the expected text is composed here from
    // fields with the same change.
    AnnouncementFields f = AnnouncementFixture();
    f.CoName = "Other Co";
    EXPECT_EQ(env.window.field(Field::Text1), compose::ComposeOwnFormat(f, {}));
    env.ExpectMailMode();
}

TEST(Composers, CloseTestsNothing) {
    Env env;
    // No program is loaded and the pane was not opened, the two conditions a close command might
    // have tested. It still hides the pane and enables the menus without a message.
    env.app.AssumeLoadedProgram("");
    env.window.field(Field::Text1) = "whatever the pane held";
    env.app.CloseAnnouncement();
    EXPECT_FALSE(env.window.isVisible(Pane::Text1));
    EXPECT_EQ(env.window.field(Field::Text1), "whatever the pane held");
    EXPECT_TRUE(env.AllMenusEnabled());
    EXPECT_TRUE(env.window.messages.empty());
}

// A program file with the fixture's texts, loaded through the file list.
void LoadFromFile(Env& env, std::int16_t status) {
    // The record takes its texts from the window as it is now, so Show must run first if other
    // texts are to be stored.
    store::ProgramRecord record = WithProgramTexts(store::EmptyProgramRecord(), env.window.fields);
    record.status = status;
    const std::string file = store::ProgramFileName("Clip", "2.1");
    env.folder.Write(file, store::EncodeProgramRecord(record));
    // Clears the assumed program, so the last check can only pass if the load itself set the name
    // again.
    env.app.AssumeLoadedProgram("");
    // The file list has to be read again before the new file can be selected in it. A failed
    // assertion here leaves this helper, not the test that called it.
    env.app.RefreshProgramFiles();
    ASSERT_TRUE(env.window.SelectFile(file));
    env.app.LoadSelectedProgram();
    ASSERT_EQ(env.app.CurrentProgram(), "Clip 2.1");
}

TEST(Composers, UnsavedEditsInTheFieldsAreUsed) {
    Env env;
    Show(env.window, WithBlanks());
    LoadFromFile(env, 0);
    // Read before the edits, for the byte comparison at the end.
    const std::string stored = env.folder.Read("Clip_2.1._PI");
    env.window.field(Field::app80) = "Edited, not saved.";
    env.window.field(Field::CoEmail) = "";
    env.app.ComposeLayout<AnnouncementLayout::Own>();
    AnnouncementFields f = AnnouncementFixture();
    // Loading shows the stored texts trimmed.
    f.appFileName = "CLIP21.ZIP";
    f.app45 = "Clips things";
    f.app80 = "Edited, not saved.";
    f.CoEmail = "";
    EXPECT_EQ(env.window.field(Field::Text1), compose::ComposeOwnFormat(f, {}));
    EXPECT_EQ(SplitLines(env.window.field(Field::Text1))[1], "Edited, not saved.");
    // With the address empty the line ends at its colon, with no blank after it.
    EXPECT_EQ(SplitLines(env.window.field(Field::Text1))[10], "Contact EMail:");
    EXPECT_EQ(env.folder.Read("Clip_2.1._PI"), stored);  // composing writes nothing
}

// Closing a pane enables the titles its mode disabled, whatever the status; the record items
// keep the state the status gave them.
TEST(Composers, ClosingForARetiredProgramEnablesTitlesButNotTheRecordItems) {
    Env env;
    // Status 1 retires the program, which turns off titles as well as the record items. The three
    // assertions make sure the test starts from that state, as the later checks would prove
    // nothing if the menus were on.
    LoadFromFile(env, 1);
    ASSERT_EQ(env.window.appStat, "RETIRED");
    ASSERT_FALSE(env.window.menu(Menu::mu_selectsite));
    ASSERT_FALSE(env.window.menu(Menu::mu_email));

    // Closes without having opened anything, which already enables the titles of the mail mode.
    env.app.CloseAnnouncement();
    EXPECT_TRUE(env.window.menu(Menu::mu_selectsite));
    // The mail window never disables its own title, so closing it does not enable it either.
    EXPECT_FALSE(env.window.menu(Menu::mu_email));
    EXPECT_FALSE(env.window.menu(Menu::mu_history_success));
    EXPECT_FALSE(env.window.menu(Menu::mu_history_failure));

    // The text pane opened and closed through the notes brings Email Editor back.
    env.app.OpenNotes();
    env.app.SaveNotes();
    EXPECT_TRUE(env.window.menu(Menu::mu_selectsite));
    EXPECT_TRUE(env.window.menu(Menu::mu_email));
    EXPECT_FALSE(env.window.menu(Menu::mu_history_success));
    EXPECT_FALSE(env.window.menu(Menu::mu_history_failure));

    // Another round of the mail mode must leave Email Editor on, as the notes left it, and the two
    // record items off.
    env.app.ComposeLayout<AnnouncementLayout::Own>();
    env.app.CloseAnnouncement();
    EXPECT_TRUE(env.window.menu(Menu::mu_selectsite));
    EXPECT_TRUE(env.window.menu(Menu::mu_email));
    EXPECT_FALSE(env.window.menu(Menu::mu_history_success));
    EXPECT_FALSE(env.window.menu(Menu::mu_history_failure));
}

}  // namespace
}  // namespace pregonix::app
