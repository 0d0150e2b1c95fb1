// The folder lock inside one process: a second lock waits and then reports the folder busy, the
// lock file does not outlive its holder, a file left by a crashed holder blocks nobody, and a
// lock file that cannot be made (no folder, something else under its name) is a plain file
// error, never "busy".
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "store/FileError.h"
#include "store/FileIo.h"
#include "store/FolderLock.h"

#ifdef _WIN32
#include "WindowsFileHolds.h"
#else
#include <sys/stat.h>
#endif

namespace pregonix::store {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TempFolder;
#ifdef _WIN32
using testing::ReadOnlyMark;
#endif

// Whether a lock can be had right now, without waiting.
bool Free(const TempFolder& folder) {
    try {
        const FolderLock probe(folder.path(), 0ms);
        return true;
    } catch (const FolderBusy&) {
        return false;
    }
}

TEST(FolderLock, ASecondLockReportsTheFolderBusyUntilTheFirstIsReleased) {
    TempFolder folder;
    std::optional<FolderLock> first(std::in_place, folder.path());
    EXPECT_EQ(folder.Listing(), "pregonix.lock\n");
    try {
        const FolderLock second(folder.path(), 50ms);
        ADD_FAILURE() << "a second lock was granted while the first is held";
    } catch (const FolderBusy& busy) {
        EXPECT_EQ(busy.file(), "pregonix.lock");
        EXPECT_NE(busy.reason().find("nothing was written"), std::string::npos) << busy.reason();
    }
    first.reset();
    EXPECT_EQ(folder.Listing(), "") << "the lock file outlived its holder";
    EXPECT_TRUE(Free(folder));
    EXPECT_EQ(folder.Listing(), "");
}

TEST(FolderLock, AMovedLockIsHeldOnceAndReleasedOnce) {
    TempFolder folder;
    std::optional<FolderLock> moved;
    {
        FolderLock original(folder.path());
        moved.emplace(std::move(original));
    }
    EXPECT_FALSE(Free(folder)) << "the moved-from lock let go of the folder";
    moved.reset();
    EXPECT_TRUE(Free(folder));
    EXPECT_EQ(folder.Listing(), "");
}

TEST(FolderLock, AFileLeftByACrashedHolderBlocksNobody) {
    TempFolder folder;
    folder.Write("pregonix.lock", "");
    EXPECT_TRUE(Free(folder));
    EXPECT_EQ(folder.Listing(), "") << "the leftover is tidied away by the next holder";
}

TEST(FolderLock, AMissingFolderIsAFileErrorNotBusy) {
    TempFolder folder;
    try {
        const FolderLock lock(folder.path() / "gone", 0ms);
        ADD_FAILURE() << "locked a folder that does not exist";
    } catch (const FolderBusy&) {
        ADD_FAILURE() << "a missing folder was reported as busy";
    } catch (const FileError& error) {
        EXPECT_EQ(error.file(), "pregonix.lock");
        EXPECT_FALSE(error.reason().empty());
    }
    EXPECT_FALSE(fs::exists(folder.path() / "gone"));
}

// Threads in one process, each with its own lock, take turns at a read-change-write of one
// file: with the lock not re-entrant across open files, no step overlaps another and no
// increment is lost, through every race of the holder removing the file as it lets go.
TEST(FolderLock, WritersInOneProcessTakeTurns) {
    TempFolder folder;
    folder.Write("count", "0");
    constexpr int kThreads = 6;
    constexpr int kRounds = 40;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> errors{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                try {
                    const FolderLock lock(folder.path(), 20s);
                    if (inside.fetch_add(1) != 0) ++overlaps;
                    const int count = std::stoi(ReadFileBytes(folder.path(), "count"));
                    std::this_thread::yield();
                    ReplaceFile(folder.path(), "count", std::to_string(count + 1),
                                "count." + std::to_string(t));
                    inside.fetch_sub(1);
                } catch (const FileError&) {
                    ++errors;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(errors.load(), 0);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(folder.Read("count"), std::to_string(kThreads * kRounds));
    EXPECT_EQ(folder.Listing(), "count\n");
}

#ifdef _WIN32

// A lock file left read-only (by another user's crashed writer, or marked so by the user)
// still locks, since a lock needs no write access, and stays as it is: it cannot be removed.
TEST(FolderLock, AReadOnlyLockFileStillLocksAndIsLeftAsItWas) {
    TempFolder folder;
    folder.Write("pregonix.lock", "");
    const ReadOnlyMark mark(folder.path() / "pregonix.lock");
    ASSERT_TRUE(mark.set());
    if (!mark.Honoured()) {
        GTEST_SKIP() << "this system opens read-only files for writing (Wine run as root), so "
                        "the attribute keeps nothing out here";
    }
    {
        const FolderLock held(folder.path(), 0ms);
        EXPECT_FALSE(Free(folder)) << "a second lock was granted beside the first";
    }
    EXPECT_TRUE(Free(folder));
    EXPECT_TRUE(mark.stillSet());
    EXPECT_EQ(folder.Listing(), "pregonix.lock\n");
}

#endif

// Anything but a plain file under the lock's name is refused as the data files' helper refuses
// it: it is not busy, nothing is followed or created, and the entry stays as it was.
struct Occupant {
    const char* name;
    void (*make)(const fs::path& lock, const fs::path& elsewhere);
};

void PrintTo(const Occupant& occupant, std::ostream* out) {
    *out << occupant.name;
}

class LockFileOccupied : public ::testing::TestWithParam<Occupant> {};

TEST_P(LockFileOccupied, IsAFileErrorAndLeavesTheEntry) {
    TempFolder folder;
    TempFolder other;
    const fs::path lock = folder.path() / "pregonix.lock";
    GetParam().make(lock, other.path() / "target");
    if (IsSkipped()) return;
    const auto type = fs::symlink_status(lock).type();
    try {
        const FolderLock held(folder.path(), 0ms);
        ADD_FAILURE() << "locked through a " << GetParam().name;
    } catch (const FolderBusy&) {
        ADD_FAILURE() << "a " << GetParam().name << " was reported as busy";
    } catch (const FileError& error) {
        EXPECT_EQ(error.file(), "pregonix.lock");
        EXPECT_EQ(error.reason(), "is not a regular file");
    }
    EXPECT_EQ(fs::symlink_status(lock).type(), type);
    EXPECT_EQ(other.Listing(), "") << "the link was followed";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, LockFileOccupied,
    ::testing::Values(Occupant{"Directory", [](const fs::path& lock,
                                               const fs::path&) { fs::create_directory(lock); }},
                      Occupant{"NamedPipe",
                               [](const fs::path& lock [[maybe_unused]], const fs::path&) {
#ifdef _WIN32
                                   GTEST_SKIP() << "Windows keeps no named pipes among the "
                                                   "files (its pipes live under \\\\.\\pipe\\)";
#else
                                   ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
#endif
                               }},
                      Occupant{"LinkToNothing",
                               [](const fs::path& lock, const fs::path& target) {
#ifdef _WIN32
                                   std::error_code error;
                                   fs::create_symlink(target, lock, error);
                                   if (error) {
                                       GTEST_SKIP() << "this system does not let a test make a "
                                                       "symbolic link (Windows wants a privilege "
                                                       "or developer mode for it, Wine cannot "
                                                       "make one)";
                                   }
#else
                                   fs::create_symlink(target, lock);
#endif
                               }}),
    [](const ::testing::TestParamInfo<Occupant>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pregonix::store
