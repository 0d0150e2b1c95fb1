#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "FakeWindow.h"
#include "FaultInjection.h"
#include "TempFolder.h"
#include "app/MainWindow.h"
#include "store/FaultSeam.h"

namespace pregonix::app {
namespace {

using testing::FakeWindow;
using testing::Hex;
using testing::ScopedFault;
using testing::TempFolder;

constexpr Menu kNotesModeTitles[] = {Menu::mu_programs,  Menu::mu_selectsite,  Menu::mu_history,
                                     Menu::mu_sitemaint, Menu::mu_companyinfo, Menu::mu_email};

struct Env {
    TempFolder tmp;
    FakeWindow win{tmp.path()};
    MainWindow mw{win, tmp.path()};
    Env() { win.clientArea = Rect{30, 345, 8100, 4600}; }

    std::string& pane() { return win.field(Field::Text1); }
    void Cycle() {
        mw.MenuClicked(Menu::mu_opennotes);
        mw.MenuClicked(Menu::mu_savenotes);
    }
    void ExpectNotesMode() const {
        for (int i = 0; i < kMenuCount; ++i) {
            const Menu m = static_cast<Menu>(i);
            const bool locked = std::find(std::begin(kNotesModeTitles), std::end(kNotesModeTitles),
                                          m) != std::end(kNotesModeTitles);
            EXPECT_EQ(win.menu(m), !locked) << MenuName(m);
        }
        EXPECT_TRUE(win.isVisible(Pane::Text1));
        ASSERT_TRUE(win.rects.count(Pane::Text1));
        EXPECT_EQ(win.rects.at(Pane::Text1), win.clientArea);
        EXPECT_TRUE(mw.NotesOpen());
    }
    void ExpectNormalMode() const {
        for (int i = 0; i < kMenuCount; ++i) {
            EXPECT_TRUE(win.menu(static_cast<Menu>(i))) << MenuName(static_cast<Menu>(i));
        }
        EXPECT_FALSE(win.isVisible(Pane::Text1));
        EXPECT_FALSE(mw.NotesOpen());
    }
};

TEST(Notes, FirstUseCreatesAnEmptyFileAndSavesOneLineEnd) {
    Env env;
    env.pane() = "the pane's earlier text";
    env.mw.MenuClicked(Menu::mu_opennotes);
    ASSERT_TRUE(env.tmp.Exists("notes.txt"));
    EXPECT_EQ(env.tmp.Read("notes.txt"), "");
    EXPECT_EQ(env.pane(), "");
    env.ExpectNotesMode();

    env.mw.MenuClicked(Menu::mu_savenotes);
    EXPECT_EQ(Hex(env.tmp.Read("notes.txt")), "0d0a");
    EXPECT_EQ(env.pane(), "");  // hidden, not cleared
    env.ExpectNormalMode();
    EXPECT_EQ(env.tmp.Listing(), "notes.txt\n");
    EXPECT_TRUE(env.win.messages.empty());
}

TEST(Notes, TypedLinesAreSavedWithOneLineEndAdded) {
    Env env;
    env.mw.mu_opennotes_Click();
    env.pane() = "one\r\ntwo";
    env.mw.mu_savenotes_Click();
    EXPECT_EQ(env.tmp.Read("notes.txt"), "one\r\ntwo\r\n");
    EXPECT_EQ(env.tmp.Read("notes.txt").size(), 10u);
}

TEST(Notes, OpenShowsTheFileExactlyAndEachCycleAddsOneLineEnd) {
    Env env;
    // Bytes the pane must not convert: a lone LF, a byte above 0x7F, NUL, blank lines,
    // blanks at the ends and the line ends of earlier saves.
    const std::string stored = std::string("  caf\xE9\nlone LF\r\n\r\nNUL:") + '\0' + " end  \r\n";
    env.tmp.Write("notes.txt", stored);
    env.mw.mu_opennotes_Click();
    EXPECT_EQ(Hex(env.pane()), Hex(stored));
    env.mw.mu_savenotes_Click();
    EXPECT_EQ(Hex(env.tmp.Read("notes.txt")), Hex(stored + "\r\n"));

    env.tmp.Write("notes.txt", "abc\r\n");
    env.Cycle();
    EXPECT_EQ(env.tmp.Read("notes.txt"), "abc\r\n\r\n");
    env.Cycle();
    env.Cycle();
    EXPECT_EQ(env.tmp.Read("notes.txt"), "abc\r\n\r\n\r\n\r\n");
}

TEST(Notes, ThreeCyclesFromNothingLeaveThreeLineEnds) {
    Env env;
    for (int i = 0; i < 3; ++i) env.Cycle();
    EXPECT_EQ(env.tmp.Read("notes.txt"), "\r\n\r\n\r\n");
    env.ExpectNormalMode();
}

TEST(Notes, ALoadedProgramMakesNoDifference) {
    Env env;
    env.mw.CurrentProgram = "Clip 2.1";
    env.tmp.Write("notes.txt", "x");
    env.Cycle();
    EXPECT_EQ(env.tmp.Read("notes.txt"), "x\r\n");
}

// "Close/Save notes" outside the notes mode: after each of these the pane holds something
// that is not the notes being edited, and notes.txt must stay as it was.
TEST(Notes, SaveOutsideTheNotesModeChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(Env&)> before;
    };
    const Case cases[] = {
        {"at start", [](Env&) {}},
        {"after the notes were closed and the pane edited",
         [](Env& e) {
             e.Cycle();
             e.pane() = "typed into the hidden pane";
         }},
        {"while an announcement is shown",
         [](Env& e) {
             e.Cycle();
             e.mw.CurrentProgram = "Clip 2.1";
             e.mw.mu_mailcompose_Click();
         }},
        {"after an announcement was closed",
         [](Env& e) {
             e.Cycle();
             e.mw.CurrentProgram = "Clip 2.1";
             e.mw.mu_mailtoSimtel_Click();
             e.mw.mu_emailclose_Click();
         }},
    };
    for (const bool fileExists : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fileExists ? ", file present" : ", no file"));
            Env env;
            if (fileExists) env.tmp.Write("notes.txt", "keep me\r\n");
            c.before(env);
            if (!fileExists) std::filesystem::remove(env.tmp.path() / "notes.txt");
            const std::string listing = env.tmp.Listing();
            const std::string notes = fileExists ? env.tmp.Read("notes.txt") : "";
            const auto menus = env.win.menus;
            const auto visible = env.win.visible;
            const std::string pane = env.pane();
            const std::size_t messages = env.win.messages.size();

            env.mw.MenuClicked(Menu::mu_savenotes);

            EXPECT_EQ(env.tmp.Listing(), listing);
            if (fileExists) {
                EXPECT_EQ(env.tmp.Read("notes.txt"), notes);
            }
            EXPECT_EQ(env.win.menus, menus);
            EXPECT_EQ(env.win.visible, visible);
            EXPECT_EQ(env.pane(), pane);
            EXPECT_EQ(env.win.messages.size(), messages);
        }
    }
}

TEST(Notes, AFailedSaveKeepsTheOldNotesAndTheTypedText) {
    using store::faults::Step;
    struct Case {
        Step step;
        int error;
        std::size_t bytesBefore;
    };
    const Case cases[] = {
        {Step::CreateTemp, EACCES, 0}, {Step::Write, ENOSPC, 0},
        {Step::Write, ENOSPC, 5},  // short write: part of the new text reached the temporary file
        {Step::Flush, EIO, 0},         {Step::Rename, EIO, 0},
    };
    const std::string old = "old notes\r\nsecond line\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        SCOPED_TRACE(c.bytesBefore);
        Env env;
        env.tmp.Write("notes.txt", old);
        env.mw.mu_opennotes_Click();
        env.pane() = "typed\r\nand not lost";
        {
            ScopedFault fault(c.step, 0, {c.error, c.bytesBefore});
            env.mw.mu_savenotes_Click();
            EXPECT_TRUE(fault.Fired());
        }
        EXPECT_EQ(Hex(env.tmp.Read("notes.txt")), Hex(old));
        EXPECT_EQ(env.tmp.Listing(), "notes.txt\n");
        ASSERT_EQ(env.win.messages.size(), 1u);
        EXPECT_NE(env.win.lastMessage().text.find("notes.txt"), std::string::npos)
            << env.win.lastMessage().text;
        EXPECT_EQ(env.win.lastMessage().buttons, Buttons::Ok);
        EXPECT_EQ(env.pane(), "typed\r\nand not lost");
        env.ExpectNotesMode();

        // Once the disk recovers, the same command saves.
        env.mw.mu_savenotes_Click();
        EXPECT_EQ(env.tmp.Read("notes.txt"), "typed\r\nand not lost\r\n");
        env.ExpectNormalMode();
        EXPECT_EQ(env.win.messages.size(), 1u);
    }
}

TEST(Notes, OpeningAgainKeepsWhatWasTyped) {
    Env env;
    env.tmp.Write("notes.txt", "saved\r\n");
    env.mw.mu_opennotes_Click();
    env.pane() = "saved\r\ntyped since";
    env.mw.mu_opennotes_Click();
    EXPECT_EQ(env.pane(), "saved\r\ntyped since");
    env.ExpectNotesMode();
    env.mw.mu_savenotes_Click();
    EXPECT_EQ(env.tmp.Read("notes.txt"), "saved\r\ntyped since\r\n");
}

// Email Editor is unavailable while the notes are open; should an announcement still reach
// the pane, the next save must not write it over the notes.
TEST(Notes, AnAnnouncementInThePaneIsNeverSavedAsTheNotes) {
    Env env;
    env.tmp.Write("notes.txt", "keep me\r\n");
    env.mw.CurrentProgram = "Clip 2.1";
    env.mw.mu_opennotes_Click();
    env.mw.mu_mailcompose_Click();
    ASSERT_NE(env.pane(), "keep me\r\n");
    EXPECT_FALSE(env.mw.NotesOpen());
    env.mw.mu_savenotes_Click();
    EXPECT_EQ(env.tmp.Read("notes.txt"), "keep me\r\n");
}

// A site box left open from the site lists brings the maintenance view up over the notes, and
// "Close Site Editor" then enables every menu with the notes still open underneath. Whatever is
// chosen next, notes.txt ends up holding the notes as saved or as typed, never another pane's text.
TEST(Notes, APaneTakenOverByAnotherCommandIsNeverSavedAsTheNotes) {
    const std::string kept = "keep me\r\n";
    const std::string typed = "keep me\r\ntyped";
    struct Case {
        const char* name;
        std::function<void(Env&)> then;
        std::string saved;  // notes.txt after "Close/Save notes"
    };
    const Case cases[] = {
        {"nothing else", [](Env&) {}, typed + "\r\n"},
        {"distribution record shown", [](Env& e) { e.mw.mu_history_show_Click(); }, kept},
        {"distribution record shown and closed",
         [](Env& e) {
             e.mw.mu_history_show_Click();
             e.mw.mu_history_closerecord_Click();
         },
         kept},
        {"Close Record alone", [](Env& e) { e.mw.mu_history_closerecord_Click(); }, kept},
        {"announcement shown", [](Env& e) { e.mw.mu_mailcompose_Click(); }, kept},
        {"Close Mail Window, then Open Notes",
         [typed](Env& e) {
             e.mw.mu_emailclose_Click();  // hides the notes' pane
             e.mw.mu_opennotes_Click();
             e.ExpectNotesMode();
             EXPECT_EQ(e.pane(), typed);
         },
         typed + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        env.tmp.Write("notes.txt", kept);
        env.mw.CurrentProgram = "Clip 2.1";
        env.mw.mu_maintWeb_Click();
        env.mw.mu_maintAdd_Click();
        env.mw.mu_maintClose_Click();  // the site box stays open
        env.mw.mu_opennotes_Click();
        env.pane() += "typed";
        env.mw.SiteClose_Click();      // the maintenance view over the notes
        env.mw.mu_maintClose_Click();  // closing it enables every title
        for (int i = 0; i < kMenuCount; ++i) ASSERT_TRUE(env.win.menu(static_cast<Menu>(i)));
        ASSERT_TRUE(env.mw.NotesOpen());

        c.then(env);
        env.mw.mu_savenotes_Click();
        EXPECT_EQ(env.tmp.Read("notes.txt"), c.saved);
        EXPECT_TRUE(env.win.messages.empty());
    }
}

TEST(Notes, NotesThatCannotBeReadAreNotOpened) {
    Env env;
    // A folder in the place of the file can be neither created nor read.
    std::filesystem::create_directory(env.tmp.path() / "notes.txt");
    env.pane() = "an announcement";
    env.mw.mu_opennotes_Click();
    ASSERT_EQ(env.win.messages.size(), 1u);
    EXPECT_NE(env.win.lastMessage().text.find("notes.txt"), std::string::npos);
    EXPECT_EQ(env.pane(), "an announcement");
    env.ExpectNormalMode();
    EXPECT_FALSE(env.win.rects.count(Pane::Text1));

    // So the save cannot put the announcement in the notes' place.
    env.mw.mu_savenotes_Click();
    EXPECT_TRUE(std::filesystem::is_directory(env.tmp.path() / "notes.txt"));
    EXPECT_EQ(env.win.messages.size(), 1u);
}

TEST(Notes, TenMegabytesOpenAndSaveWhole) {
    Env env;
    std::string big;
    big.reserve(10u << 20);
    for (std::size_t i = 0; big.size() < (10u << 20); ++i) {
        big += "line " + std::to_string(i) + " \xE9\xFC of the notes\r\n";
    }
    env.tmp.Write("notes.txt", big);
    env.mw.mu_opennotes_Click();
    ASSERT_EQ(env.pane().size(), big.size());
    EXPECT_TRUE(env.pane() == big);
    env.mw.mu_savenotes_Click();
    const std::string saved = env.tmp.Read("notes.txt");
    ASSERT_EQ(saved.size(), big.size() + 2);
    EXPECT_TRUE(saved == big + "\r\n");
    EXPECT_TRUE(env.win.messages.empty());
}

}  // namespace
}  // namespace pregonix::app
