// File names built from typed or stored text: refused with a reason unless they name a plain
// file inside the data folder that Windows could hold too.
#include <gtest/gtest.h>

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
    {".hst", "empty before its extension"},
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
        EXPECT_NE(reason.find(c.because), std::string::npos) << reason;
    }
}

TEST(FileNames, OrdinaryNamesAreAccepted) {
    for (const std::string name :
         {"Widget_1.2._PI", "Two Words_2.0._PI", "_._PI", "Widget 1.2.hst", "web.lst",
          "company.dat", "notes.txt", "caf\xE9 \xB0\x80\xFF.hst", "CONSOLE.hst", "COM10.hst",
          "a..b", " leading blank", "x!#$%&'()+;=@[]^`{}~.hst"}) {
        EXPECT_EQ(Refusal([&] { CheckFileName(name); }), "") << name;
    }
    EXPECT_EQ(Refusal([] { CheckFileName(std::string(255, 'x')); }), "");
}

TEST(FileNames, ProgramAndHistoryNamesAreChecked) {
    struct Case {
        std::string name, version;
        std::string because;
    };
    const Case programs[] = {
        {"../../etc/x", "1", "path separator"},
        {"a", "1/2", "path separator"},
        {"C:", "1", "may not hold"},
        {"Bad\x01Name", "1", "control character"},
        {"x", "1?", "may not hold"},
        {std::string(250, 'n'), "1", "longer than 255"},
    };
    for (const Case& c : programs) {
        SCOPED_TRACE(Hex(c.name + "|" + c.version));
        const std::string reason = Refusal([&] { ProgramFileName(c.name, c.version); });
        EXPECT_NE(reason.find(c.because), std::string::npos) << reason;
    }
    const Refused histories[] = {
        {"", "empty before its extension"},
        {"   ", "empty before its extension"},
        {"..", "empty before its extension"},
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
    EXPECT_EQ(ProgramFileName(" Widget ", " 1.2 "), "Widget_1.2._PI");
}

TEST(FileNames, NoNameReachesOutsideTheFolder) {
    const TempFolder folder;
    for (const std::string& name : {"../x"s, ".."s, "."s, ""s, "a/b"s, "a\\b"s, "a\0b"s}) {
        SCOPED_TRACE(Hex(name));
        EXPECT_THROW(PathOf(folder.path(), name), FileError);
        EXPECT_THROW(EnsureFileExists(folder.path(), name), FileError);
        EXPECT_THROW(ReplaceFile(folder.path(), "ok", "x", name), FileError);
    }
    EXPECT_EQ(folder.Listing(), "");
    // A Windows-1252 name becomes a UTF-8 name on disk and back.
    EXPECT_EQ(PathOf(folder.path(), "caf\xE9").filename().string(), "caf\xC3\xA9");
}

TEST(ProgramFiles, ListsEveryPiFileInNameOrder) {
    const TempFolder folder;
    for (const char* name :
         {"b_1._PI", "A_2._pi", "c_1._Pi", "notes.txt", "x._PI.bak", "caf\xE9_1._PI", "a_1._PI"}) {
        folder.Write(name, "x");
    }
    std::filesystem::create_directory(folder.path() / "dir._PI");
    {  // a name Windows-1252 cannot spell: no command could open it
        std::ofstream(folder.path() / "\xC4\x80_1._PI") << "x";
    }
    // Letter case ignored, then by bytes: "CAF" sorts before "C_1".
    const std::vector<std::string> expected = {"a_1._PI", "A_2._pi", "b_1._PI", "caf\xE9_1._PI",
                                               "c_1._Pi"};
    EXPECT_EQ(ListProgramFiles(folder.path()), expected);
}

}  // namespace
}  // namespace pregonix::store
