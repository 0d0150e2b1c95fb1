// The one file helper against what a data folder may hold besides plain files: directories,
// named pipes, huge files, symbolic links and, on Windows, files another program holds open.
// Each is refused with a message, nothing hangs, and no stored file changes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "ReadOnlyView.h"
#include "StoreTesting.h"
#include "TempFolder.h"
#include "store/FaultSeam.h"
#include "store/FileError.h"
#include "store/FileIo.h"
#include "store/History.h"
#include "store/LineFile.h"
#include "store/ProgramRecord.h"
#include "store/SiteList.h"

#ifdef _WIN32
#include "WindowsFileHolds.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pregonix::store {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
#ifdef _WIN32
using testing::HeldOpen;
#endif

struct Operation {
    const char* what;
    std::function<void(const Folder&)> run;
};

// Every operation that touches "web.lst" or "W 1.hst" by itself.
std::vector<Operation> OperationsOnTheFile() {
    return {
        {"FileLength", [](const Folder& f) { FileLength(f, "web.lst"); }},
        {"ReadFileBytes", [](const Folder& f) { ReadFileBytes(f, "web.lst"); }},
        {"ReadFilePrefix", [](const Folder& f) { ReadFilePrefix(f, "web.lst", 10); }},
        {"ReadFileTail", [](const Folder& f) { ReadFileTail(f, "web.lst", 2); }},
        {"ReadAll", [](const Folder& f) { ReadAll(f, "web.lst"); }},
        {"EnsureFileExists", [](const Folder& f) { EnsureFileExists(f, "web.lst"); }},
        {"AppendToFile", [](const Folder& f) { AppendToFile(f, "web.lst", "x"); }},
        {"ReplaceFile", [](const Folder& f) { ReplaceFile(f, "web.lst", "x"); }},
        {"ReadSites", [](const Folder& f) { ReadSites(f, "web"); }},
        {"AddSite",
         [](const Folder& f) {
             AddSite(f, "web", {"a", "b"});
         }},
        {"ReplaceSite",
         [](const Folder& f) {
             ReplaceSite(f, "web", "a", {"a", "b"});
         }},
        {"DeleteSite", [](const Folder& f) { DeleteSite(f, "web", "a"); }},
        {"ReadProgramFile", [](const Folder& f) { ReadProgramFile(f, "web.lst"); }},
    };
}

std::string ReasonOf(const Operation& op, const Folder& folder) {
    try {
        op.run(folder);
    } catch (const FileError& error) {
        EXPECT_FALSE(error.file().empty());
        EXPECT_EQ(std::string(error.what()), error.file() + ": " + error.reason());
        return error.reason();
    }
    return "";
}

TEST(FileIo, ADirectoryWhereTheFileShouldBeIsRefused) {
    const TempFolder folder;
    fs::create_directory(folder.path() / "web.lst");
    for (const Operation& op : OperationsOnTheFile()) {
        EXPECT_NE(ReasonOf(op, folder.path()), "") << op.what;
        ASSERT_TRUE(fs::is_directory(folder.path() / "web.lst")) << op.what;
    }
    EXPECT_EQ(folder.Listing(), "web.lst\n");

    fs::create_directory(folder.path() / "W 1.hst");
    EXPECT_THROW(ReadHistoryFields(folder.path(), "W 1.hst"), FileError);
    EXPECT_THROW(AppendHistoryLine(folder.path(), "W 1.hst", "OK W 03/01/00: x "), FileError);
    EXPECT_TRUE(fs::is_empty(folder.path() / "W 1.hst"));
}

TEST(FileIo, AFileTooLargeToReadIsRefusedWithAMessage) {
    const TempFolder folder;
    folder.Write("web.lst", "");
    fs::resize_file(folder.path() / "web.lst", kMaxReadableBytes + 1);  // sparse: no disk used
    try {
        ReadFileBytes(folder.path(), "web.lst");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.file(), "web.lst");
        EXPECT_NE(error.reason().find("too large"), std::string::npos) << error.reason();
    }
    EXPECT_THROW(ReadSites(folder.path(), "web"), FileError);
    EXPECT_THROW(DeleteSite(folder.path(), "web", "a"), FileError);
    EXPECT_EQ(FileLength(folder.path(), "web.lst"), kMaxReadableBytes + 1);
    EXPECT_EQ(folder.Listing(), "web.lst\n");

    fs::rename(folder.path() / "web.lst", folder.path() / "W 1.hst");
    EXPECT_THROW(ReadHistoryFields(folder.path(), "W 1.hst"), FileError);
    // Loading a program reads record 1 only, whatever follows it.
    const LoadedProgram loaded = ReadProgramFile(folder.path(), "W 1.hst");
    EXPECT_EQ(loaded.length, kMaxReadableBytes + 1);
    EXPECT_EQ(loaded.record.name, std::string(50, '\0'));
}

TEST(FileIo, AMissingFileIsAnErrorInWords) {
    const TempFolder folder;
    try {
        ReadFileBytes(folder.path(), "gone.txt");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.file(), "gone.txt");
        EXPECT_EQ(error.reason(), std::strerror(ENOENT));
    }
    EXPECT_FALSE(folder.Exists("gone.txt"));
}

#ifdef _WIN32

bool SaysInUse(const std::string& reason) {
    return reason.find("use") != std::string::npos || reason.find("open") != std::string::npos;
}

TEST(FileIo, AFileHeldOpenByAnotherProgramIsReportedAsSuchAndKept) {
    const TempFolder folder;
    const std::string sites = testing::Padded("a", 100) + testing::Padded("A", 100);
    folder.Write("web.lst", sites);
    {
        const HeldOpen held(folder.path() / "web.lst");
        ASSERT_TRUE(held.valid());
        for (const Operation& op : OperationsOnTheFile()) {
            const std::string reason = ReasonOf(op, folder.path());
            // The file is there, so making sure it exists opens nothing and cannot be held up.
            if (std::string_view(op.what) == "EnsureFileExists") {
                EXPECT_EQ(reason, "");
                continue;
            }
            EXPECT_TRUE(SaysInUse(reason)) << op.what << ": " << reason;
        }
    }
    EXPECT_EQ(folder.Read("web.lst"), sites);
    EXPECT_EQ(folder.Listing(), "web.lst\n") << "no temporary file left";
}

TEST(FileIo, AnOldTemporaryFileHeldOpenByAnotherProgramIsLeftAlone) {
    const TempFolder folder;
    folder.Write("notes.txt", "old\r\n");
    folder.Write("notes.txt.tmp", "left by an earlier run");
    {
        const HeldOpen held(folder.path() / "notes.txt.tmp");
        ASSERT_TRUE(held.valid());
        ReplaceFile(folder.path(), "notes.txt", "new\r\n");
    }
    EXPECT_EQ(folder.Read("notes.txt"), "new\r\n");
    EXPECT_EQ(folder.Read("notes.txt.tmp"), "left by an earlier run");
    EXPECT_EQ(folder.Listing(), "notes.txt\nnotes.txt.tmp\n");
}

#endif

TEST(FileIo, ReadingPartsOfAFile) {
    const TempFolder folder;
    folder.Write("f", "abcdef");
    const FilePrefix prefix = ReadFilePrefix(folder.path(), "f", 4);
    EXPECT_EQ(prefix.bytes, "abcd");
    EXPECT_EQ(prefix.length, 6u);
    EXPECT_EQ(ReadFilePrefix(folder.path(), "f", 100).bytes, "abcdef");
    EXPECT_EQ(ReadFileTail(folder.path(), "f", 2), "ef");
    EXPECT_EQ(ReadFileTail(folder.path(), "f", 100), "abcdef");
    folder.Write("e", "");
    EXPECT_EQ(ReadFileTail(folder.path(), "e", 2), "");
}

// A blocking open of a named pipe would wait forever for a writer or reader; the test process
// is ended by the alarm if anything hangs. (Windows has no named pipes among the files.)
class Watchdog {
  public:
#ifdef _WIN32
    Watchdog() {}  // nothing there can wait on a pipe
#else
    Watchdog() {
        ::alarm(20);
    }
    ~Watchdog() {
        ::alarm(0);
    }
#endif
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

// Whether this system lets a test make a symbolic link.
bool LinksCanBeMade() {
#ifdef _WIN32
    const TempFolder probe;
    std::error_code error;
    fs::create_symlink(probe.path() / "x", probe.path() / "link", error);
    return !error;
#else
    return true;
#endif
}

constexpr const char* kNoLinks =
    "this system does not let a test make a symbolic link (Windows wants a privilege or "
    "developer mode for it, Wine cannot make one)";

#ifdef _WIN32
constexpr const char* kNoPipes =
    "Windows keeps no named pipes among the files (its pipes live under \\\\.\\pipe\\); a "
    "directory under the name stands for what is not a file";
#endif

TEST(FileIo, ANamedPipeIsRefusedWithoutWaiting) {
#ifdef _WIN32
    GTEST_SKIP() << kNoPipes;
#else
    const Watchdog watchdog;
    const TempFolder folder;
    ASSERT_EQ(::mkfifo((folder.path() / "web.lst").c_str(), 0644), 0);
    for (const Operation& op : OperationsOnTheFile()) {
        EXPECT_NE(ReasonOf(op, folder.path()), "") << op.what;
    }
    EXPECT_EQ(fs::status(folder.path() / "web.lst").type(), fs::file_type::fifo);
#endif
}

// What may lie under the name a temporary copy once had: another program's file (a user's
// "out.xml.tmp" beside "out.xml"), a directory, a named pipe, a link to a precious file
// elsewhere, a link to nothing. A replace never opens, empties or removes it, and works.
TEST(FileIo, WhateverHasATemporaryFilesNameIsLeftAlone) {
    enum class Kind { File, Directory, Pipe, Link, LinkToNothing };
    struct Case {
        const char* what;
        Kind kind;
    };
    const Case cases[] = {
        {"another program's file", Kind::File},
        {"a directory", Kind::Directory},
        {"a named pipe", Kind::Pipe},
        {"a link to a file elsewhere", Kind::Link},
        {"a link to nothing", Kind::LinkToNothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
#ifdef _WIN32
        if (c.kind == Kind::Pipe) continue;  // no named pipes among the files on Windows
#endif
        if ((c.kind == Kind::Link || c.kind == Kind::LinkToNothing) && !LinksCanBeMade()) continue;
        const Watchdog watchdog;
        const TempFolder folder;
        const TempFolder outside;
        outside.Write("precious", "keep me");
        folder.Write("web.lst", EncodeSiteRecord({"a", "A"}));
        folder.Write("out.xml", "old");
        const fs::path planted[] = {folder.path() / "web.tmp", folder.path() / "out.xml.tmp"};
        for (const fs::path& path : planted) {
            switch (c.kind) {
                case Kind::File:
                    std::ofstream(path, std::ios::binary) << "not ours";
                    break;
                case Kind::Directory:
                    fs::create_directory(path);
                    break;
                case Kind::Pipe:
#ifndef _WIN32
                    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
#endif
                    break;
                case Kind::Link:
                    fs::create_symlink(outside.path() / "precious", path);
                    break;
                case Kind::LinkToNothing:
                    fs::create_symlink(outside.path() / "created", path);
                    break;
            }
        }
        const auto type = fs::symlink_status(planted[0]).type();

        DeleteSite(folder.path(), "web", "a");
        AddSite(folder.path(), "web", {"b", "B"});
        ReplaceOutsideFile(folder.path() / "out.xml", "new");

        EXPECT_EQ(folder.Read("web.lst"), EncodeSiteRecord({"b", "B"}));
        EXPECT_EQ(folder.Read("out.xml"), "new");
        EXPECT_EQ(folder.Listing(), "out.xml\nout.xml.tmp\nweb.lst\nweb.tmp\n");
        for (const fs::path& path : planted) {
            EXPECT_EQ(fs::symlink_status(path).type(), type) << path;
            if (c.kind == Kind::File) {
                EXPECT_EQ(folder.Read(path.filename().string()), "not ours");
            }
        }
        EXPECT_EQ(outside.Listing(), "precious\n");
        EXPECT_EQ(outside.Read("precious"), "keep me");
    }
}

// The name is taken between choosing it and creating the file (by another program, or by a
// second writer outside the folder lock): the copy takes another name, and the file that took
// this one is not touched.
TEST(FileIo, ATemporaryNameTakenAtTheLastMomentIsPassedOver) {
    const TempFolder folder;
    folder.Write("notes.txt", "old\r\n");
    std::vector<fs::path> taken;
    faults::SetHook(
        [&](faults::Step step, const fs::path& path) -> std::optional<faults::Injection> {
            if (step == faults::Step::CreateTemp && taken.empty()) {
                std::ofstream(path, std::ios::binary) << "someone else's";
                taken.push_back(path);
            }
            return std::nullopt;
        });
    ReplaceFile(folder.path(), "notes.txt", "new\r\n");
    faults::ClearHook();
    ASSERT_EQ(taken.size(), 1u);
    const std::string name = taken[0].filename().string();
    EXPECT_TRUE(name.starts_with("notes.txt.tmp-")) << name;
    EXPECT_EQ(folder.Read(name), "someone else's");
    EXPECT_EQ(folder.Read("notes.txt"), "new\r\n");
    EXPECT_EQ(folder.Listing(), "notes.txt\n" + name + "\n");
}

TEST(FileIo, ALinkedFileIsReadThroughAndReplacedByAPlainFile) {
    if (!LinksCanBeMade()) GTEST_SKIP() << kNoLinks;
    const TempFolder folder;
    const TempFolder outside;
    const std::string two = std::string(100, 'a') + std::string(100, 'A') +
                            testing::Padded("b", 100) + testing::Padded("B", 100);
    outside.Write("sites", two);
    fs::create_symlink(outside.path() / "sites", folder.path() / "web.lst");
    ASSERT_EQ(ReadSites(folder.path(), "web").size(), 2u);

    // A rewrite replaces the link itself: the file it pointed to is left as it was.
    DeleteSite(folder.path(), "web", "b");
    EXPECT_FALSE(fs::is_symlink(folder.path() / "web.lst"));
    EXPECT_EQ(folder.Read("web.lst"), two.substr(0, 200));
    EXPECT_EQ(outside.Read("sites"), two);
}

TEST(FileIo, ALinkToNothingIsRefusedAndCreatesNothing) {
    if (!LinksCanBeMade()) GTEST_SKIP() << kNoLinks;
    const TempFolder folder;
    const TempFolder outside;
    fs::create_symlink(outside.path() / "created", folder.path() / "web.lst");
    fs::create_symlink(outside.path() / "created", folder.path() / "W 1.hst");
    EXPECT_THROW(ReadSites(folder.path(), "web"), FileError);
    EXPECT_THROW(EnsureFileExists(folder.path(), "web.lst"), FileError);
    EXPECT_THROW(AppendToFile(folder.path(), "web.lst", "x"), FileError);
    EXPECT_THROW(ReadHistoryFields(folder.path(), "W 1.hst"), FileError);
    EXPECT_THROW(AppendHistoryLine(folder.path(), "W 1.hst", "OK W 03/01/00: x "), FileError);
    EXPECT_EQ(outside.Listing(), "");
}

// An append would write into whatever file a link leads to, inside the folder or not: it is
// refused, naming the link, and the file behind it keeps its bytes. Making sure a file exists
// writes nothing, so a link to a file passes there and is read through like the file itself.
TEST(FileIo, NoAppendWritesThroughALink) {
    if (!LinksCanBeMade()) GTEST_SKIP() << kNoLinks;
    const TempFolder folder;
    const TempFolder outside;
    const std::string line = "OK W 03/01/00: http://a.example/ \r\n";
    outside.Write("elsewhere.hst", line);
    fs::create_symlink(outside.path() / "elsewhere.hst", folder.path() / "W 1.hst");
    const std::function<void()> appends[] = {
        [&] { AppendToFile(folder.path(), "W 1.hst", "x"); },
        [&] { AppendHistoryLine(folder.path(), "W 1.hst", "OK W 03/01/00: http://b.example/ "); },
    };
    for (const auto& append : appends) {
        try {
            append();
            ADD_FAILURE() << "appended through the link";
        } catch (const FileError& error) {
            EXPECT_EQ(error.file(), "W 1.hst");
            EXPECT_NE(error.reason().find("link"), std::string::npos) << error.reason();
        }
    }
    EnsureFileExists(folder.path(), "W 1.hst");
    EXPECT_EQ(ReadHistoryFields(folder.path(), "W 1.hst").size(), 1u);
    EXPECT_EQ(outside.Read("elsewhere.hst"), line);
    EXPECT_TRUE(fs::is_symlink(folder.path() / "W 1.hst"));
    EXPECT_EQ(folder.Listing(), "W 1.hst\n");
}

// A file that exists is not opened for writing only to see that it exists: a read-only data
// file (or folder) reads as any other, and is neither changed nor refused.
TEST(FileIo, MakingSureAnExistingFileExistsWritesNothing) {
    const TempFolder folder;
    folder.Write("web.lst", std::string(200, 'a'));
    folder.Write("W 1.hst", "");
    const auto before = testing::FolderContents(folder.path());
    const testing::ReadOnlyView view(folder.path());
    if (view.path().empty()) GTEST_SKIP() << view.why();
    EnsureFileExists(view.path(), "web.lst");
    EnsureFileExists(view.path(), "W 1.hst");
    EXPECT_EQ(ReadSites(view.path(), "web").size(), 1u);
    EXPECT_EQ(testing::FolderContents(folder.path()), before);
}

}  // namespace
}  // namespace pregonix::store

namespace pregonix::store {
namespace {

TEST(FileIo, AReplacedFileKeepsItsPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows file has no permission bits; its read-only attribute, the nearest "
                    "thing, makes a replace fail instead (RealFaults' BlockedFile)";
#else
    testing::TempFolder folder;
    folder.Write("notes.txt", "old\r\n");
    ASSERT_EQ(::chmod((folder.path() / "notes.txt").c_str(), 0600), 0);
    ReplaceFile(folder.path(), "notes.txt", "new\r\n");
    struct stat st {};
    ASSERT_EQ(::stat((folder.path() / "notes.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.Read("notes.txt"), "new\r\n");
#endif
}

}  // namespace
}  // namespace pregonix::store
