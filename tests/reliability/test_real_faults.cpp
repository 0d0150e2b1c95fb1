// Real failures of the operating system, not the seam: a file-size limit (as `ulimit -f` sets
// it), a full file system (a small tmpfs, where this machine allows mounting one), and, on
// Windows, a data file that another program holds open without sharing or that is marked
// read-only.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "AppTest.h"
#include "FakeWindow.h"
#include "TempFolder.h"
#include "ops/SiteOperations.h"
#include "store/FileError.h"
#include "store/FileIo.h"
#include "store/History.h"
#include "window/WindowController.h"

#ifdef _WIN32
#include "WindowsFileHolds.h"
#else
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace pregonix::testing {
namespace {

#ifndef _WIN32

// Runs `work` in a child process and returns its exit code (0 when every check held there).
int InChild(const std::function<int()>& work) {
    const pid_t child = fork();
    if (child == 0) _exit(work());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

#endif

TEST(RealFaults, AFileSizeLimitLeavesOldFilesWholeAndNoTemporaryFile) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no limit on the size of the files a process may write (what "
                    "ulimit -f sets on Linux)";
#else
    TempFolder folder;
    const std::string oldNotes = "old notes\r\n";
    folder.Write("notes.txt", oldNotes);
    folder.Write("Widget 1.2.hst", std::string(3000, 'h') + "\r\n");
    const int code = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of a signal
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        FakeWindow window;
        app::WindowController app(window, folder.path());
        app.OpenNotes();
        window.field(app::Field::Text1) = std::string(10000, 'n');
        app.SaveNotes();
        if (window.messages.size() != 1 || window.lastMessage().icon != app::Icon::Critical)
            return 3;
        if (window.lastMessage().text.find("notes.txt") == std::string::npos) return 4;
        if (!app.NotesOpen()) return 5;  // the typed notes stay open
        try {
            store::AppendHistoryLine(folder.path(), "Widget 1.2.hst", std::string(2000, 's'));
            return 6;  // must fail: the line would pass the limit
        } catch (const store::FileError&) {
        }
        return 0;
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(folder.Read("notes.txt"), oldNotes);
    EXPECT_EQ(folder.Read("Widget 1.2.hst"), std::string(3000, 'h') + "\r\n") << "no half line";
    EXPECT_EQ(folder.Listing(), "Widget 1.2.hst\nnotes.txt\n");
#endif
}

TEST(RealFaults, AFullFileSystemLeavesEveryFileWhole) {
#ifdef _WIN32
    GTEST_SKIP() << "no small file system can be mounted and filled here on Windows (Linux "
                    "mounts a 64 KB tmpfs)";
#else
    TempFolder folder;
    const auto mountPoint = folder.path() / "small";
    std::filesystem::create_directory(mountPoint);
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    }
    struct Unmount {
        std::filesystem::path at;
        ~Unmount() { umount(at.c_str()); }
    } unmount{mountPoint};

    FakeWindow window;
    app::WindowController app(window, mountPoint);
    app.StartUp();
    const std::string company = store::ReadFileBytes(mountPoint, "company.dat");
    // Fill the rest of the file system.
    {
        std::string filler(4096, 'f');
        for (int i = 0;; ++i) {
            try {
                store::AppendToFile(mountPoint, "filler", filler);
            } catch (const store::FileError&) {
                break;
            }
            if (i > 100) break;
        }
    }
    window.messages.clear();
    app.ShowCompanyInfo();
    window.field(app::Field::CoName) = std::string(20000, 'c');
    app.SaveCompanyInfo();
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.lastMessage().text.find("company.dat"), std::string::npos);
    EXPECT_EQ(store::ReadFileBytes(mountPoint, "company.dat"), company);
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(mountPoint)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "company.dat" || name == "filler") << name << " left behind";
        ++entries;
    }
    EXPECT_EQ(entries, 2u);
    EXPECT_TRUE(window.isVisible(app::Pane::CompanyBox));
#endif
}

#ifdef _WIN32

// What keeps a data file from being written on Windows while Pregonix runs.
enum class Obstacle {
    HeldOpen,  // another program (an editor, a backup tool) has it open and shares nothing
    ReadOnly,  // the read-only attribute, set in Explorer's properties or by `attrib +r`
};

// One command that writes a data file, brought to the moment before its write.
struct BlockedWrite {
    const char* name;
    const char* file;
    // Writes the file's old bytes and makes the window ready to write it anew.
    std::function<void(AppWorld&)> prepare;
    std::function<void(AppWorld&)> write;
    // What the user typed or picked is still there to try again.
    std::function<bool(const AppWorld&)> keptForRetry;
    bool appends = false;  // writes into the file itself rather than replacing it
};

const char kPicked[] = "http://a.example/ ";

// A loaded program with a history of one success, as earlier submissions leave it.
void LoadWidgetWithHistory(AppWorld& world) {
    world.SaveAs("Widget", "1.2");
    ASSERT_TRUE(world.Load("Widget_1.2._PI"));
    world.folder.Write("Widget 1.2.hst", "OK W 03/01/00: http://b.example/ \r\n");
}

std::vector<BlockedWrite> BlockedWrites() {
    return {
        {"Notes", "notes.txt",
         [](AppWorld& w) {
             w.folder.Write("notes.txt", "old notes\r\n");
             w.app.OpenNotes();
             w.window.field(app::Field::Text1) = "new notes";
         },
         [](AppWorld& w) { w.app.SaveNotes(); },
         [](const AppWorld& w) {
             return w.app.NotesOpen() && w.window.isVisible(app::Pane::Text1);
         }},
        {"Company", "company.dat",
         [](AppWorld& w) {
             w.app.ShowCompanyInfo();
             w.window.field(app::Field::CoName) = "New name";
         },
         [](AppWorld& w) { w.app.SaveCompanyInfo(); },
         [](const AppWorld& w) { return w.window.isVisible(app::Pane::CompanyBox); }},
        {"Program", "Widget_1.2._PI",
         [](AppWorld& w) {
             w.SaveAs("Widget", "1.2");
             ASSERT_TRUE(w.Load("Widget_1.2._PI"));
             w.window.field(app::Field::appCost) = "24.95";
         },
         [](AppWorld& w) {
             w.window.answers.push_back(app::Answer::Yes);
             w.app.SaveProgram();
         },
         [](const AppWorld& w) { return w.window.FieldText(app::Field::appCost) == "24.95"; }},
        {"SiteList", "web.lst",
         [](AppWorld& w) {
             app::AddSite(w.folder.path(), app::SiteList::Web, {"http://b.example/", "Bee"});
             w.app.MaintainWebList();
             w.app.AddSite();
             w.window.field(app::Field::SiteTech) = "http://c.example/";
             w.window.field(app::Field::SiteNick) = "Sea";
         },
         [](AppWorld& w) { w.app.SaveSite(); },
         [](const AppWorld& w) { return w.window.isVisible(app::Pane::SiteBox); }},
        {"History", "Widget 1.2.hst",
         [](AppWorld& w) {
             LoadWidgetWithHistory(w);
             w.app.AssumePickedSite(kPicked);
             w.app.AssumeSiteList(app::SiteList::Web, w.app.SubmitMode());
         },
         [](AppWorld& w) {
             w.window.answers.push_back(app::Answer::Yes);
             w.app.RecordSuccess();
         },
         [](const AppWorld& w) { return w.app.CurrentSite() == kPicked; }, true},
    };
}

const char* NameOf(Obstacle obstacle) {
    return obstacle == Obstacle::HeldOpen ? "HeldOpen" : "ReadOnly";
}

void PrintTo(const BlockedWrite& write, std::ostream* out) {
    *out << write.name;
}

void PrintTo(Obstacle obstacle, std::ostream* out) {
    *out << NameOf(obstacle);
}

using BlockedCase = std::tuple<BlockedWrite, Obstacle>;

class BlockedFile : public ::testing::TestWithParam<BlockedCase> {};

// The command fails with one message naming the file, the file keeps its old bytes, no
// temporary file is left, and what the user typed stays for another try.
TEST_P(BlockedFile, AWriteFailsNamingTheFileAndLeavesIt) {
    const auto& [command, obstacle] = GetParam();
    AppWorld world;
    command.prepare(world);
    ASSERT_FALSE(HasFatalFailure());
    world.window.messages.clear();
    const std::string old = world.folder.Read(command.file);
    const std::string listing = world.folder.Listing();
    const std::filesystem::path path = store::PathOf(world.folder.path(), command.file);
    {
        std::optional<HeldOpen> held;
        std::optional<ReadOnlyMark> mark;
        if (obstacle == Obstacle::HeldOpen) {
            held.emplace(path);
            ASSERT_TRUE(held->valid()) << "the file could not be held open";
        } else {
            mark.emplace(path);
            ASSERT_TRUE(mark->set()) << "the file could not be marked read-only";
            if (command.appends && !mark->Honoured()) {
                GTEST_SKIP() << "this system opens read-only files for writing (Wine run as "
                                "root), so the attribute keeps nothing out here";
            }
        }

        command.write(world);

        // The box names the file as "<file>: <reason>"; the command's own words may name it too.
        const std::string naming = std::string(command.file) + ": ";
        ASSERT_TRUE(OneFailureNaming(world.window, naming));
        std::string reason;
        for (const app::Message& message : world.window.messages) {
            if (message.icon != app::Icon::Critical) continue;
            reason = message.text.substr(message.text.find(naming) + naming.size());
        }
        EXPECT_FALSE(reason.empty());
        if (obstacle == Obstacle::HeldOpen) {
            // Says that another program has the file, so the user knows what to close.
            EXPECT_TRUE(reason.find("use") != std::string::npos ||
                        reason.find("open") != std::string::npos)
                << reason;
        }
    }
    EXPECT_EQ(world.folder.Read(command.file), old);
    EXPECT_EQ(world.folder.Listing(), listing) << "no temporary file left";
    EXPECT_TRUE(command.keptForRetry(world));
}

INSTANTIATE_TEST_SUITE_P(Windows, BlockedFile,
                         ::testing::Combine(::testing::ValuesIn(BlockedWrites()),
                                            ::testing::Values(Obstacle::HeldOpen,
                                                              Obstacle::ReadOnly)),
                         [](const ::testing::TestParamInfo<BlockedCase>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    NameOf(std::get<1>(info.param));
                         });

#endif

}  // namespace
}  // namespace pregonix::testing
