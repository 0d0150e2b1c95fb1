// pregonix-cli as scripts run it: separate processes, many at once, on one folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "ops/ProgramOperations.h"
#include "ops/SiteOperations.h"
#include "store/FolderLock.h"
#include "store/LineFile.h"

namespace pregonix::testing {
namespace {

// Starts pregonix-cli on the folder without waiting for it; what it prints is not looked at.
ChildProcess Start(const std::filesystem::path& folder, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--folder", Utf8Of(folder)});
    ChildOptions options;
    options.output = Output::Discard;
    return ChildProcess(PREGONIX_CLI, arguments, options);
}

// The exit code of a program that ended by itself, -1 for one that did not.
int ExitCodeOf(ChildProcess&& child) {
    const Ending ending = child.Wait();
    return ending.killed || ending.signal != 0 ? -1 : ending.exitCode;
}

void SaveWidget(const std::filesystem::path& folder) {
    app::FieldTexts texts;
    texts[app::Field::appName] = "Widget";
    texts[app::Field::appVer] = "1.2";
    app::SaveProgram(folder, store::EmptyProgramRecord(), texts);
}

TEST(CliProcesses, TwentySiteAddsAtOnceLeaveTwentySites) {
    const TempFolder folder;
    std::vector<ChildProcess> started;
    for (int i = 0; i < 20; ++i) {
        started.push_back(Start(
            folder.path(), {"sites", "add", "web", "http://site" + std::to_string(i) + ".example/",
                            "Site " + std::to_string(i)}));
    }
    for (ChildProcess& child : started) EXPECT_EQ(ExitCodeOf(std::move(child)), 0);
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
    std::vector<ChildProcess> started;
    for (int i = 0; i < 50; ++i) {
        started.push_back(Start(folder.path(), {"record", "Widget", "1.2", "web",
                                                "http://site" + std::to_string(i) + ".example/",
                                                "ok", "--date", "2000-03-01"}));
    }
    for (ChildProcess& child : started) EXPECT_EQ(ExitCodeOf(std::move(child)), 0);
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

// A script that runs the command with standard input closed gets a message and exit 74, not an
// abort, and the notes stay as they were.
TEST(CliProcesses, NotesFromAClosedStandardInputAreRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "a child cannot be started here with its standard input handle closed; the "
                    "in-process test of a failing input covers Windows";
#else
    const TempFolder folder;
    folder.Write("notes.txt", "kept\r\n");
    ChildOptions options;
    options.output = Output::Discard;
    ChildProcess child("/bin/sh",
                       {"-c", "exec \"$0\" --folder \"$1\" notes --set - <&-", PREGONIX_CLI,
                        Utf8Of(folder.path())},
                       options);
    EXPECT_EQ(ExitCodeOf(std::move(child)), 74);
    EXPECT_EQ(folder.Read("notes.txt"), "kept\r\n");
    EXPECT_EQ(folder.Listing(), "notes.txt\n");
#endif
}

// What a script passes reaches the program as it was given, on Windows too, where a child gets
// one command line to split again: spaces, quotes, backslashes before a quote and at the end,
// and letters outside ASCII, in the folder's name as in the texts.
TEST(CliProcesses, ArgumentsArriveAsGiven) {
    const TempFolder top;
    const std::filesystem::path folder = top.path() / PathOfUtf8("My sites \u00E9\u20AC");
    std::filesystem::create_directory(folder);
    struct Case {
        const char* argument;  // UTF-8
        const char* stored;    // Windows-1252
    };
    const Case kCases[] = {
        {"two  words", "two  words"},
        {"say \"hi\"", "say \"hi\""},
        {"\"", "\""},
        {"ends in a backslash\\", "ends in a backslash\\"},
        {"two\\\\ before \\\\\"a quote", "two\\\\ before \\\\\"a quote"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"Caf\u00E9 \u20AC5",
         "Caf\xE9 \x80"
         "5"},
    };
    std::vector<store::SiteRecord> expected;
    for (const Case& c : kCases) {
        const std::string url = "http://site" + std::to_string(expected.size()) + ".example/";
        EXPECT_EQ(ExitCodeOf(Start(folder, {"sites", "add", "web", url, c.argument})), 0)
            << c.argument;
        expected.push_back({url, c.stored});
    }
    EXPECT_EQ(app::ListSites(folder, app::SiteList::Web), expected);
}

}  // namespace
}  // namespace pregonix::testing
