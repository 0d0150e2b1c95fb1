// The command line's reading commands change nothing: on a fresh folder, where they used to
// leave empty site lists, notes and histories behind (one even under a name no version uses), and
// on a folder whose files may not be written, where they used to fail. Each succeeds, prints the
// same either way, and leaves the folder byte for byte as it was.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTesting.h"
#include "ReadOnlyView.h"
#include "TempFolder.h"

namespace pregonix::testing {
namespace {

struct Read {
    const char* name;
    std::vector<std::string> arguments;
    int code = 0;  // pad check exits 1 when it finds an error
};

std::vector<Read> Reads() {
    return {
        {"programs", {"programs", "--all"}},
        {"show", {"show", "Widget", "1.2"}},
        {"show --field", {"show", "Widget", "1.2", "--field", "cost"}},
        {"sites list web", {"sites", "list", "web"}},
        {"sites list mail --json", {"--json", "sites", "list", "mail"}},
        {"pending", {"pending", "Widget", "1.2", "web"}},
        {"past", {"past", "Widget", "1.2", "http://a.example/form"}},
        {"history", {"history", "Widget", "1.2"}},
        {"history --json", {"--json", "history", "Widget", "1.2"}},
        {"announce", {"announce", "Widget", "1.2", "own"}},
        {"notes", {"notes"}},
        {"company", {"company"}},
        {"pad export", {"pad", "export", "Widget", "1.2"}},
        {"pad check", {"pad", "check", "Widget", "1.2"}, 1},
    };
}

// Two versions, one of a program whose name contains the other's (the past-submission check
// looks at both), and nothing else: no lists, no histories, no notes, no company.dat.
void WriteFresh(const std::filesystem::path& folder) {
    ASSERT_EQ(RunOn(folder, {"set", "Widget", "1.2", "cost=19.95", "--create"}).code, 0);
    ASSERT_EQ(RunOn(folder, {"set", "SuperWidget", "3.0", "--create"}).code, 0);
}

// The same after some use: lists, histories, notes, company.dat.
void WriteUsed(const std::filesystem::path& folder) {
    WriteFresh(folder);
    for (const std::vector<std::string>& change : std::vector<std::vector<std::string>>{
             {"sites", "add", "web", "http://a.example/form", "Ay"},
             {"sites", "add", "mail", "news@list.example", "News"},
             {"record", "Widget", "1.2", "web", "http://a.example/form", "ok", "--date",
              "2026-01-02"},
             {"record", "SuperWidget", "3.0", "web", "http://a.example/form", "ok", "--date",
              "2026-01-03"},
             {"company", "name=Acme"},
         }) {
        ASSERT_EQ(RunOn(folder, change).code, 0);
    }
    ASSERT_EQ(RunOn(folder, {"notes", "--set", "-"}, "some notes\n").code, 0);
}

class CliReads : public ::testing::TestWithParam<Read> {};

TEST_P(CliReads, LeaveAFreshFolderAsItIs) {
    const TempFolder folder;
    WriteFresh(folder.path());
    const auto before = FolderContents(folder.path());
    const CliResult result = RunOn(folder.path(), GetParam().arguments);
    EXPECT_EQ(result.code, GetParam().code) << result.err;
    EXPECT_EQ(FolderContents(folder.path()), before);
}

TEST_P(CliReads, WorkWhereNothingMayBeWrittenAndChangeNothing) {
    for (const auto write : {WriteFresh, WriteUsed}) {
        const TempFolder folder;
        write(folder.path());
        const auto before = FolderContents(folder.path());
        // What the command prints where it may write, from a copy of the folder.
        const TempFolder copy;
        write(copy.path());
        const CliResult writable = RunOn(copy.path(), GetParam().arguments);
        ASSERT_EQ(writable.code, GetParam().code) << writable.err;

        const ReadOnlyView view(folder.path());
        if (view.path().empty()) GTEST_SKIP() << view.why();
        const CliResult result = RunOn(view.path(), GetParam().arguments);
        EXPECT_EQ(result.code, GetParam().code) << result.err;
        EXPECT_EQ(result.out, writable.out);
        EXPECT_EQ(FolderContents(folder.path()), before);
    }
}

std::string NameOf(const ::testing::TestParamInfo<Read>& info) {
    return TestNameOf(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(EveryReadingCommand, CliReads, ::testing::ValuesIn(Reads()), NameOf);

}  // namespace
}  // namespace pregonix::testing
