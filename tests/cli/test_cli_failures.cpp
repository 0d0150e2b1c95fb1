// Errors no command checks for itself still end in one message and a documented exit code, and
// the edges of the release file and the program list are met without refusing what is fine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <sstream>
#include <streambuf>

#include "CliTesting.h"
#include "FaultInjection.h"
#include "TempFolder.h"
#include "ops/ProgramOperations.h"

#ifdef _WIN32
#include "WindowsFileHolds.h"
#endif

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = 1024 * 1024;

class CliFailures : public ::testing::Test {
  protected:
    CliFailures() {
        app::FieldTexts texts;
        texts[app::Field::appName] = "Widget";
        texts[app::Field::appVer] = "1.2";
        app::SaveProgram(folder.path(), store::EmptyProgramRecord(), texts);
        // Every file a reading command here reads, so that the folder's bytes before and after
        // compare whole.
        for (const char* file : {"company.dat", "notes.txt"}) folder.Write(file, "");
    }
    CliResult Run(std::vector<std::string> arguments, const std::string& input = "") {
        return RunOn(folder.path(), std::move(arguments), input);
    }
    // Refused with `code`, one message on standard error saying `says`, and nothing written.
    void ExpectRefused(std::vector<std::string> arguments, int code, const std::string& says) {
        SCOPED_TRACE(arguments.front());
        const auto before = FolderBytes(folder.path());
        const CliResult result = Run(std::move(arguments));
        EXPECT_EQ(result.code, code) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(says), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(FolderBytes(folder.path()), before);
    }
    fs::path Sparse(const std::string& name, std::uint64_t length) {
        const fs::path path = outside.path() / fs::path(std::u8string(name.begin(), name.end()));
        std::ofstream(path, std::ios::binary).put('z');
        fs::resize_file(path, length);
        return path;
    }
    std::string Shown(const std::string& key) {
        const CliResult shown = Run({"show", "Widget", "1.2", "--field", key});
        EXPECT_EQ(shown.code, 0) << shown.err;
        return shown.out;
    }
    TempFolder folder;
    TempFolder outside;
};

TEST_F(CliFailures, ADamagedKeptPadDocumentIsNamedWithExitCode65) {
    folder.Write("Widget_1.2.pad.xml", "<XML_DIZ_INFO><Program_Info>");
    ExpectRefused({"pad", "export", "Widget", "1.2"}, 65,
                  "pregonix-cli: Widget_1.2.pad.xml: not XML");
    ExpectRefused({"pad", "check", "Widget", "1.2"}, 65,
                  "pregonix-cli: Widget_1.2.pad.xml: not XML");
    // A new version takes the document along as it is, for its own export to report.
    EXPECT_EQ(Run({"new-version", "Widget", "1.2", "1.3"}).code, 0);
    EXPECT_EQ(folder.Read("Widget_1.3.pad.xml"), "<XML_DIZ_INFO><Program_Info>");
}

TEST_F(CliFailures, ANulInCompanyDatIsNamedWithExitCode65) {
    folder.Write("company.dat", std::string("Acme\0Soft\r\n", 11));
    ExpectRefused({"pad", "export", "Widget", "1.2"}, 65,
                  "pregonix-cli: company.dat: Name holds a NUL character");
    // The check reports what it finds instead: the NUL is one of its errors.
    const CliResult checked = Run({"pad", "check", "Widget", "1.2"});
    EXPECT_EQ(checked.code, 1) << checked.err;
    EXPECT_NE(checked.out.find("company name\tholds the control character U+0000"),
              std::string::npos)
        << checked.out;
}

TEST_F(CliFailures, MemoryRunningOutIsAnInternalErrorWithExitCode70) {
    const ScopedOutOfMemory outOfMemory;
    ExpectRefused({"set", "Widget", "1.2", "cost=5"}, 70,
                  "pregonix-cli: internal error: out of memory");
}

// Standard input whose reading fails, as a closed descriptor's does.
class FailingInput : public std::streambuf {
  protected:
    int_type underflow() override { throw std::ios_base::failure("reading failed"); }
};

TEST_F(CliFailures, StandardInputThatCannotBeReadIsAFileFaultWithExitCode74) {
    folder.Write("notes.txt", "kept\r\n");
    const auto before = FolderBytes(folder.path());
    FailingInput failing;
    std::istream in(&failing);
    std::ostringstream out;
    std::ostringstream err;
    const int code = cli::RunCli(
        {"pregonix-cli", "--folder", folder.path().string(), "notes", "--set", "-"}, in, out, err);
    EXPECT_EQ(code, 74) << err.str();
    EXPECT_TRUE(err.str().starts_with("pregonix-cli: ")) << err.str();
    EXPECT_EQ(FolderBytes(folder.path()), before);
}

TEST_F(CliFailures, ReleaseFilesOf100MegabytesAndMoreAreTakenWithFewerDecimals) {
    const CliResult hundred = Run({"sizes", "Widget", "1.2", Sparse("w.zip", 100 * kMiB).string()});
    EXPECT_EQ(hundred.code, 0) << hundred.err;
    EXPECT_EQ(hundred.err, "");
    EXPECT_EQ(Shown("mb"), "100.0\n");
    EXPECT_EQ(Shown("kb"), "102400\n");

    // Over 976 MB the kilobytes no longer fit their six characters: said, not refused.
    const CliResult large =
        Run({"sizes", "Widget", "1.2", Sparse("big.iso", 2048 * kMiB).string()});
    EXPECT_EQ(large.code, 0) << large.err;
    EXPECT_EQ(large.err,
              "pregonix-cli: kb is left empty: 2097152 is longer than its 6 characters\n");
    EXPECT_EQ(Shown("bytes"), "2147483648\n");
    EXPECT_EQ(Shown("kb"), "\n");
    EXPECT_EQ(Shown("mb"), "2048\n");
    EXPECT_EQ(Shown("file"), "big.iso\n");
    EXPECT_NE(Run({"sizes", "--help"}).out.find("one from 100 MB on"), std::string::npos);
}

TEST_F(CliFailures, AReleaseFileNameWindows1252CannotHoldIsRefusedReadably) {
    const fs::path release = Sparse("setup-\xCE\xA9.exe", 10);
    ExpectRefused({"sizes", "Widget", "1.2", release.string()}, 65,
                  "setup-?.exe: its name holds the character U+03A9");
    // No Windows-1252 reading of UTF-8 bytes ("Î©") in the message.
    EXPECT_EQ(Run({"sizes", "Widget", "1.2", release.string()}).err.find("\xC3\x8E"),
              std::string::npos);
}

TEST_F(CliFailures, AnEmptyDateIsRefusedNotTakenAsToday) {
    folder.Write("web.lst", "");
    ExpectRefused({"record", "Widget", "1.2", "web", "http://a.example/", "ok", "--date", ""}, 65,
                  "--date: \"\" is not a date");
}

TEST_F(CliFailures, AnUnreadableProgramFileIsNamedAndTheOthersAreListed) {
    app::FieldTexts texts;
    texts[app::Field::appName] = "Gadget";
    texts[app::Field::appVer] = "2.0";
    app::SaveProgram(folder.path(), store::EmptyProgramRecord(), texts);
#ifdef _WIN32
    const HeldOpen held(folder.path() / "Gadget_2.0._PI");
    ASSERT_TRUE(held.valid());
#else
    // Unreadable whoever runs the test, root included: reading a process's memory at address 0
    // fails.
    fs::remove(folder.path() / "Gadget_2.0._PI");
    fs::create_symlink("/proc/self/mem", folder.path() / "Gadget_2.0._PI");
#endif
    const CliResult listed = Run({"programs"});
    EXPECT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(listed.out, "Widget\t1.2\tactive\tWidget_1.2._PI\n");
    EXPECT_TRUE(listed.err.starts_with("pregonix-cli: Gadget_2.0._PI: ")) << listed.err;
    EXPECT_TRUE(listed.err.ends_with(" (not listed)\n")) << listed.err;
}

}  // namespace
}  // namespace pregonix::testing
