// channel export, channel check and channel import on the command line: their usage, what they
// refuse before a file changes, and the exit codes a release script tests for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CliTesting.h"
#include "TempFolder.h"
#include "ops/ProgramOperations.h"

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;

// Saves the least a command needs to find a version: the initial field texts with only the name
// and the version filled in.
void SaveWidget(const fs::path& folder) {
    app::FieldTexts texts = app::InitialFieldTexts();
    texts[app::Field::appName] = "Widget";
    texts[app::Field::appVer] = "1.3";
    app::SaveProgram(folder, store::EmptyProgramRecord(), texts);
}

struct Refusal {
    const char* name;
    std::vector<std::string> arguments;  // FILE stands for a file that is no channel's
    int code;
    // A part of the error output, enough to show that the refusal names its cause; the rest of the
    // wording may change freely.
    const char* says;
};

// The codes tell a script what went wrong: 64 for a command put together wrongly, 65 for a file
// that belongs to no channel, 66 for a version or file that isn't there.
const Refusal kRefusals[] = {
    {"UnknownChannel", {"channel", "check", "Widget", "1.3", "itunes"}, 64, "no channel itunes"},
    {"ExportWithoutFolder", {"channel", "export", "Widget", "1.3", "web"}, 64, "-o DIR"},
    {"ExportOfNoVersion", {"channel", "export", "Widget", "9", "web", "-o", "out"}, 66, "9"},
    {"CheckWithoutVersion", {"channel", "check", "Widget"}, 64, "NAME VERSION"},
    {"CheckOfBothKinds", {"channel", "check", "Widget", "1.3", "--file", "FILE"}, 64, "not both"},
    {"CheckOfNoFile", {"channel", "check", "--file", "missing.yaml"}, 66, "missing.yaml"},
    {"CheckOfNoChannelsFile", {"channel", "check", "--file", "FILE"}, 65, "notes.txt"},
    {"ImportOfNothing", {"channel", "import"}, 64, "PATH"},
    {"ImportWithNameAlone", {"channel", "import", "FILE", "--name", "Widget"}, 64, "--version"},
    {"ImportOfNoChannelsFile", {"channel", "import", "FILE", "--dry-run"}, 65, "notes.txt"},
};

class ChannelRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(ChannelRefusals, SayWhyAndChangeNothing) {
    const TempFolder folder;
    SaveWidget(folder.path());
    // The input files lie apart from the program folder, so the snapshot of that folder covers
    // nothing but the program's own data.
    const TempFolder outside;
    std::ofstream(outside.path() / "notes.txt") << "just notes";
    std::vector<std::string> arguments;
    for (const std::string& word : GetParam().arguments) {
        // The placeholders can only be filled in here, since the temporary folder's path isn't
        // known when the table is built. Placing missing.yaml in that folder makes sure it doesn't
        // exist.
        arguments.push_back(word == "FILE"           ? (outside.path() / "notes.txt").string()
                            : word == "missing.yaml" ? (outside.path() / word).string()
                                                     : word);
    }
    const auto before = FolderBytes(folder.path());
    const CliResult result = RunOn(folder.path(), arguments);
    EXPECT_EQ(result.code, GetParam().code) << result.err;
    EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
    EXPECT_EQ(FolderBytes(folder.path()), before);
    // Still just notes.txt: a refused command must not leave a file beside its input either.
    EXPECT_EQ(FolderBytes(outside.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cli, ChannelRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChannelImport, TakesItsOwnVersionOptionNotTheToolsVersion) {
    const TempFolder folder;
    // Were --version taken as a question for the tool's own version, the command would answer on
    // the normal output. Instead it must fail for want of --name, the counterpart of
    // ImportWithNameAlone above, and print nothing there.
    const CliResult result = RunOn(folder.path(), {"channel", "import", "--version", "1.3"});
    EXPECT_EQ(result.code, 64);
    EXPECT_NE(result.err.find("--name"), std::string::npos) << result.err << result.out;
    EXPECT_EQ(result.out, "");
}

}  // namespace
}  // namespace pregonix::testing
