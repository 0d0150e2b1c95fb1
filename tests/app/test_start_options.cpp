// How `pregonix [--desktop] [FOLDER]` decides what to do, on real folders.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "app/StartOptions.h"

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;
using app::StartAction;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder holding one of everything an argument may name.
class StartPlace {
  public:
    StartPlace() {
        fs::create_directory(root() / "data");
        fs::create_directory(root() / "-odd");
        fs::create_directory(root() / "docs");
        fs::create_directories(root() / "blocked");
        WriteFile(root() / "file.txt", "x");
        WriteFile(root() / "blocked" / "Pregonix", "a file where the desktop folder would go");
        fs::create_symlink(root() / "file.txt", root() / "to-file");
        fs::create_directory_symlink(root() / "data", root() / "to-data");
        fs::create_directory(root() / "ro");
        fs::permissions(root() / "ro", fs::perms(0555));
    }
    ~StartPlace() { fs::permissions(root() / "ro", fs::perms(0755)); }
    StartPlace(const StartPlace&) = delete;
    StartPlace& operator=(const StartPlace&) = delete;

    const fs::path& root() const { return folder_.path(); }

  private:
    TempFolder folder_;
};

struct StartCase {
    const char* name;
    std::vector<std::string> arguments;
    StartAction action;
    int exitCode;
    std::string text;                // a part of the printed or refused text
    std::string folder = "";         // OpenWindow: the folder, relative to the start folder
    std::string documents = "docs";  // the documents folder, relative to the start folder
    bool rootCanWrite = false;       // root writes anywhere, so the row means nothing as root
};

// Rows print as their names, in failure messages and test listings.
void PrintTo(const StartCase& row, std::ostream* out) {
    *out << row.name;
}

const StartCase kCases[] = {
    {"NothingOpensTheCurrentFolder", {}, StartAction::OpenWindow, 0, "", "."},
    {"AFolderOpensIt", {"data"}, StartAction::OpenWindow, 0, "", "data"},
    {"ALinkToAFolderOpensIt", {"to-data"}, StartAction::OpenWindow, 0, "", "to-data"},
    {"DashDashLetsAFolderStartWithADash", {"--", "-odd"}, StartAction::OpenWindow, 0, "", "-odd"},
    {"DesktopCreatesItsFolderAmongTheDocuments",
     {"--desktop"},
     StartAction::OpenWindow,
     0,
     "",
     "docs/Pregonix"},
    {"DesktopWithAFolderOpensThatFolder",
     {"--desktop", "data"},
     StartAction::OpenWindow,
     0,
     "",
     "data"},
    {"MissingFolder", {"missing"}, StartAction::Refuse, 66, "There is no folder missing."},
    {"AFileIsNoFolder",
     {"file.txt"},
     StartAction::Refuse,
     66,
     "file.txt is not a folder: Pregonix keeps its files in a folder."},
    {"ALinkToAFileIsNoFolder", {"to-file"}, StartAction::Refuse, 66, "to-file is not a folder"},
    {"ReadOnlyFolder",
     {"ro"},
     StartAction::Refuse,
     77,
     "The folder ro is read-only: Pregonix keeps its files there.",
     "",
     "docs",
     true},
    {"DesktopFolderBlockedByAFile",
     {"--desktop"},
     StartAction::Refuse,
     73,
     "Pregonix could not be created",
     "",
     "blocked"},
    {"EmptyArgument", {""}, StartAction::Refuse, 64, "an empty argument names no folder"},
    {"EmptyArgumentAfterAFolder", {"data", ""}, StartAction::Refuse, 64, "empty argument"},
    {"UnknownOption", {"--bogus"}, StartAction::Refuse, 64, "unknown option --bogus; usage:"},
    {"TwoFolders",
     {"data", "to-data"},
     StartAction::Refuse,
     64,
     "more than one folder given (data, to-data)"},
    {"Help", {"--help"}, StartAction::PrintHelp, 0, "Usage: pregonix [--desktop] [FOLDER]"},
    {"HelpNamesTheDesktopFolder", {"--help"}, StartAction::PrintHelp, 0, "docs/Pregonix"},
    {"HelpBeforeAnyCheck", {"missing", "--help"}, StartAction::PrintHelp, 0, "--desktop"},
    {"Version", {"--version"}, StartAction::PrintVersion, 0, "pregonix 2.1\n"},
};

class StartOptions : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartOptions, Decides) {
    const StartCase& row = GetParam();
    if (row.rootCanWrite && ::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    const StartPlace place;
    const app::StartDecision decision =
        app::DecideStart(row.arguments, {place.root(), place.root() / row.documents});
    EXPECT_EQ(decision.action, row.action);
    EXPECT_EQ(decision.exitCode, row.exitCode);
    EXPECT_NE(decision.text.find(row.text), std::string::npos) << decision.text;
    if (row.action == StartAction::Refuse) {
        EXPECT_EQ(decision.text.find('\n'), std::string::npos) << "one line: " << decision.text;
    }
    if (row.action != StartAction::OpenWindow) return;
    const fs::path expected = place.root() / row.folder;
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_TRUE(fs::equivalent(decision.folder, expected)) << decision.folder;
    EXPECT_TRUE(decision.folder.is_absolute()) << decision.folder;
    // The check for new files leaves none behind.
    EXPECT_TRUE(fs::is_empty(expected) || row.folder == ".") << row.folder;
}

INSTANTIATE_TEST_SUITE_P(Arguments, StartOptions, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(StartOptionsDesktop, ASecondStartKeepsTheFolderAndItsFiles) {
    const TempFolder place;
    const app::StartEnvironment environment{place.path(), place.path() / "Documents"};
    const app::StartDecision first = app::DecideStart({"--desktop"}, environment);
    ASSERT_EQ(first.action, StartAction::OpenWindow) << first.text;
    WriteFile(first.folder / "notes.txt", "kept");
    const app::StartDecision second = app::DecideStart({"--desktop"}, environment);
    ASSERT_EQ(second.action, StartAction::OpenWindow) << second.text;
    EXPECT_EQ(second.folder, first.folder);
    EXPECT_TRUE(fs::exists(second.folder / "notes.txt"));
    EXPECT_EQ(fs::file_size(second.folder / "notes.txt"), 4u);
    EXPECT_EQ(place.Listing(), "Documents\n");
}

}  // namespace
}  // namespace pregonix::testing
