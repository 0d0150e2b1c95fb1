// The window program started as a process: what it prints and returns before any window opens.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"

extern char** environ;

namespace pregonix::testing {
namespace {

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs pregonix with the arguments, in `folder`, with this process's environment less the
// variables named in `drop` and plus those in `add` ("NAME=value").
Outcome Start(const std::filesystem::path& folder, std::vector<std::string> arguments,
              const std::vector<std::string>& drop, const std::vector<std::string>& add = {}) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string line(*entry);
        bool dropped = false;
        for (const std::string& name : drop) dropped |= line.rfind(name + "=", 0) == 0;
        if (!dropped) environment.push_back(line);
    }
    environment.insert(environment.end(), add.begin(), add.end());
    arguments.insert(arguments.begin(), PREGONIX_WINDOW);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& line : environment) envp.push_back(line.data());
    envp.push_back(nullptr);

    const std::filesystem::path out = folder / "out.txt";
    const std::filesystem::path err = folder / "err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int failed =
        posix_spawn(&pid, PREGONIX_WINDOW, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome run;
    if (failed != 0) {
        ADD_FAILURE() << PREGONIX_WINDOW << ": " << std::strerror(failed);
        return run;
    }
    // A program that waits (on a box nobody can click) is stopped and fails the test, rather
    // than hanging it.
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; (ended = waitpid(pid, &status, WNOHANG)) == 0 && waited < 2000; ++waited) {
        usleep(10'000);
    }
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "pregonix did not end within 20 s";
    } else if (ended == pid && WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    run.out = ReadWhole(out);
    run.err = ReadWhole(err);
    return run;
}

// No display at all: a box could not be shown, and no test may wait on one.
const std::vector<std::string> kNoDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

TEST(StartProcess, HelpAndVersionPrintWithoutStartingQt) {
    const TempFolder folder;
    // A platform that does not exist: had Qt been started, it would abort.
    const std::vector<std::string> brokenQt = {"QT_QPA_PLATFORM=no-such-platform"};
    const Outcome help = Start(folder.path(), {"--help"}, kNoDisplay, brokenQt);
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_EQ(help.out.rfind("Usage: pregonix [--desktop] [FOLDER]\n", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("Pregonix, created on first use"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    const Outcome version = Start(folder.path(), {"--version"}, kNoDisplay, brokenQt);
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_EQ(version.out, "pregonix 2.1\n");
    EXPECT_EQ(version.err, "");
}

TEST(StartProcess, UnknownOptionIsAUsageError) {
    const TempFolder folder;
    const Outcome run = Start(folder.path(), {"--bogus"}, kNoDisplay);
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.err,
              "pregonix: unknown option --bogus; usage: pregonix [--desktop] [FOLDER] (pregonix "
              "--help says more)\n");
    EXPECT_EQ(run.out, "");
}

TEST(StartProcess, MissingFolderIsRefused) {
    const TempFolder folder;
    const std::string missing = (folder.path() / "missing").string();
    const Outcome run = Start(folder.path(), {missing}, kNoDisplay);
    EXPECT_EQ(run.exitCode, 66);
    EXPECT_EQ(run.err, "pregonix: There is no folder " + missing + ".\n");
    EXPECT_FALSE(std::filesystem::exists(missing));
    // On a platform that shows nothing, no box waits for a click.
    const Outcome offscreen =
        Start(folder.path(), {missing}, kNoDisplay, {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(offscreen.exitCode, 66);
    EXPECT_EQ(offscreen.err, run.err);
}

TEST(StartProcess, NoDisplaySaysSoInsteadOfAborting) {
    const TempFolder folder;
    std::filesystem::create_directory(folder.path() / "data");
    const Outcome run = Start(folder.path(), {(folder.path() / "data").string()}, kNoDisplay);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err,
              "pregonix: no display to open the window on (DISPLAY is not set); pregonix-cli "
              "works without one\n");
}

}  // namespace
}  // namespace pregonix::testing
