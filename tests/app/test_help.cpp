#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FakeWindow.h"
#include "TempFolder.h"
#include "app/BuildSettings.h"
#include "app/MainWindow.h"
#include "app/PaneModes.h"

namespace pregonix::app {
namespace {

using testing::FakeWindow;
using testing::TempFolder;

constexpr const char* kVersionLine = "Pregonix - v.2.1, release #1, March 1, 2000";

struct Env {
    TempFolder tmp;
    FakeWindow win{tmp.path()};
    MainWindow mw{win, tmp.path()};
};

using Started = std::vector<std::pair<std::string, std::vector<std::string>>>;

TEST(Help, ContentsStartsTheViewerWithTheHelpFileAlone) {
    Env env;
    env.mw.MenuClicked(Menu::mu_helpContents);
    EXPECT_EQ(env.win.processes, (Started{{settings::HelpViewer, {"pregonix.hlp"}}}));
    EXPECT_TRUE(env.win.messages.empty());
    // Nothing is kept of the first start: a second choice starts the viewer again.
    env.mw.mu_helpContents_Click();
    EXPECT_EQ(env.win.processes.size(), 2u);
    EXPECT_EQ(env.win.processes[1], env.win.processes[0]);
}

TEST(Help, AViewerThatCannotStartIsReportedAndPregonixGoesOn) {
    Env env;
    env.win.processStartSucceeds = false;
    const auto menus = env.win.menus;
    env.mw.mu_helpContents_Click();
    ASSERT_EQ(env.win.messages.size(), 1u);
    const Message& message = env.win.lastMessage();
    EXPECT_NE(message.text.find(settings::HelpViewer), std::string::npos) << message.text;
    EXPECT_NE(message.text.find("could not be started"), std::string::npos) << message.text;
    EXPECT_EQ(message.buttons, Buttons::Ok);
    EXPECT_EQ(env.win.menus, menus);

    // Still working: the other commands run, and a viewer that starts later is used.
    env.mw.mu_helpAbout_Click();
    EXPECT_EQ(env.win.messages.size(), 2u);
    env.win.processStartSucceeds = true;
    env.mw.mu_helpContents_Click();
    EXPECT_EQ(env.win.processes.size(), 2u);
    EXPECT_EQ(env.win.messages.size(), 2u);
}

TEST(Help, AboutShowsTheVersionLineAndTheMakersNotice) {
    Env env;
    env.mw.MenuClicked(Menu::mu_helpAbout);
    ASSERT_EQ(env.win.messages.size(), 1u);
    const Message& message = env.win.lastMessage();
    EXPECT_EQ(message.title, "");
    EXPECT_EQ(message.icon, Icon::None);
    EXPECT_EQ(message.buttons, Buttons::Ok);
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
        std::function<void(Env&)> setUp;
    };
    const Case cases[] = {
        {"normal, no program", [](Env&) {}},
        {"notes open", [](Env& e) { e.mw.mu_opennotes_Click(); }},
        {"announcement shown",
         [](Env& e) {
             e.mw.CurrentProgram = "Clip 2.1";
             e.mw.mu_mailcompose_Click();
         }},
        {"retired program",
         [](Env& e) {
             e.mw.CurrentProgram = "Clip 2.1";
             ApplyProgramStatus(e.win, 1);
         }},
        {"site list shown",
         [](Env& e) {
             EnterPaneMode(e.win, PaneMode::SubmissionList);
             ShowPaneOverClientArea(e.win, Pane::List1);
         }},
        {"distribution record shown",
         [](Env& e) {
             EnterPaneMode(e.win, PaneMode::DistributionRecord);
             ShowPaneOverClientArea(e.win, Pane::Text1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        c.setUp(env);
        const auto menus = env.win.menus;
        const auto visible = env.win.visible;
        const auto rects = env.win.rects;
        const auto fields = env.win.fields;
        const auto caption = env.win.caption;
        const bool notesOpen = env.mw.NotesOpen();
        const std::size_t messages = env.win.messages.size();

        env.mw.mu_helpAbout_Click();

        ASSERT_EQ(env.win.messages.size(), messages + 1);
        EXPECT_EQ(env.win.lastMessage().text.substr(0, std::string(kVersionLine).size() + 2),
                  std::string(kVersionLine) + "\r\n");
        EXPECT_EQ(env.win.menus, menus);
        EXPECT_EQ(env.win.visible, visible);
        EXPECT_EQ(env.win.rects, rects);
        EXPECT_EQ(env.win.fields, fields);
        EXPECT_EQ(env.win.caption, caption);
        EXPECT_EQ(env.mw.NotesOpen(), notesOpen);
        EXPECT_TRUE(env.win.processes.empty());
    }
}

}  // namespace
}  // namespace pregonix::app
