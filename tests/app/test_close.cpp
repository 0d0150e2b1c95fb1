// Closing the window: what would be lost, and the Save / Discard / Cancel question.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "AppTest.h"
#include "AppWorld.h"
#include "FaultInjection.h"
#include "ops/CompanyOperations.h"
#include "ops/SiteOperations.h"
#include "window/WindowController.h"

namespace pregonix::testing {
namespace {

using app::Field;
using app::UnsavedWork;

// Stores the site before the list is opened, so there is a row to select. EditSite takes no
// argument and works on the selected row, so the index must be set first.
void OpenSiteForEdit(AppWorld& world) {
    app::AddSite(world.folder.path(), app::SiteList::Web, {"http://a.example/", "Site A"});
    world.app.MaintainWebList();
    world.window.selectedListIndex = 0;
    world.app.EditSite();
}

// One row of the table: what is done in a fresh world, and what closing would then lose. The list
// is compared with its order, and an empty one means the window closes without a question.
struct CloseCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // only letters, digits or underscores.
    const char* name;
    std::function<void(AppWorld&)> work;
    std::vector<UnsavedWork> lost;
};

// Rows print as their names, in failure messages and test listings.
void PrintTo(const CloseCase& row, std::ostream* out) {
    *out << row.name;
}

// Many rows come in pairs, a box merely opened beside the same box edited. Opening alone must not
// count as work, or the question would come up on every close.
const CloseCase kCases[] = {
    {"NothingDone", [](AppWorld&) {}, {}},
    {"NameTypedIntoTheBlankForm",
     [](AppWorld& w) { w.window.field(Field::appName) = "Widget"; },
     {UnsavedWork::Program}},
    {"DescriptionTypedIntoTheBlankForm",
     [](AppWorld& w) { w.window.field(Field::app80) += "more"; },
     {UnsavedWork::Program}},
    {"SavedAndLeftAlone", [](AppWorld& w) { w.SaveAs("Widget", "1.2"); }, {}},
    // The record keeps no trailing blanks, so a saved "Widget " is all there is to keep.
    {"SavedWithTrailingBlanks", [](AppWorld& w) { w.SaveAs("Widget ", "1.2 "); }, {}},
    {"LoadedAndLeftAlone", [](AppWorld& w) { w.LoadStored("Widget12._PI", "Widget", "1.2"); }, {}},
    {"LoadedAndEdited",
     [](AppWorld& w) {
         w.LoadStored("Widget12._PI", "Widget", "1.2");
         w.window.field(Field::app45) = "Counts widgets";
     },
     {UnsavedWork::Program}},
    {"NotesOpenedOnly", [](AppWorld& w) { w.app.OpenNotes(); }, {}},
    {"NotesTyped",
     [](AppWorld& w) {
         w.app.OpenNotes();
         w.window.field(Field::Text1) = "call the archive";
     },
     {UnsavedWork::Notes}},
    {"NotesTypedThenSaved",
     [](AppWorld& w) {
         // The same typing as in the row before, followed by a save: once stored, the text is no
         // longer a difference to ask about.
         w.app.OpenNotes();
         w.window.field(Field::Text1) = "call the archive";
         w.app.SaveNotes();
     },
     {}},
    {"CompanyBoxOpenedOnly", [](AppWorld& w) { w.app.ShowCompanyInfo(); }, {}},
    {"CompanyBoxEdited",
     [](AppWorld& w) {
         w.app.ShowCompanyInfo();
         w.window.field(Field::CoName) = "Acme";
     },
     {UnsavedWork::CompanyInfo}},
    {"SiteBoxOpenedForEditOnly", OpenSiteForEdit, {}},
    {"SiteBoxEdited",
     [](AppWorld& w) {
         OpenSiteForEdit(w);
         w.window.field(Field::SiteNick) = "Site B";
     },
     {UnsavedWork::Site}},
    {"NewSiteTyped",
     [](AppWorld& w) {
         w.app.MaintainWebList();
         w.app.AddSite();
         // One field filled is enough for a new site to count as work; its nickname is still
         // empty.
         w.window.field(Field::SiteTech) = "http://b.example/";
     },
     {UnsavedWork::Site}},
    {"EverythingAtOnce",
     [](AppWorld& w) {
         // The company box is edited before the notes, yet the notes are expected first. The order
         // of the answer is fixed and does not follow the order of the edits.
         w.window.field(Field::appName) = "Widget";
         w.app.ShowCompanyInfo();
         w.window.field(Field::CoName) = "Acme";
         w.app.OpenNotes();
         w.window.field(Field::Text1) = "call";
     },
     {UnsavedWork::Program, UnsavedWork::Notes, UnsavedWork::CompanyInfo}},
};

class UnsavedOnClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(UnsavedOnClose, NamesWhatWouldBeLostAndAsksOnlyThen) {
    AppWorld world;
    GetParam().work(world);
    // Counted after the work, because saving or loading may have shown messages of its own; only
    // what closing adds is measured.
    const std::size_t before = world.window.messages.size();
    EXPECT_EQ(world.app.UnsavedWorkOnClose(), GetParam().lost);
    // Unscripted, the question is answered Cancel.
    EXPECT_EQ(world.app.CloseRequested(), GetParam().lost.empty());
    EXPECT_EQ(world.window.messages.size(), before + (GetParam().lost.empty() ? 0 : 1));
}

// The generator replaces the running number in the test names, so a failure reads as
// Edits/UnsavedOnClose.NamesWhatWouldBeLostAndAsksOnlyThen/NotesTyped.
INSTANTIATE_TEST_SUITE_P(Edits, UnsavedOnClose, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                             return std::string(info.param.name);
                         });

// Program fields and notes typed and not saved.
class CloseWithWork : public AppTest {
  protected:
    // Runs before each test of this fixture and leaves two unsaved pieces of work, so the tests
    // can tell whether an answer was applied to both.
    void SetUp() override {
        TypeProgram("Widget", "1.2");
        app.OpenNotes();
        window.field(Field::Text1) = "call the archive";
    }
};

TEST_F(CloseWithWork, TheQuestionNamesTheWorkAndOffersSaveDiscardCancel) {
    window.answers.push_back(app::Answer::Cancel);
    app.CloseRequested();
    // Compares the whole message: wording, title, buttons, icon and default button. With two kinds
    // of work the names are joined by "and".
    EXPECT_EQ(window.lastMessage(),
              (app::Message{"Your changes to the program information and the notes are not "
                            "saved.\r\n\r\nSave them before Pregonix closes?",
                            "Unsaved changes", app::Buttons::SaveDiscardCancel, app::Icon::Question,
                            app::DefaultButton::First}));
}

TEST_F(CloseWithWork, CancelKeepsTheWindowAndTheWork) {
    window.answers.push_back(app::Answer::Cancel);
    EXPECT_FALSE(app.CloseRequested());
    EXPECT_EQ(window.field(Field::Text1), "call the archive");
    EXPECT_TRUE(app.NotesOpen());
    // The listing has no Widget_1.2._PI, so nothing of the program was written. notes.txt is there
    // already, but empty, as the discard test shows.
    EXPECT_EQ(folder.Listing(), "company.dat\nnotes.txt\n");
}

TEST_F(CloseWithWork, DiscardClosesWritingNothing) {
    window.answers.push_back(app::Answer::Discard);
    EXPECT_TRUE(app.CloseRequested());
    EXPECT_EQ(folder.Read("notes.txt"), "");
    EXPECT_EQ(folder.Listing(), "company.dat\nnotes.txt\n");
}

TEST_F(CloseWithWork, SaveWritesEachAndCloses) {
    window.answers.push_back(app::Answer::Save);
    EXPECT_TRUE(app.CloseRequested());
    // The stored notes end with a line break that was not typed.
    EXPECT_EQ(folder.Read("notes.txt"), "call the archive\r\n");
    EXPECT_TRUE(folder.Exists("Widget_1.2._PI"));
    // The one message is the closing question itself; the saves that follow it report nothing.
    EXPECT_EQ(window.messages.size(), 1u) << window.lastMessage().text;
}

TEST_F(CloseWithWork, SaveOverAnExistingRecordAsksNothingMore) {
    // Puts the record on disk first, so that the edit on the next line can only be saved by
    // writing over an existing file.
    SaveAs("Widget", "1.2");
    window.field(Field::app45) = "Counts widgets";
    const std::size_t before = window.messages.size();
    window.answers.push_back(app::Answer::Save);
    EXPECT_TRUE(app.CloseRequested());
    // One message more means that the Save answer also covers the overwriting. A second question
    // would show here and, having no scripted answer, in the count on the next line.
    EXPECT_EQ(window.messages.size(), before + 1);
    EXPECT_EQ(window.unscriptedQuestions, 0);
    EXPECT_NE(folder.Read("Widget_1.2._PI").find("Counts widgets"), std::string::npos);
}

TEST_F(CloseWithWork, ASaveThatFailsKeepsTheWindowOpen) {
    window.answers.push_back(app::Answer::Save);
    const std::size_t before = window.messages.size();
    {
        // The program's record is written first, the notes second: the notes' write fails.
        ScopedFault fault(store::faults::Step::Rename, 1, {ENOSPC, 0});
        EXPECT_FALSE(app.CloseRequested());
        // Without this the test could pass for another reason, with the window kept open although
        // the planned failure never happened.
        EXPECT_TRUE(fault.Fired());
    }
    EXPECT_TRUE(OneFailureNaming(window, "notes.txt", "", before));
    EXPECT_TRUE(folder.Exists("Widget_1.2._PI"));
    EXPECT_TRUE(app.NotesOpen());
    EXPECT_EQ(window.field(Field::Text1), "call the archive");
    // The program's record stays written and is not taken back, so only the notes are left unsaved
    // and another close would ask about them alone.
    EXPECT_EQ(app.UnsavedWorkOnClose(), std::vector<UnsavedWork>{UnsavedWork::Notes});
}

// Both boxes hold work when the window closes, and one Save answer has to store them both. The
// results are read back from the folder, not from the window, and the single message shows that
// one question covered the two.
TEST(CloseSaves, CompanyAndSiteBoxesAreSavedAndClosed) {
    AppWorld world;
    world.app.ShowCompanyInfo();
    world.window.field(Field::CoName) = "Acme";
    world.app.MaintainWebList();
    world.app.AddSite();
    world.window.field(Field::SiteTech) = "http://b.example/";
    world.window.field(Field::SiteNick) = "Site B";
    world.window.answers.push_back(app::Answer::Save);
    EXPECT_TRUE(world.app.CloseRequested());
    EXPECT_EQ(app::CompanyInfoAsStored(world.folder.path()).info[0], "Acme");
    const auto sites = app::ListSites(world.folder.path(), app::SiteList::Web);
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0].tech, "http://b.example/");
    EXPECT_EQ(world.window.messages.size(), 1u) << world.window.lastMessage().text;
}

}  // namespace
}  // namespace pregonix::testing
