// File names built from typed or stored text: refused with a reason unless they name a plain
// file inside the data folder that Windows could hold too.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "store/FileError.h"
#include "store/FileIo.h"
#include "store/FileNames.h"
#include "store/ProgramFiles.h"

namespace pregonix::store {
namespace {

using testing::Hex;
using testing::TempFolder;
using namespace std::string_literals;

// The reason a name is refused, or "" when it is accepted.
template <typename Build>
std::string Refusal(Build build) {
    // Only FileError counts as a refusal. Another exception type leaves this helper and fails the
    // test that called it. An empty reason is flagged here because the returned "" would otherwise
    // read as acceptance.
    try {
        build();
        return "";
    } catch (const FileError& error) {
        EXPECT_FALSE(error.reason().empty());
        return error.reason();
    }
}

struct Refused {
    std::string name;
    std::string because;  // a part of the reason
};

// Some rows also fix which reason wins: "COM1 " must be refused for its trailing blank and not as
// a device, and ".." as no valid name and not for its full stop. "aux .dat" shows that a blank
// before the extension does not hide a device name. The split literals keep the b from being read
// as another hex digit of the escape, and the s suffix keeps the text after the NUL. At 256
// characters a name is one over the limit.
const Refused kHostile[] = {
    {"../x", "path separator"},
    {"..", "not a valid file name"},
    {".", "not a valid file name"},
    {"", "empty"},
    {"a/b", "path separator"},
    {"a\\b", "path separator"},
    {"C:x", "may not hold"},
    {"a:b", "may not hold"},
    {"a<b", "may not hold"},
    {"a>b", "may not hold"},
    {"a\"b", "may not hold"},
    {"a|b", "may not hold"},
    {"a?b", "may not hold"},
    {"a*b", "may not hold"},
    {"CON", "device"},
    {"con.txt", "device"},
    {"COM1 ", "blank"},
    {"com1.hst", "device"},
    {"LPT9._PI", "device"},
    {"Nul", "device"},
    {"aux .dat", "device"},
    {"PRN", "device"},
    {"x.", "full stop"},
    {"x ", "blank"},
    {"a\tb", "control character"},
    {"a\nb", "control character"},
    {"a\rb", "control character"},
    {"a\x1F"
     "b",
     "control character"},
    {"a\x7F"
     "b",
     "control character"},
    {"a\0b"s, "control character"},
    {std::string(256, 'x'), "longer than 255"},
    {std::string(300, 'x'), "longer than 255"},
};

TEST(FileNames, HostileNamesAreRefusedWithAReason) {
    for (const Refused& c : kHostile) {
        SCOPED_TRACE(Hex(c.name));
        const std::string reason = Refusal([&] { CheckFileName(c.name); });
        // An accepted name gives "", in which no expected part can be found, so wrongly accepting
        // a name fails here too.
        EXPECT_NE(reason.find(c.because), std::string::npos) << reason;
    }
}

TEST(FileNames, OrdinaryNamesAreAccepted) {
    // Near misses of the refused names: CONSOLE and COM10 merely begin like devices, full stops
    // and blanks are harmless when not at the end, and bytes from 0x80 up are not control
    // characters.
    for (const std::string name :
         {"Widget_1.2._PI", "Two Words_2.0._PI", "_._PI", "Widget 1.2.hst", "web.lst",
          "company.dat", "notes.txt", "caf\xE9 \xB0\x80\xFF.hst", "CONSOLE.hst", "COM10.hst",
          "a..b", " leading blank", "x!#$%&'()+;=@[]^`{}~.hst", ".NET Helper_1.0._PI",
          ".NET Helper 1.0.hst", ".hst", "..._PI"}) {
        EXPECT_EQ(Refusal([&] { CheckFileName(name); }), "") << name;
    }
    // The longest name allowed; kHostile holds the one that is a character longer.
    EXPECT_EQ(Refusal([] { CheckFileName(std::string(255, 'x')); }), "");
}

TEST(FileNames, ProgramAndHistoryNamesAreChecked) {
    struct Case {
        std::string name, version;
        std::string because;
    };
    // The length limit applies to the finished name: 250 letters, "_", "1" and "._PI" make 256.
    // Empty parts need a check of their own, because two of them would build "_._PI", which
    // CheckFileName accepts. With both parts empty, the name is reported first.
    const Case programs[] = {
        {"../../etc/x", "1", "path separator"},
        {"a", "1/2", "path separator"},
        {"C:", "1", "may not hold"},
        {"Bad\x01Name", "1", "control character"},
        {"x", "1?", "may not hold"},
        {std::string(250, 'n'), "1", "longer than 255"},
        {"", "1.1", "program name is empty"},
        {"   ", "1.1", "program name is empty"},
        {"Widget", "", "version is empty"},
        {"Widget", "  ", "version is empty"},
        {"", "", "program name is empty"},
    };
    for (const Case& c : programs) {
        SCOPED_TRACE(Hex(c.name + "|" + c.version));
        const std::string reason = Refusal([&] { ProgramFileName(c.name, c.version); });
        EXPECT_NE(reason.find(c.because), std::string::npos) << reason;
    }
    // Emptiness has to be found before the extension is added, since ".hst" alone passes
    // CheckFileName. "  nul  " is a device once its outer blanks are gone.
    const Refused histories[] = {
        {"", "no program is named"},
        {"   ", "no program is named"},
        {"../Widget 1", "path separator"},
        {"CON", "device"},
        {"  nul  ", "device"},
        {"W\\1", "path separator"},
        {"W:1", "may not hold"},
    };
    for (const Refused& c : histories) {
        SCOPED_TRACE(Hex(c.name));
        const std::string reason = Refusal([&] { HistoryFileName(c.name); });
        EXPECT_NE(reason.find(c.because), std::string::npos) << reason;
    }
    EXPECT_EQ(HistoryFileName("  Widget 1.2  "), "Widget 1.2.hst");
    // Each part is trimmed before the two are joined, so no blanks end up beside the underscore.
    EXPECT_EQ(ProgramFileName(" Widget ", " 1.2 "), "Widget_1.2._PI");
    // A name may begin with a full stop; only "." and ".." themselves name no file.
    EXPECT_EQ(ProgramFileName(".NET Helper", "1.0"), ".NET Helper_1.0._PI");
    EXPECT_EQ(HistoryFileName(".NET Helper 1.0"), ".NET Helper 1.0.hst");
}

TEST(FileNames, NoNameReachesOutsideTheFolder) {
    const TempFolder folder;
    for (const std::string& name : {"../x"s, ".."s, "."s, ""s, "a/b"s, "a\\b"s, "a\0b"s}) {
        SCOPED_TRACE(Hex(name));
        // Every one of these calls has to refuse the name itself, as none can rely on the caller
        // having run CheckFileName.
        EXPECT_THROW(PathOf(folder.path(), name), FileError);
        EXPECT_THROW(EnsureFileExists(folder.path(), name), FileError);
        EXPECT_THROW(ReplaceFile(folder.path(), name, "x"), FileError);
        EXPECT_THROW(AppendToFile(folder.path(), name, "x"), FileError);
    }
    // A temporary copy's name begins with the stem it is given, which cannot lead out either.
    for (const std::string& stem : {"../x"s, "a/b"s, "a\\b"s, "a\0b"s}) {
        SCOPED_TRACE(Hex(stem));
        // The target "ok" is a valid name, so only the stem can cause the refusal.
        EXPECT_THROW(ReplaceFile(folder.path(), "ok", "x", stem), FileError);
    }
    // The refusals must come before any file is made: not even a temporary copy is left in the
    // folder.
    EXPECT_EQ(folder.Listing(), "");
    // A Windows-1252 name becomes a UTF-8 name on disk and back.
    EXPECT_EQ(PathOf(folder.path(), "caf\xE9").filename().string(), "caf\xC3\xA9");
}

TEST(ProgramFiles, FindsEveryPiFileWhoseNameCanBeSpelled) {
    const TempFolder folder;
    for (const char* name :
         {"b_1._PI", "A_2._pi", "c_1._Pi", "notes.txt", "x._PI.bak", "caf\xE9_1._PI", "a_1._PI"}) {
        folder.Write(name, "x");
    }
    // A directory is left out even though its name ends in the right extension.
    std::filesystem::create_directory(folder.path() / "dir._PI");
    {  // a name Windows-1252 cannot spell: no command could open it
        std::ofstream(folder.path() / "\xC4\x80_1._PI") << "x";
    }
    // In the system's order, which the window does not show as it is.
    std::vector<std::string> found = FindProgramFiles(folder.path());
    // Sorting is by character value, so the capital in "A_2._pi" puts it first and "c_1" precedes
    // "caf" because "_" sorts before "a". The expected list has to be written in that same order.
    std::sort(found.begin(), found.end());
    const std::vector<std::string> expected = {"A_2._pi", "a_1._PI", "b_1._PI", "c_1._Pi",
                                               "caf\xE9_1._PI"};
    EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace pregonix::store
