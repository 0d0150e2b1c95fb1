/*
 * Checks the two help commands against a fake window that notes the processes, messages and guide
 * openings asked of it. Contents takes one of two paths, chosen by UseHelpViewer: an empty name
 * opens the built-in guide, any other name starts that program with the help file. About shows one
 * message box, and its test compares copies of the window's state taken before and after the
 * command in several modes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AppWorld.h"
#include "FakeWindow.h"
#include "TempFolder.h"
#include "ops/BuildSettings.h"
#include "window/PaneModes.h"
#include "window/WindowController.h"

namespace pregonix::app {
namespace {

using testing::AppWorld;
using testing::FakeWindow;
using testing::TempFolder;

// Written out in full, so a change of the version text has to be made here as well. It has no line
// break; the tests add or look for the "\r\n" that follows it.
constexpr const char* kVersionLine = "Pregonix - v.2.1, release #1, March 1, 2000";

using Env = AppWorld;

using Started = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Need not exist on the machine, since the fake window only records what would be started.
constexpr const char* kViewer = "hlp-viewer";

// The default build names no viewer: Contents opens the guide in the help window, each time
// it is chosen, and starts nothing.
TEST(Help, ContentsWithoutAViewerOpensTheGuideAndStartsNoProcess) {
    Env env;
    // Set explicitly, so the test also holds in a build whose default names a viewer.
    env.app.UseHelpViewer("");
    const auto menus = env.window.menus;
    env.app.RunMenuCommand(Menu::mu_helpContents);
    EXPECT_EQ(env.window.guideShown, 1);
    EXPECT_TRUE(env.window.processes.empty());
    EXPECT_TRUE(env.window.messages.empty());
    EXPECT_EQ(env.window.menus, menus);
    env.app.ShowHelpContents();
    EXPECT_EQ(env.window.guideShown, 2);
    EXPECT_TRUE(env.window.processes.empty());
}

TEST(Help, TheDefaultBuildSettingIsTheGuide) {
    // GTEST_SKIP returns from the test, so the checks below run only when the build leaves the
    // viewer empty.
    if (!std::string(settings::HelpViewer).empty()) {
        GTEST_SKIP() << "this build names the help viewer " << settings::HelpViewer;
    }
    Env env;
    env.app.RunMenuCommand(Menu::mu_helpContents);
    EXPECT_EQ(env.window.guideShown, 1);
    EXPECT_TRUE(env.window.processes.empty());
}

TEST(Help, ANamedViewerIsStartedWithTheHelpFileAlone) {
    Env env;
    env.app.UseHelpViewer(kViewer);
    env.app.RunMenuCommand(Menu::mu_helpContents);
    // One start with one argument: the help file's bare name, without a folder or a topic.
    EXPECT_EQ(env.window.processes, (Started{{kViewer, {"pregonix.hlp"}}}));
    EXPECT_TRUE(env.window.messages.empty());
    EXPECT_EQ(env.window.guideShown, 0);
    // Nothing is kept of the first start: a second choice starts the viewer again.
    env.app.ShowHelpContents();
    EXPECT_EQ(env.window.processes.size(), 2u);
    EXPECT_EQ(env.window.processes[1], env.window.processes[0]);
}

TEST(Help, AViewerThatCannotStartIsReportedAndPregonixGoesOn) {
    Env env;
    env.app.UseHelpViewer(kViewer);
    // The fake window reports the start as failed but still records the attempt, which the count
    // further down relies on.
    env.window.processStartSucceeds = false;
    const auto menus = env.window.menus;
    env.app.ShowHelpContents();
    ASSERT_EQ(env.window.messages.size(), 1u);
    const Message& message = env.window.lastMessage();
    EXPECT_NE(message.text.find(kViewer), std::string::npos) << message.text;
    EXPECT_NE(message.text.find("could not be started"), std::string::npos) << message.text;
    EXPECT_EQ(message.buttons, Buttons::Ok);
    EXPECT_EQ(env.window.menus, menus);
    EXPECT_EQ(env.window.guideShown, 0);

    // Still working: the other commands run, and a viewer that starts later is used.
    env.app.ShowAbout();
    EXPECT_EQ(env.window.messages.size(), 2u);
    env.window.processStartSucceeds = true;
    env.app.ShowHelpContents();
    // The failed attempt and the later one make 2. The messages stay at 2 as well, the failure and
    // About, because a start that works shows nothing.
    EXPECT_EQ(env.window.processes.size(), 2u);
    EXPECT_EQ(env.window.messages.size(), 2u);
}

TEST(Help, AboutShowsTheVersionLineAndTheMakersNotice) {
    Env env;
    env.app.RunMenuCommand(Menu::mu_helpAbout);
    ASSERT_EQ(env.window.messages.size(), 1u);
    const Message& message = env.window.lastMessage();
    EXPECT_EQ(message.title, "");
    EXPECT_EQ(message.icon, Icon::None);
    EXPECT_EQ(message.buttons, Buttons::Ok);
    // The first line break separates the two lines. It takes two characters, so the notice starts
    // at end + 2.
    const std::size_t end = message.text.find("\r\n");
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(message.text.substr(0, end), kVersionLine);
    const std::string notice = message.text.substr(end + 2);
    EXPECT_FALSE(notice.empty());
    EXPECT_EQ(notice.find_first_of("\r\n"), std::string::npos);  // exactly two lines
}

// About in every mode of the window leaves menus, panes and fields as they were.
TEST(Help, AboutChangesNothingInAnyMode) {
    struct Case {
        const char* name;
        // Runs on a fresh Env for each case, so the modes do not build on one another.
        std::function<void(Env&)> setUp;
    };
    const Case cases[] = {
        {"normal, no program", [](Env&) {}},
        {"notes open", [](Env& e) { e.app.OpenNotes(); }},
        {"announcement shown",
         [](Env& e) {
             e.app.AssumeLoadedProgram("Clip 2.1");
             e.app.ComposeLayout<AnnouncementLayout::Own>();
         }},
        {"retired program",
         [](Env& e) {
             e.app.AssumeLoadedProgram("Clip 2.1");
             ApplyProgramStatus(e.window, 1);
         }},
        {"site list shown",
         [](Env& e) {
             // This mode and the distribution record's are set up on the window directly, which
             // spares the test the files and the picked site that the commands would involve.
             EnterPaneMode(e.window, PaneMode::SubmissionList);
             ShowPaneOverClientArea(e.window, Pane::List1);
         }},
        {"distribution record shown",
         [](Env& e) {
             EnterPaneMode(e.window, PaneMode::DistributionRecord);
             ShowPaneOverClientArea(e.window, Pane::Text1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        c.setUp(env);
        // The copies are taken after setUp, which itself changes menus, panes and fields; taken
        // earlier, they would blame About for those changes.
        const auto menus = env.window.menus;
        const auto visible = env.window.visible;
        const auto rects = env.window.rects;
        const auto fields = env.window.fields;
        const auto caption = env.window.caption;
        // Kept by the controller rather than the window, so the copies above would not show a
        // change of it.
        const bool notesOpen = env.app.NotesOpen();
        // A setup may already have shown messages, so the check asks for one more than this
        // instead of exactly one.
        const std::size_t messages = env.window.messages.size();

        env.app.ShowAbout();

        ASSERT_EQ(env.window.messages.size(), messages + 1);
        // The prefix is as long as the version line plus 2 for its line break, so only the first
        // line is compared and the notice may change freely.
        EXPECT_EQ(env.window.lastMessage().text.substr(0, std::string(kVersionLine).size() + 2),
                  std::string(kVersionLine) + "\r\n");
        EXPECT_EQ(env.window.menus, menus);
        EXPECT_EQ(env.window.visible, visible);
        EXPECT_EQ(env.window.rects, rects);
        EXPECT_EQ(env.window.fields, fields);
        EXPECT_EQ(env.window.caption, caption);
        EXPECT_EQ(env.app.NotesOpen(), notesOpen);
        EXPECT_TRUE(env.window.processes.empty());
    }
}

}  // namespace
}  // namespace pregonix::app
