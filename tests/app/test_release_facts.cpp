// Programs > Release Facts...: the loaded version's facts in their dialog, an installer's
// SHA-256 from the file the user chooses, and a save that refuses a bad value or a failing
// disk without losing the file or closing the dialog.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "AppTest.h"
#include "FaultInjection.h"
#include "store/FaultSeam.h"

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;

// The SHA-256 of the three bytes "abc", which the fixture below writes as its setup.exe.
constexpr const char* kAbcDigest =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
// The facts lie beside the program record and share its name and version, with their own ending.
constexpr const char* kFactsFile = "Widget_1.2.release.json";
// One member the facts know, the license, and one they do not. The second shows whether a save
// edits the file or replaces it.
constexpr const char* kKept = R"({
  "x-store": "kept",
  "license": "MIT"
}
)";

// Starts each test with Widget 1.2 saved and loaded, a facts file beside it and an installer in a
// separate folder.
class ReleaseFactsWindow : public AppTest {
  protected:
    ReleaseFactsWindow() {
        SaveAs("Widget", "1.2");
        folder.Write(kFactsFile, kKept);
        Load("Widget_1.2._PI");
        outside.Write("setup.exe", "abc");
        // Whatever the setup itself reported is dropped, so tests can count their own messages.
        window.messages.clear();
    }
    // Opens the dialog and plays `user` in it; what `save` answered, in order.
    std::vector<bool> Open(
        const std::function<void(const app::ReleaseFactsActions&, std::vector<bool>&)>& user) {
        std::vector<bool> saves;
        // The callback refers to this call's locals, so it must run within the menu command below
        // and not after Open returns.
        window.releaseFacts = [&](const app::ReleaseFactsActions& actions) {
            user(actions, saves);
        };
        app.RunMenuCommand(app::Menu::mu_releaseFacts);
        return saves;
    }
    TempFolder outside;
};

TEST_F(ReleaseFactsWindow, ShowsTheSavedFactsAndSavesTheEditedOnesKeepingUnknownMembers) {
    window.chosenFiles.push_back(outside.path() / "setup.exe");
    const std::vector<bool> saves =
        Open([](const app::ReleaseFactsActions& actions, std::vector<bool>& saves) {
            std::optional<channel::Installer> installer = actions.installerFromFile();
            // An assertion here leaves only the lambda. The list of saves then stays empty, and
            // the comparison after Open fails too.
            ASSERT_TRUE(installer.has_value());
            EXPECT_EQ(installer->sha256, kAbcDigest);
            // The chosen file supplies the digest; address and architecture are left for the user
            // to fill in.
            installer->url = "https://example.com/setup.exe";
            installer->arch = "x64";
            channel::ReleaseFacts facts;
            facts.license = "MIT OR Apache-2.0";
            facts.appId = "io.github.example.Widget";
            facts.releaseNotes = "Faster.\nSmaller.";
            facts.installers = {*installer};
            saves.push_back(actions.save(facts));
        });
    EXPECT_EQ(saves, std::vector<bool>{true});
    ASSERT_EQ(window.releaseFactsShown.size(), 1u);
    EXPECT_EQ(window.releaseFactsShown[0].first, "Release Facts: Widget 1.2");
    // The dialog was given the facts as they were on disk, before the edit made in it.
    EXPECT_EQ(window.releaseFactsShown[0].second.license, "MIT");
    EXPECT_EQ(window.fileDialogs.at(0).second, "Add Installer");
    const nlohmann::json saved = nlohmann::json::parse(folder.Read(kFactsFile));
    // The save never mentioned this member, so it can only have come through from the old file.
    EXPECT_EQ(saved.at("x-store"), "kept");
    EXPECT_EQ(saved.at("license"), "MIT OR Apache-2.0");
    EXPECT_EQ(saved.at("release-notes"), "Faster.\nSmaller.");
    EXPECT_EQ(saved.at("installers").at(0).at("sha256"), kAbcDigest);
    EXPECT_TRUE(window.messages.empty()) << window.lastMessage().text;
}

TEST_F(ReleaseFactsWindow, ARefusedValueKeepsTheDialogOpenAndTheFileAsItWas) {
    const std::vector<bool> saves =
        Open([](const app::ReleaseFactsActions& actions, std::vector<bool>& saves) {
            channel::ReleaseFacts facts;
            // A plain word is refused here, where "io.github.example.Widget" was accepted above.
            facts.appId = "Widget";
            saves.push_back(actions.save(facts));
            // Emptied so that the refusals that follow are due to the installers alone.
            facts.appId.clear();
            const auto at = [](std::string url, std::string arch = "") {
                channel::Installer installer;
                installer.url = std::move(url);
                installer.arch = std::move(arch);
                return installer;
            };
            // The same address twice: the second entry is the one reported, and the messages count
            // installers from one.
            facts.installers = {at("https://a.example/1.exe"), at("https://a.example/1.exe")};
            saves.push_back(actions.save(facts));
            facts.installers = {at("")};
            saves.push_back(actions.save(facts));
            facts.installers = {at("https://a.example/1.exe", "sparc")};
            saves.push_back(actions.save(facts));
        });
    EXPECT_EQ(saves, (std::vector<bool>{false, false, false, false}));
    ASSERT_EQ(window.messages.size(), 4u);
    // In the order of the four saves; each message must point to the value at fault.
    const char* says[] = {"app-id \"Widget\"", "installer 2: ", "installer 1: ", "sparc"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(window.messages[i].icon, app::Icon::Critical);
        EXPECT_NE(window.messages[i].text.find(says[i]), std::string::npos)
            << window.messages[i].text;
    }
    EXPECT_EQ(folder.Read(kFactsFile), kKept);
}

TEST_F(ReleaseFactsWindow, AFailingDiskIsSaidAndLeavesTheFileWhole) {
    const std::vector<bool> saves =
        Open([](const app::ReleaseFactsActions& actions, std::vector<bool>& saves) {
            channel::ReleaseFacts facts;
            facts.license = "Apache-2.0";
            {
                // The fault lasts only for the inner block, so the first save fails at its rename
                // step with a full disk and the second runs undisturbed.
                const ScopedFault fault(store::faults::Step::Rename, 0, {ENOSPC, 0});
                saves.push_back(actions.save(facts));
            }
            saves.push_back(actions.save(facts));  // and then it works
        });
    EXPECT_EQ(saves, (std::vector<bool>{false, true}));
    EXPECT_TRUE(OneFailureNaming(window, kFactsFile, std::strerror(ENOSPC)));
    EXPECT_NE(folder.Read(kFactsFile).find("Apache-2.0"), std::string::npos);
    // The unknown member is still there after the second save, so the failed one did not destroy
    // the old file.
    EXPECT_NE(folder.Read(kFactsFile).find("x-store"), std::string::npos);
}

TEST_F(ReleaseFactsWindow, AnInstallerFileCancelledOrUnreadableGivesNoInstaller) {
    // A folder with an installer's name: it can be chosen, but not read as a file.
    fs::create_directory(outside.path() / "folder.exe");
    // Taken in order: the first request is cancelled, the second gets the folder.
    window.chosenFiles = {std::nullopt, outside.path() / "folder.exe"};
    Open([](const app::ReleaseFactsActions& actions, std::vector<bool>&) {
        EXPECT_FALSE(actions.installerFromFile().has_value());
        EXPECT_FALSE(actions.installerFromFile().has_value());
    });
    // Exactly one failure for two requests: cancelling is silent, and only the unreadable choice
    // is reported.
    EXPECT_TRUE(OneFailureNaming(window, "folder.exe"));
    EXPECT_EQ(folder.Read(kFactsFile), kKept);
}

TEST_F(ReleaseFactsWindow, NeedsAVersionLoadedAndSaved) {
    // A version loaded, then its file removed by another program: nothing to keep facts beside.
    fs::remove(folder.path() / "Widget_1.2._PI");
    app.RunMenuCommand(app::Menu::mu_releaseFacts);
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.lastMessage().text.find("save the program first"), std::string::npos);
    // A fresh window holds no version at all.
    AppWorld fresh;
    // With nothing loaded the message differs from the one above, which concerns a loaded version
    // whose record is gone.
    fresh.app.RunMenuCommand(app::Menu::mu_releaseFacts);
    ASSERT_EQ(fresh.window.messages.size(), 1u);
    EXPECT_EQ(fresh.window.lastMessage().text, "Select a program!");
    // In both cases the refusal comes before the dialog opens.
    EXPECT_TRUE(window.releaseFactsShown.empty());
    EXPECT_TRUE(fresh.window.releaseFactsShown.empty());
}

}  // namespace
}  // namespace pregonix::testing
