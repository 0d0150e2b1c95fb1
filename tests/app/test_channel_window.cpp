// Release Channels... in the window: the channels of the saved version with what their checks
// find, and the chosen ones written below the folder the author picks, one folder each.
#include <gtest/gtest.h>

#include <filesystem>

#include "AppTest.h"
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

}  // namespace
}  // namespace pregonix::testing
