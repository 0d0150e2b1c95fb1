/*
 * Runs the notes commands against a fake window and a temporary folder, then compares the bytes of
 * notes.txt, the pane, the menus and the messages. Opening copies the file into the Text1 pane and
 * locks some menus; saving writes the pane back with one CR LF added, hides it and unlocks them.
 * Announcements and the distribution record use the same pane, so much of the checking is that a
 * save writes only text that belongs to the notes. A refused save is silent, while a failed one
 * reports a message and leaves the notes open for another try.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>

#include "AppWorld.h"
#include "FakeWindow.h"
#include "FaultInjection.h"
#include "TempFolder.h"
#include "store/FaultSeam.h"
#include "window/WindowController.h"

namespace pregonix::app {
namespace {

using testing::AppWorld;
using testing::FakeWindow;
using testing::Hex;
using testing::ScopedFault;
using testing::TempFolder;

// The menus expected to be disabled while the notes are open. ExpectNotesMode requires all others
// to be enabled, so a command that gains or loses its lock has to be changed here too.
constexpr Menu kNotesModeTitles[] = {Menu::mu_programs,  Menu::mu_selectsite,  Menu::mu_history,
                                     Menu::mu_sitemaint, Menu::mu_companyinfo, Menu::mu_email};

// One application with its own folder and window per test. Loops over cases build a new Env in
// each round, so no file, message or menu state carries over.
struct Env : AppWorld {
    // Four different numbers, so a pane rectangle with swapped or missing parts cannot compare
    // equal to the client area by chance.
    Env() { window.clientArea = Rect{30, 345, 8100, 4600}; }

    // Returns a reference, so assigning to it stands for the user typing and reading it shows what
    // the window holds.
    std::string& pane() { return window.field(Field::Text1); }
    // Goes through the menu commands rather than calling OpenNotes and SaveNotes directly, so
    // their dispatch is covered too. Each round trip makes notes.txt two bytes longer.
    void Cycle() {
        app.RunMenuCommand(Menu::mu_opennotes);
        app.RunMenuCommand(Menu::mu_savenotes);
    }
    // Checks menus, pane and application state together. An ASSERT that fails here leaves only
    // this helper; the calling test goes on.
    void ExpectNotesMode() const {
        for (std::size_t i = 0; i < kMenuCount; ++i) {
            const Menu m = static_cast<Menu>(i);
            const bool locked = std::find(std::begin(kNotesModeTitles), std::end(kNotesModeTitles),
                                          m) != std::end(kNotesModeTitles);
            EXPECT_EQ(window.menu(m), !locked) << MenuName(m);
        }
        EXPECT_TRUE(window.isVisible(Pane::Text1));
        // Has to stop here when the pane was never placed, because at() on the next line throws
        // for a missing key.
        ASSERT_TRUE(window.rects.count(Pane::Text1));
        EXPECT_EQ(window.rects.at(Pane::Text1), window.clientArea);
        EXPECT_TRUE(app.NotesOpen());
    }
    // The pane's rectangle is not looked at: leaving the notes mode hides the pane, and where it
    // was last placed does not matter.
    void ExpectNormalMode() const {
        for (std::size_t i = 0; i < kMenuCount; ++i) {
            EXPECT_TRUE(window.menu(static_cast<Menu>(i))) << MenuName(static_cast<Menu>(i));
        }
        EXPECT_FALSE(window.isVisible(Pane::Text1));
        EXPECT_FALSE(app.NotesOpen());
    }
};

TEST(Notes, FirstUseCreatesAnEmptyFileAndSavesOneLineEnd) {
    Env env;
    // Text left in the pane beforehand shows that opening an empty file really clears it, rather
    // than leaving it alone.
    env.pane() = "the pane's earlier text";
    env.app.RunMenuCommand(Menu::mu_opennotes);
    ASSERT_TRUE(env.folder.Exists("notes.txt"));
    EXPECT_EQ(env.folder.Read("notes.txt"), "");
    EXPECT_EQ(env.pane(), "");
    env.ExpectNotesMode();

    env.app.RunMenuCommand(Menu::mu_savenotes);
    // Empty text plus the added line end gives the two bytes 0d 0a. Hex keeps control bytes
    // readable when the comparison fails.
    EXPECT_EQ(Hex(env.folder.Read("notes.txt")), "0d0a");
    EXPECT_EQ(env.pane(), "");  // hidden, not cleared
    env.ExpectNormalMode();
    // The full listing also proves that the save left no temporary file behind.
    EXPECT_EQ(env.folder.Listing(), "company.dat\nnotes.txt\n");
    EXPECT_TRUE(env.window.messages.empty());
}

TEST(Notes, TypedLinesAreSavedWithOneLineEndAdded) {
    Env env;
    env.app.OpenNotes();
    env.pane() = "one\r\ntwo";
    env.app.SaveNotes();
    EXPECT_EQ(env.folder.Read("notes.txt"), "one\r\ntwo\r\n");
    // 3 + 2 + 3 + 2 = 10: two words of three letters, the typed CR LF and the added one.
    EXPECT_EQ(env.folder.Read("notes.txt").size(), 10u);
}

TEST(Notes, OpenShowsTheFileExactlyAndEachCycleAddsOneLineEnd) {
    Env env;
    // Bytes the pane must not convert: a lone LF, a byte above 0x7F, NUL, blank lines,
    // blanks at the ends and the line ends of earlier saves.
    const std::string stored = std::string("  caf\xE9\nlone LF\r\n\r\nNUL:") + '\0' + " end  \r\n";
    // The NUL had to be appended as a character, since a std::string built from a plain literal
    // ends at the first NUL.
    env.folder.Write("notes.txt", stored);
    env.app.OpenNotes();
    EXPECT_EQ(Hex(env.pane()), Hex(stored));
    env.app.SaveNotes();
    EXPECT_EQ(Hex(env.folder.Read("notes.txt")), Hex(stored + "\r\n"));

    // Starts with one line end. The first cycle makes it two and the next two make it four: a save
    // does not check whether the text already ends in a line end.
    env.folder.Write("notes.txt", "abc\r\n");
    env.Cycle();
    EXPECT_EQ(env.folder.Read("notes.txt"), "abc\r\n\r\n");
    env.Cycle();
    env.Cycle();
    EXPECT_EQ(env.folder.Read("notes.txt"), "abc\r\n\r\n\r\n\r\n");
}

TEST(Notes, ThreeCyclesFromNothingLeaveThreeLineEnds) {
    Env env;
    // The first round creates the empty file, so the line ends grow from 0 to 1, 2 and 3.
    for (int i = 0; i < 3; ++i) env.Cycle();
    EXPECT_EQ(env.folder.Read("notes.txt"), "\r\n\r\n\r\n");
    env.ExpectNormalMode();
}

TEST(Notes, ALoadedProgramMakesNoDifference) {
    Env env;
    env.app.AssumeLoadedProgram("Clip 2.1");
    env.folder.Write("notes.txt", "x");
    env.Cycle();
    EXPECT_EQ(env.folder.Read("notes.txt"), "x\r\n");
}

// "Close/Save notes" outside the notes mode: after each of these the pane holds something
// that is not the notes being edited, and notes.txt must stay as it was.
TEST(Notes, SaveOutsideTheNotesModeChangesNothing) {
    // `before` brings the application into a state where the notes are not open; the loop below
    // then gives the same save command in all of them.
    struct Case {
        const char* name;
        std::function<void(Env&)> before;
    };
    const Case cases[] = {
        {"at start", [](Env&) {}},
        {"after the notes were closed and the pane edited",
         [](Env& e) {
             // The cycle itself changes notes.txt, from "keep me\r\n" to "keep me\r\n\r\n". That
             // is why the loop compares with a snapshot taken after `before` and not with the text
             // it wrote.
             e.Cycle();
             e.pane() = "typed into the hidden pane";
         }},
        {"while an announcement is shown",
         [](Env& e) {
             e.Cycle();
             e.app.AssumeLoadedProgram("Clip 2.1");
             e.app.ComposeLayout<AnnouncementLayout::Own>();
         }},
        {"after an announcement was closed",
         [](Env& e) {
             e.Cycle();
             e.app.AssumeLoadedProgram("Clip 2.1");
             e.app.ComposeLayout<AnnouncementLayout::UploadArchive>();
             e.app.CloseAnnouncement();
         }},
    };
    for (const bool fileExists : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fileExists ? ", file present" : ", no file"));
            Env env;
            if (fileExists) env.folder.Write("notes.txt", "keep me\r\n");
            c.before(env);
            // The cycles in some cases create notes.txt, so it is removed only after `before` has
            // run. In the "at start" case there is nothing to remove, which filesystem::remove
            // reports by returning false and not by throwing.
            if (!fileExists) std::filesystem::remove(env.folder.path() / "notes.txt");
            const std::string listing = env.folder.Listing();
            const std::string notes = fileExists ? env.folder.Read("notes.txt") : "";
            // Copies, not references: the window changes its own members, and a reference would
            // compare them with themselves.
            const auto menus = env.window.menus;
            const auto visible = env.window.visible;
            const std::string pane = env.pane();
            const std::size_t messages = env.window.messages.size();

            env.app.RunMenuCommand(Menu::mu_savenotes);

            EXPECT_EQ(env.folder.Listing(), listing);
            // Without a file there is nothing to read; the listing compared above already shows
            // that the save did not create one.
            if (fileExists) {
                EXPECT_EQ(env.folder.Read("notes.txt"), notes);
            }
            EXPECT_EQ(env.window.menus, menus);
            EXPECT_EQ(env.window.visible, visible);
            EXPECT_EQ(env.pane(), pane);
            EXPECT_EQ(env.window.messages.size(), messages);
        }
    }
}

TEST(Notes, AFailedSaveKeepsTheOldNotesAndTheTypedText) {
    using store::faults::Step;
    // `bytesBefore` is how much of the new text gets written before the step fails. It matters for
    // the short write only.
    struct Case {
        Step step;
        int error;
        std::size_t bytesBefore;
    };
    // The steps of a save in their order: make a temporary file, write, flush, rename over the old
    // one. As the old file is replaced only by the last, a failure at any of them must leave it
    // whole.
    const Case cases[] = {
        {Step::CreateTemp, EACCES, 0}, {Step::Write, ENOSPC, 0},
        {Step::Write, ENOSPC, 5},  // short write: part of the new text reached the temporary file
        {Step::Flush, EIO, 0},         {Step::Rename, EIO, 0},
    };
    const std::string old = "old notes\r\nsecond line\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        // Write occurs twice in the table, so the step alone would not tell which case failed.
        SCOPED_TRACE(c.bytesBefore);
        Env env;
        env.folder.Write("notes.txt", old);
        env.app.OpenNotes();
        env.pane() = "typed\r\nand not lost";
        {
            // The block limits the fault to one save. It must be gone before the second SaveNotes
            // below, which has to succeed.
            ScopedFault fault(c.step, 0, {c.error, c.bytesBefore});
            env.app.SaveNotes();
            // Proves that the save reached the step under test.
            EXPECT_TRUE(fault.Fired());
        }
        EXPECT_EQ(Hex(env.folder.Read("notes.txt")), Hex(old));
        EXPECT_EQ(env.folder.Listing(), "company.dat\nnotes.txt\n");
        ASSERT_EQ(env.window.messages.size(), 1u);
        EXPECT_NE(env.window.lastMessage().text.find("notes.txt"), std::string::npos)
            << env.window.lastMessage().text;
        EXPECT_EQ(env.window.lastMessage().buttons, Buttons::Ok);
        EXPECT_EQ(env.pane(), "typed\r\nand not lost");
        // The mode must stay on after a failure: a save outside it does nothing, so the typed text
        // could no longer be stored.
        env.ExpectNotesMode();

        // Once the disk recovers, the same command saves.
        env.app.SaveNotes();
        EXPECT_EQ(env.folder.Read("notes.txt"), "typed\r\nand not lost\r\n");
        env.ExpectNormalMode();
        // Still the one message from the failed save; a save that works reports nothing.
        EXPECT_EQ(env.window.messages.size(), 1u);
    }
}

TEST(Notes, OpeningAgainKeepsWhatWasTyped) {
    Env env;
    env.folder.Write("notes.txt", "saved\r\n");
    env.app.OpenNotes();
    env.pane() = "saved\r\ntyped since";
    // Reading the file again here would put "saved\r\n" back in the pane and drop the typed line.
    env.app.OpenNotes();
    EXPECT_EQ(env.pane(), "saved\r\ntyped since");
    env.ExpectNotesMode();
    env.app.SaveNotes();
    EXPECT_EQ(env.folder.Read("notes.txt"), "saved\r\ntyped since\r\n");
}

// Email Editor is unavailable while the notes are open; should an announcement still reach
// the pane, the next save must not write it over the notes.
TEST(Notes, AnAnnouncementInThePaneIsNeverSavedAsTheNotes) {
    Env env;
    env.folder.Write("notes.txt", "keep me\r\n");
    env.app.AssumeLoadedProgram("Clip 2.1");
    env.app.OpenNotes();
    env.app.ComposeLayout<AnnouncementLayout::Own>();
    // Makes sure the announcement really replaced the notes; otherwise the file check below would
    // pass for the wrong reason.
    ASSERT_NE(env.pane(), "keep me\r\n");
    EXPECT_FALSE(env.app.NotesOpen());
    env.app.SaveNotes();
    EXPECT_EQ(env.folder.Read("notes.txt"), "keep me\r\n");
}

// A site box left open from the site lists brings the maintenance view up over the notes, and
// "Close Site Editor" then enables every menu with the notes still open underneath. Whatever is
// chosen next, notes.txt ends up holding the notes as saved or as typed, never another pane's text.
TEST(Notes, APaneTakenOverByAnotherCommandIsNeverSavedAsTheNotes) {
    const std::string kept = "keep me\r\n";
    const std::string typed = "keep me\r\ntyped";
    // `then` runs with the notes open, all menus enabled and "typed" added to the pane. `saved` is
    // `kept` where the command took over the pane, and `typed` plus a line end where the notes
    // still own it.
    struct Case {
        const char* name;
        std::function<void(Env&)> then;
        std::string saved;  // notes.txt after "Close/Save notes"
    };
    const Case cases[] = {
        {"nothing else", [](Env&) {}, typed + "\r\n"},
        {"distribution record shown", [](Env& e) { e.app.ShowDistributionRecord(); }, kept},
        {"distribution record shown and closed",
         [](Env& e) {
             e.app.ShowDistributionRecord();
             e.app.CloseDistributionRecord();
         },
         kept},
        {"Close Record alone", [](Env& e) { e.app.CloseDistributionRecord(); }, kept},
        {"announcement shown", [](Env& e) { e.app.ComposeLayout<AnnouncementLayout::Own>(); },
         kept},
        {"Close Mail Window, then Open Notes",
         [typed](Env& e) {
             // This hides the pane without ending the notes, so opening them again must show the
             // typed text and not reload the file.
             e.app.CloseAnnouncement();  // hides the notes' pane
             e.app.OpenNotes();
             e.ExpectNotesMode();
             EXPECT_EQ(e.pane(), typed);
         },
         typed + "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        env.folder.Write("notes.txt", kept);
        env.app.AssumeLoadedProgram("Clip 2.1");
        // The order of the next calls matters. The site box has to be opened from the maintenance
        // view and outlive it, the notes have to be opened while the box is up, and closing the
        // box then brings the maintenance view back over them.
        env.app.MaintainWebList();
        env.app.AddSite();
        env.app.CloseMaintenance();  // the site box stays open
        env.app.OpenNotes();
        // Appended, because the pane already holds "keep me\r\n"; together they make the `typed`
        // text.
        env.pane() += "typed";
        env.app.CloseSiteBox();      // the maintenance view over the notes
        env.app.CloseMaintenance();  // closing it enables every title
        for (std::size_t i = 0; i < kMenuCount; ++i)
            ASSERT_TRUE(env.window.menu(static_cast<Menu>(i)));
        // Confirms the starting point: menus enabled and notes still open. If either stopped being
        // true, the cases below would no longer test what they name.
        ASSERT_TRUE(env.app.NotesOpen());

        c.then(env);
        env.app.SaveNotes();
        EXPECT_EQ(env.folder.Read("notes.txt"), c.saved);
        // A save that is refused because the pane was taken over is as silent as one that works.
        EXPECT_TRUE(env.window.messages.empty());
    }
}

TEST(Notes, NotesThatCannotBeReadAreNotOpened) {
    Env env;
    // A folder in the place of the file can be neither created nor read.
    std::filesystem::create_directory(env.folder.path() / "notes.txt");
    env.pane() = "an announcement";
    env.app.OpenNotes();
    ASSERT_EQ(env.window.messages.size(), 1u);
    EXPECT_NE(env.window.lastMessage().text.find("notes.txt"), std::string::npos);
    EXPECT_EQ(env.pane(), "an announcement");
    env.ExpectNormalMode();
    // No rectangle was recorded, so the file is read before the pane is placed or shown.
    EXPECT_FALSE(env.window.rects.count(Pane::Text1));

    // So the save cannot put the announcement in the notes' place.
    env.app.SaveNotes();
    EXPECT_TRUE(std::filesystem::is_directory(env.folder.path() / "notes.txt"));
    // The count stays at the one message from opening: with the notes not open, the save does not
    // even try to write.
    EXPECT_EQ(env.window.messages.size(), 1u);
}

TEST(Notes, TenMegabytesOpenAndSaveWhole) {
    Env env;
    std::string big;
    // 10u << 20 is 10,485,760 bytes. The loop stops at the first line that reaches it, so the text
    // ends a few bytes past that, always on a whole line.
    big.reserve(10u << 20);
    for (std::size_t i = 0; big.size() < (10u << 20); ++i) {
        big += "line " + std::to_string(i) + " \xE9\xFC of the notes\r\n";
    }
    env.folder.Write("notes.txt", big);
    env.app.OpenNotes();
    ASSERT_EQ(env.pane().size(), big.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two texts of ten megabytes, as
    // EXPECT_EQ would.
    EXPECT_TRUE(env.pane() == big);
    env.app.SaveNotes();
    const std::string saved = env.folder.Read("notes.txt");
    // Two bytes more for the one added CR LF, whatever the size of the text.
    ASSERT_EQ(saved.size(), big.size() + 2);
    EXPECT_TRUE(saved == big + "\r\n");
    EXPECT_TRUE(env.window.messages.empty());
}

}  // namespace
}  // namespace pregonix::app
