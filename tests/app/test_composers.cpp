#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "AppWorld.h"
#include "FakeWindow.h"
#include "TempFolder.h"
#include "compose/Announcements.h"
#include "ops/BuildSettings.h"
#include "store/FileNames.h"
#include "store/ProgramRecord.h"
#include "window/WindowController.h"

namespace pregonix::app {
namespace {

using compose::AnnouncementFields;
using testing::AppWorld;
using testing::FakeWindow;
using testing::TempFolder;

constexpr Menu kMailModeTitles[] = {Menu::mu_programs,  Menu::mu_selectsite,  Menu::mu_history,
                                    Menu::mu_sitemaint, Menu::mu_companyinfo, Menu::mu_notes};

// A distinct value in every field the formats read; the long descriptions span several lines
// and one value carries a byte above 0x7F.
AnnouncementFields Fixture() {
    AnnouncementFields f;
    f.appName = "Clip";
    f.appVer = "2.1";
    f.appFileName = "  CLIP21.ZIP ";
    f.appRelease = "12/05/1999";
    f.appKB = "512";
    f.appOldFile = "CLIP20.ZIP";
    f.appStatus = "Shareware";
    f.appCost = "$15.00";
    f.appPlatform = "Win 95-98";
    f.appCategory = "Utilities";
    f.appSysReq = "486, 8 MB RAM";
    f.appPrimaryDL = "http://www.acme.example/clip21.zip";
    f.appSecondaryDL = "ftp://ftp.acme.example/pub/clip21.zip";
    f.appInfoHTML = "http://www.acme.example/clip.html";
    f.appScreenShotDL = "http://www.acme.example/clip.gif";
    f.appPAD_HTML = "http://www.acme.example/clip_pad.html";
    f.appPAD_XML = "http://www.acme.example/clip.xml";
    f.app45 = "Clips things ";
    f.app80 = " Clip keeps every text you copy.";
    f.app250 = "Line one of 250.\r\nLine two of 250.";
    f.app450 = "Clip keeps a history.\r\nSecond line of 450.\r\nThird line.";
    f.app2000 = "2000 first line, caf\xE9.\r\n2000 second line.";
    f.CoName = "Acme Software";
    f.CoAdd1 = "12 Main Street";
    f.CoAdd2 = "Springfield, IL 62701";
    f.CoPhone = "555-0100";
    f.CoFax = "555-0199";
    f.CoURL = "http://www.acme.example";
    f.CoContact = "Jane Doe";
    f.CoEmail = "jane@acme.example";
    return f;
}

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

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return lines;
        start = end + 2;
    }
}

struct Format {
    const char* name;
    Menu item;
    std::function<std::string(const AnnouncementFields&)> compose;
    std::string firstLine;
    std::string lastLine;
};

std::vector<Format> Formats() {
    return {
        {"own", Menu::mu_mailcompose,
         [](const AnnouncementFields& f) { return compose::ComposeOwnFormat(f); },
         "Acme Software is pleased to announce the release of Clip v.2.1",
         "PAD HTML URL:http://www.acme.example/clip_pad.html"},
        {"new releases", Menu::mu_mailtoNewestShareware,
         [](const AnnouncementFields& f) {
             return compose::ComposeNewReleasesFormat(f, settings::NewReleasesSiteName);
         },
         std::string(52, '.'), std::string(52, '.')},
        {"upload archive", Menu::mu_mailtoSimtel,
         [](const AnnouncementFields& f) {
             return compose::ComposeUploadArchiveFormat(f, settings::UploadArchiveName);
         },
         "THIS TEMPLATE IS FOR SIMTEL UPLOAD ANNOUNCEMENTS.", "http://www.acme.example"},
    };
}

// One window with a program loaded in the fields and the client area away from the origin,
// so a pane left at a default place shows.
struct Env : AppWorld {
    Env() {
        window.clientArea = Rect{30, 345, 8100, 4600};
        Show(window, Fixture());
        app.AssumeLoadedProgram("Clip 2.1");
    }
    void ExpectMailMode() const {
        for (std::size_t i = 0; i < kMenuCount; ++i) {
            const Menu m = static_cast<Menu>(i);
            const bool locked = std::find(std::begin(kMailModeTitles), std::end(kMailModeTitles),
                                          m) != std::end(kMailModeTitles);
            EXPECT_EQ(window.menu(m), !locked) << MenuName(m);
        }
        EXPECT_TRUE(window.isVisible(Pane::Text1));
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

TEST(Composers, EachFormatFillsThePaneWithItsTextExactly) {
    for (const Format& format : Formats()) {
        SCOPED_TRACE(format.name);
        Env env;
        env.app.RunMenuCommand(format.item);
        const std::string& text = env.window.field(Field::Text1);
        EXPECT_EQ(text, format.compose(Fixture()));
        const auto lines = Lines(text);
        ASSERT_GT(lines.size(), 2u);
        EXPECT_EQ(lines.front().substr(0, format.firstLine.size()), format.firstLine);
        EXPECT_EQ(lines.back(), format.lastLine);
        EXPECT_NE(text.substr(text.size() - 2), "\r\n");
        EXPECT_TRUE(env.window.messages.empty());
        env.ExpectMailMode();
    }
}

TEST(Composers, UploadArchiveFileLineUsesTheWindowsFileName) {
    Env env;
    env.app.ComposeUploadArchiveAnnouncement();
    const auto lines = Lines(env.window.field(Field::Text1));
    ASSERT_GT(lines.size(), 7u);
    EXPECT_EQ(lines[5], "CLIP21.ZIP      Clip: Clips things");
    EXPECT_EQ(lines[6], compose::kUploadRuler);
    EXPECT_EQ(lines[2], std::string("I have uploaded to ") + settings::UploadArchiveName + ":");
}

TEST(Composers, WithoutAProgramOnlyTheMessageShows) {
    for (const char* program : {"", " ", "   "}) {
        SCOPED_TRACE(std::string("CurrentProgram='") + program + "'");
        for (const Format& format : Formats()) {
            SCOPED_TRACE(format.name);
            Env env;
            env.app.AssumeLoadedProgram(program);
            env.window.field(Field::Text1) = "an earlier announcement";
            env.app.RunMenuCommand(format.item);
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
    env.window.field(Field::Text1) = "notes that were saved and closed\r\n";
    env.app.ComposeOwnAnnouncement();
    EXPECT_EQ(env.window.field(Field::Text1), compose::ComposeOwnFormat(Fixture()));
    // Again in the mail mode: the same text, not the text twice.
    env.app.ComposeOwnAnnouncement();
    EXPECT_EQ(env.window.field(Field::Text1), compose::ComposeOwnFormat(Fixture()));
    env.app.ComposeUploadArchiveAnnouncement();
    EXPECT_EQ(env.window.field(Field::Text1),
              compose::ComposeUploadArchiveFormat(Fixture(), settings::UploadArchiveName));
    env.ExpectMailMode();
}

TEST(Composers, CloseHidesThePaneKeepsItsTextAndEnablesTheMenus) {
    Env env;
    env.app.ComposeNewReleasesAnnouncement();
    const std::string composed = env.window.field(Field::Text1);
    env.app.RunMenuCommand(Menu::mu_emailclose);
    EXPECT_FALSE(env.window.isVisible(Pane::Text1));
    EXPECT_EQ(env.window.field(Field::Text1), composed);
    EXPECT_TRUE(env.AllMenusEnabled());
    EXPECT_TRUE(env.window.messages.empty());

    // Composing after a resize covers the new client area with fresh text.
    env.window.clientArea = Rect{0, 300, 6000, 3000};
    env.window.field(Field::CoName) = "Other Co";
    env.app.ComposeOwnAnnouncement();
    AnnouncementFields f = Fixture();
    f.CoName = "Other Co";
    EXPECT_EQ(env.window.field(Field::Text1), compose::ComposeOwnFormat(f));
    env.ExpectMailMode();
}

TEST(Composers, CloseTestsNothing) {
    Env env;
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
    store::ProgramRecord record = WithProgramTexts(store::EmptyProgramRecord(), env.window.fields);
    record.status = status;
    const std::string file = store::ProgramFileName("Clip", "2.1");
    env.folder.Write(file, store::EncodeProgramRecord(record));
    env.app.AssumeLoadedProgram("");
    env.app.RefreshProgramFiles();
    ASSERT_TRUE(env.window.SelectFile(file));
    env.app.LoadSelectedProgram();
    ASSERT_EQ(env.app.CurrentProgram(), "Clip 2.1");
}

TEST(Composers, UnsavedEditsInTheFieldsAreUsed) {
    Env env;
    LoadFromFile(env, 0);
    const std::string stored = env.folder.Read("Clip_2.1._PI");
    env.window.field(Field::app80) = "Edited, not saved.";
    env.window.field(Field::CoEmail) = "";
    env.app.ComposeOwnAnnouncement();
    AnnouncementFields f = Fixture();
    // Loading shows the stored texts trimmed.
    f.appFileName = "CLIP21.ZIP";
    f.app45 = "Clips things";
    f.app80 = "Edited, not saved.";
    f.CoEmail = "";
    EXPECT_EQ(env.window.field(Field::Text1), compose::ComposeOwnFormat(f));
    EXPECT_EQ(Lines(env.window.field(Field::Text1))[1], "Edited, not saved.");
    EXPECT_EQ(Lines(env.window.field(Field::Text1))[10], "Contact EMail:");
    EXPECT_EQ(env.folder.Read("Clip_2.1._PI"), stored);  // composing writes nothing
}

// Closing a pane enables the titles its mode disabled, whatever the status; the record items
// keep the state the status gave them.
TEST(Composers, ClosingForARetiredProgramEnablesTitlesButNotTheRecordItems) {
    Env env;
    LoadFromFile(env, 1);
    ASSERT_EQ(env.window.appStat, "RETIRED");
    ASSERT_FALSE(env.window.menu(Menu::mu_selectsite));
    ASSERT_FALSE(env.window.menu(Menu::mu_email));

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

    env.app.ComposeOwnAnnouncement();
    env.app.CloseAnnouncement();
    EXPECT_TRUE(env.window.menu(Menu::mu_selectsite));
    EXPECT_TRUE(env.window.menu(Menu::mu_email));
    EXPECT_FALSE(env.window.menu(Menu::mu_history_success));
    EXPECT_FALSE(env.window.menu(Menu::mu_history_failure));
}

}  // namespace
}  // namespace pregonix::app
