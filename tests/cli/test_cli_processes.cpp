// pregonix-cli as scripts run it: separate processes, many at once, on one folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "app/ProgramOperations.h"
#include "app/SiteOperations.h"
#include "store/FolderLock.h"
#include "store/LineFile.h"

extern char** environ;

namespace pregonix::testing {
namespace {

// Starts pregonix-cli on the folder without waiting for it.
pid_t Start(const std::filesystem::path& folder, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {PREGONIX_CLI, "--folder", folder.string()});
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, PREGONIX_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(failed, 0) << PREGONIX_CLI;
    return pid;
}

int ExitCodeOf(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void SaveWidget(const std::filesystem::path& folder) {
    app::FieldTexts texts;
    texts[app::Field::appName] = "Widget";
    texts[app::Field::appVer] = "1.2";
    app::SaveProgram(folder, store::EmptyProgramRecord(), texts);
}

TEST(CliProcesses, TwentySiteAddsAtOnceLeaveTwentySites) {
    const TempFolder folder;
    std::vector<pid_t> started;
    for (int i = 0; i < 20; ++i) {
        started.push_back(Start(
            folder.path(), {"sites", "add", "web", "http://site" + std::to_string(i) + ".example/",
                            "Site " + std::to_string(i)}));
    }
    for (const pid_t pid : started) EXPECT_EQ(ExitCodeOf(pid), 0);
    std::set<std::string> urls;
    for (const auto& site : app::ListSites(folder.path(), app::SiteList::Web)) {
        urls.insert(site.tech);
    }
    EXPECT_EQ(urls.size(), 20u);
    EXPECT_EQ(folder.Listing(), "web.lst\n");
}

TEST(CliProcesses, FiftyRecordsAtOnceLeaveFiftyWholeLines) {
    const TempFolder folder;
    SaveWidget(folder.path());
    for (int i = 0; i < 50; ++i) {
        app::AddSite(folder.path(), app::SiteList::Web,
                     {"http://site" + std::to_string(i) + ".example/", "S"});
    }
    std::vector<pid_t> started;
    for (int i = 0; i < 50; ++i) {
        started.push_back(Start(folder.path(), {"record", "Widget", "1.2", "web",
                                                "http://site" + std::to_string(i) + ".example/",
                                                "ok", "--date", "2000-03-01"}));
    }
    for (const pid_t pid : started) EXPECT_EQ(ExitCodeOf(pid), 0);
    const std::string history = folder.Read("Widget 1.2.hst");
    std::set<std::string> lines;
    for (const std::string& field : store::ReadAllFields(history)) lines.insert(field);
    EXPECT_EQ(lines.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(lines.count("OK W 03/01/00: http://site" + std::to_string(i) + ".example/"), 1u)
            << i;
    }
    EXPECT_EQ(history.size(),
              50 * std::string("OK W 03/01/00: http://site00.example/ \r\n").size() -
                  10);  // sites 0 to 9 have one digit
}

TEST(CliProcesses, AWriterHeldPastTheWaitGivesUpWithSeventyFiveAndWritesNothing) {
    const TempFolder folder;
    const store::FolderLock held(folder.path());
    EXPECT_EQ(ExitCodeOf(Start(folder.path(), {"sites", "add", "web", "http://a.example/"})), 75);
    EXPECT_FALSE(folder.Exists("web.lst"));
}

TEST(CliProcesses, ExitCodesReachTheShell) {
    const TempFolder folder;
    EXPECT_EQ(ExitCodeOf(Start(folder.path(), {"--version"})), 0);
    EXPECT_EQ(ExitCodeOf(Start(folder.path(), {"publish"})), 64);
    EXPECT_EQ(ExitCodeOf(Start(folder.path(), {"show", "Widget", "1.2"})), 66);
    EXPECT_EQ(ExitCodeOf(Start(folder.path() / "missing", {"programs"})), 66);
}

}  // namespace
}  // namespace pregonix::testing
