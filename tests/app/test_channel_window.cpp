// Release Channels... in the window: the channels of the saved version with what their checks
// find, and the chosen ones written below the folder the author picks, one folder each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppTest.h"
#include "NorthwindFolder.h"
#include "ops/Channels.h"

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;
using app::Field;

class ReleaseChannels : public AppTest {};

TEST_F(ReleaseChannels, AVersionNotYetSavedIsNoChannelsYet) {
    TypeProgram("Widget", "1.3");
    app.ShowReleaseChannels();
    EXPECT_TRUE(window.channelsShown.empty());
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.lastMessage().icon, app::Icon::Information);
    EXPECT_NE(window.lastMessage().text.find("Save the program first"), std::string::npos);
}

TEST_F(ReleaseChannels, ListsEveryChannelAndWritesTheChosenOnesEachInItsFolder) {
    SaveAs("Widget", "1.3");
    const std::size_t before = window.messages.size();
    const TempFolder out;
    window.chosenFiles.push_back(out.path());
    for (std::size_t i = 0; i < app::Channels().size(); ++i) window.channelsChosen.push_back(i);
    app.ShowReleaseChannels();
    ASSERT_EQ(window.channelsShown.size(), 1u);
    const std::vector<app::ChannelRow>& rows = window.channelsShown.front();
    ASSERT_EQ(rows.size(), app::Channels().size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, app::Channels()[i].name);
        // A channel with an error is never written; one without is, into its own folder.
        EXPECT_EQ(fs::exists(out.path() / rows[i].name), rows[i].exportable) << rows[i].name;
        EXPECT_EQ(rows[i].result.starts_with("passes"), rows[i].exportable) << rows[i].result;
    }
    EXPECT_EQ(FailuresSince(before), 0u);
}

// The worked example passes every channel; a second export asks before it replaces a file.
TEST_F(ReleaseChannels, TheExampleGoesToEveryChannelAndAFileThereIsReplacedOnlyWhenTheAuthorSays) {
    const std::string file = WriteNorthwindWidget(folder.path());
    Load(file);
    const TempFolder out;
    for (std::size_t i = 0; i < app::Channels().size(); ++i) window.channelsChosen.push_back(i);
    window.chosenFiles = {out.path(), out.path(), out.path()};
    app.ShowReleaseChannels();
    for (const app::ChannelRow& row : window.channelsShown.back()) {
        EXPECT_TRUE(row.exportable) << row.name << ": " << row.result;
        EXPECT_TRUE(fs::is_directory(out.path() / row.name)) << row.name;
    }
    EXPECT_NE(window.lastMessage().text.find("winget, chocolatey, scoop, appstream, web"),
              std::string::npos)
        << window.lastMessage().text;
    const fs::path page = out.path() / "web" / "index.html";
    { std::ofstream(page, std::ios::binary) << "the author's own"; }

    window.answers = {app::Answer::No};
    app.ShowReleaseChannels();
    EXPECT_EQ(window.lastMessage().buttons, app::Buttons::YesNo);
    EXPECT_NE(window.lastMessage().text.find("web/index.html"), std::string::npos);
    EXPECT_EQ(fs::file_size(page), std::string("the author's own").size());

    window.answers = {app::Answer::Yes};
    app.ShowReleaseChannels();
    EXPECT_GT(fs::file_size(page), 1000u);
    EXPECT_EQ(FailuresSince(), 0u);
}

}  // namespace
}  // namespace pregonix::testing
