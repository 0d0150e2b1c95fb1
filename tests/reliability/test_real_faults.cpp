// Real failures of the operating system, not the seam: a file-size limit (as `ulimit -f` sets
// it) and a full file system (a small tmpfs, where this machine allows mounting one).
#include <gtest/gtest.h>

#include <signal.h>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>

#include "FakeWindow.h"
#include "TempFolder.h"
#include "app/WindowController.h"
#include "store/FileError.h"
#include "store/FileIo.h"
#include "store/History.h"

namespace pregonix::testing {
namespace {

// Runs `work` in a child process and returns its exit code (0 when every check held there).
int InChild(const std::function<int()>& work) {
    const pid_t child = fork();
    if (child == 0) _exit(work());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(RealFaults, AFileSizeLimitLeavesOldFilesWholeAndNoTemporaryFile) {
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
        if (!app.NotesOpen) return 5;  // the typed notes stay open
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
}

TEST(RealFaults, AFullFileSystemLeavesEveryFileWhole) {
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
    EXPECT_FALSE(store::FileExists(mountPoint, "company.dat.tmp"));
    EXPECT_TRUE(window.isVisible(app::Pane::CompanyBox));
}

}  // namespace
}  // namespace pregonix::testing
