// What only Windows does to the file helper: names go to the wide API as UTF-16, some names
// mean a device or a stream there, another program's brief hold on a file is waited out, and a
// read-only file cannot be replaced.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "WindowsFileHolds.h"
#include "store/FileError.h"
#include "store/FileIo.h"
#include "store/ProgramFiles.h"

namespace pregonix::store {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(WindowsFiles, NamesReachTheSystemAsUnicodeAndComeBackAsWindows1252) {
    TempFolder folder;
    // "Café €_1.0._PI" in Windows-1252: é is 0xE9, € is 0x80 (U+20AC, outside Latin-1).
    const std::string name = "Caf\xE9 \x80_1.0._PI";
    ReplaceFile(folder.path(), name, "bytes");
    EXPECT_TRUE(fs::exists(folder.path() / L"Caf\u00E9 \u20AC_1.0._PI"));
    EXPECT_EQ(ReadFileBytes(folder.path(), name), "bytes");
    AppendToFile(folder.path(), name, "+more");
    EXPECT_EQ(FileLength(folder.path(), name), 10u);
    EXPECT_EQ(FindProgramFiles(folder.path()), std::vector<std::string>{name});
}

// A device name would open the device, "a:b" a hidden stream of the file "a", and a trailing
// blank or full stop is cut off by the system, so that two names meant one file.
TEST(WindowsFiles, NamesWithAnotherMeaningOnWindowsAreRefusedAndNothingIsMade) {
    TempFolder folder;
    for (const char* name : {"CON", "nul.txt", "COM1", "lpt9.hst", "AUX ._PI", "Widget_1.2.",
                             "Widget_1.2 ", "notes.txt:hidden"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ReplaceFile(folder.path(), name, "x"), FileError);
        EXPECT_THROW(AppendToFile(folder.path(), name, "x"), FileError);
        EXPECT_THROW(ReadFileBytes(folder.path(), name), FileError);
    }
    EXPECT_EQ(folder.Listing(), "");
}

// Holds the file open without sharing (as a scanner or an editor may) until `hold` has passed.
void HoldBriefly(const fs::path& path, std::chrono::milliseconds hold, std::atomic<bool>& held) {
    const testing::HeldOpen file(path);
    held = file.valid();
    std::this_thread::sleep_for(hold);
}

TEST(WindowsFiles, AShortHoldByAnotherProgramIsWaitedOut) {
    using namespace std::chrono_literals;
    TempFolder folder;
    folder.Write("web.lst", "old");
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "replace" : "append");
        std::atomic<bool> held{false};
        std::thread holder(HoldBriefly, folder.path() / "web.lst", 150ms, std::ref(held));
        while (!held) std::this_thread::sleep_for(1ms);
        if (replace) {
            EXPECT_NO_THROW(ReplaceFile(folder.path(), "web.lst", "new"));
        } else {
            EXPECT_NO_THROW(AppendToFile(folder.path(), "web.lst", "+"));
        }
        holder.join();
    }
    EXPECT_EQ(folder.Read("web.lst"), "new+");
    EXPECT_EQ(folder.Listing(), "web.lst\n");
}

// A save replaces the contents, not what the user set on the file.
TEST(WindowsFiles, AReplacedFileKeepsItsAttributes) {
    TempFolder folder;
    folder.Write("notes.txt", "old");
    const fs::path path = folder.path() / "notes.txt";
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ReplaceFile(folder.path(), "notes.txt", "new");
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(folder.Read("notes.txt"), "new");
    EXPECT_EQ(folder.Listing(), "notes.txt\n");
}

TEST(WindowsFiles, AReadOnlyFileIsRefusedAndKept) {
    TempFolder folder;
    folder.Write("company.dat", "old");
    const testing::ReadOnlyMark mark(folder.path() / "company.dat");
    ASSERT_TRUE(mark.set());
    try {
        ReplaceFile(folder.path(), "company.dat", "new");
        ADD_FAILURE() << "a read-only file was replaced";
    } catch (const FileError& error) {
        EXPECT_EQ(error.file(), "company.dat");
        EXPECT_EQ(error.reason(), "is read-only");
    }
    EXPECT_THROW(AppendToFile(folder.path(), "company.dat", "+"), FileError);
    EXPECT_EQ(folder.Read("company.dat"), "old");
    EXPECT_EQ(folder.Listing(), "company.dat\n");
}

}  // namespace
}  // namespace pregonix::store
