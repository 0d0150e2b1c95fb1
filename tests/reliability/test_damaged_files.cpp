// Damaged and unexpected files where data files should be, each opened through the real
// commands: what is sound is loaded, what is not is reported, nothing hangs or crashes, and
// nothing is written back that the user did not ask for.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <system_error>
#include <vector>

#include "AppTest.h"
#include "AppWorld.h"
#include "FakeWindow.h"
#include "TempFolder.h"
#include "store/ProgramRecord.h"
#include "store/SiteList.h"
#include "window/WindowController.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace pregonix::testing {
namespace {

using app::Field;

struct CompanyCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> expected;  // the eight fields shown
    bool toldUser;                      // a message about missing lines
};

std::vector<CompanyCase> CompanyCases() {
    const std::vector<std::string> plain = {"N", "A1", "A2", "P", "F", "U", "C", "E"};
    std::string big(1 << 20, 'x');
    return {
        {"7 lines",
         "N\r\nA1\r\nA2\r\nP\r\nF\r\nU\r\nC\r\n",
         {"N", "A1", "A2", "P", "F", "U", "C", ""},
         true},
        {"9 lines", "N\r\nA1\r\nA2\r\nP\r\nF\r\nU\r\nC\r\nE\r\nextra\r\n", plain, false},
        {"LF only", "N\nA1\nA2\nP\nF\nU\nC\nE\n", plain, false},
        {"lone CR", "N\rA1\rA2\rP\rF\rU\rC\rE\r", plain, false},
        {"no final CR LF", "N\r\nA1\r\nA2\r\nP\r\nF\r\nU\r\nC\r\nE", plain, false},
        {"NUL bytes",
         std::string("N\0x\r\nA1\r\nA2\r\nP\r\nF\r\nU\r\nC\r\nE\r\n", 28),
         {std::string("N\0x", 3), "A1", "A2", "P", "F", "U", "C", "E"},
         false},
        {"1 MB line",
         big + "\r\nA1\r\nA2\r\nP\r\nF\r\nU\r\nC\r\nE\r\n",
         {big, "A1", "A2", "P", "F", "U", "C", "E"},
         false},
        {"only commas", ",,,,,,,,\r\n", {"", "", "", "", "", "", "", ""}, false},
        {"unclosed quote", "\"N\r\nA1\r\n", {"N\r\nA1\r\n", "", "", "", "", "", "", ""}, true},
    };
}

TEST(DamagedFiles, CompanyFileVariants) {
    for (const CompanyCase& c : CompanyCases()) {
        TempFolder folder;
        folder.Write("company.dat", c.bytes);
        FakeWindow window;
        app::WindowController app(window, folder.path());
        app.StartUp();
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(window.field(kCompanyFields[i]), c.expected[static_cast<std::size_t>(i)])
                << c.what << " field " << i;
        }
        EXPECT_EQ(window.messages.size(), c.toldUser ? 1u : 0u) << c.what;
        EXPECT_EQ(folder.Read("company.dat"), c.bytes) << c.what << ": never rewritten at start";
    }
}

// Something other than a regular file where company.dat should be.
enum class Intruder { Directory, Fifo, DanglingLink, SparseHuge };

// Whether this system lets a test make a symbolic link: Windows allows it only with a
// privilege (or developer mode), which Wine does not offer at all.
bool LinksCanBeMade() {
#ifdef _WIN32
    const TempFolder probe;
    std::error_code error;
    std::filesystem::create_symlink(probe.path() / "x", probe.path() / "link", error);
    return !error;
#else
    return true;
#endif
}

// Those of `kinds` this system can plant. Windows keeps no named pipes among the files (its
// pipes live under \\.\pipe\), so a directory stands for the entry that is not a file; links
// only where they can be made.
std::vector<Intruder> Plantable(std::initializer_list<Intruder> kinds) {
    std::vector<Intruder> out;
    for (const Intruder kind : kinds) {
#ifdef _WIN32
        if (kind == Intruder::Fifo) continue;
#endif
        if (kind == Intruder::DanglingLink && !LinksCanBeMade()) continue;
        out.push_back(kind);
    }
    return out;
}

void Plant(const TempFolder& folder, const std::string& name, Intruder kind) {
    const auto path = folder.path() / name;
    switch (kind) {
        case Intruder::Directory:
            std::filesystem::create_directory(path);
            break;
        case Intruder::Fifo:
#ifdef _WIN32
            FAIL() << "no named pipes among the files on Windows";
#else
            ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
#endif
            break;
        case Intruder::DanglingLink:
            std::filesystem::create_symlink(folder.path() / "nowhere/x", path);
            break;
        case Intruder::SparseHuge:
            std::ofstream(path, std::ios::binary).close();
            // Sparse on Linux; NTFS extends it without writing the zeros.
            std::filesystem::resize_file(path, 5ULL * 1024 * 1024 * 1024);
            break;
    }
}

TEST(DamagedFiles, NoRegularCompanyFileGivesAMessageNotAHang) {
    for (const Intruder kind : Plantable(
             {Intruder::Directory, Intruder::Fifo, Intruder::DanglingLink, Intruder::SparseHuge})) {
        TempFolder folder;
        Plant(folder, "company.dat", kind);
        const std::string before = folder.Listing();
        FakeWindow window;
        app::WindowController app(window, folder.path());
        app.StartUp();  // must return: a pipe without writer must not block
        ASSERT_EQ(window.messages.size(), 1u) << static_cast<int>(kind);
        EXPECT_NE(window.lastMessage().text.find("company.dat"), std::string::npos);
        EXPECT_EQ(window.field(Field::CoName), "Text2");
        EXPECT_EQ(folder.Listing(), before) << "nothing deleted or added";
    }
}

TEST(DamagedFiles, SymlinkedCompanyFileIsReadAndItsTargetNeverDeleted) {
    if (!LinksCanBeMade())
        GTEST_SKIP() << "this system does not let a test make a symbolic link (Windows wants a "
                        "privilege or developer mode for it, Wine cannot make one)";
    TempFolder folder;
    folder.Write("real.dat", "N\r\nA1\r\nA2\r\nP\r\nF\r\nU\r\nC\r\nE\r\n");
    std::filesystem::create_symlink(folder.path() / "real.dat", folder.path() / "company.dat");
    FakeWindow window;
    app::WindowController app(window, folder.path());
    app.StartUp();
    EXPECT_EQ(window.field(Field::CoName), "N");
    window.field(Field::CoName) = "New";
    app.SaveCompanyInfo();
    EXPECT_TRUE(folder.Exists("real.dat"));
    EXPECT_EQ(folder.Read("company.dat").substr(0, 5), "New\r\n");
}

TEST(DamagedFiles, ProgramFileThatIsNotARegularFile) {
    for (const Intruder kind :
         Plantable({Intruder::Directory, Intruder::Fifo, Intruder::SparseHuge})) {
        TempFolder folder;
        FakeWindow window;
        app::WindowController app(window, folder.path());
        app.StartUp();
        Plant(folder, "Widget_1.2._PI", kind);
        app.RefreshProgramFiles();
        const std::string before = folder.Listing();
        window.files = {"Widget_1.2._PI"};  // as if listed before it was replaced
        window.selectedFileIndex = 0;
        app.LoadSelectedProgram();
        if (kind == Intruder::SparseHuge) {
            // A huge file is only read for its first record: here zero bytes, shown as they are.
            EXPECT_TRUE(window.messages.empty());
            EXPECT_EQ(app.CurrentProgram(), std::string(50, '\0') + " " + std::string(12, '\0'));
        } else {
            ASSERT_EQ(window.messages.size(), 1u);
            EXPECT_NE(window.lastMessage().text.find("Widget_1.2._PI"), std::string::npos);
            EXPECT_EQ(app.CurrentProgram(), "");
        }
        // Saving over something that is not a file is refused; nothing is deleted.
        window.messages.clear();
        window.field(Field::appName) = "Widget";
        window.field(Field::appVer) = "1.2";
        window.answers.push_back(app::Answer::Yes);
        app.SaveProgram();
        if (kind != Intruder::SparseHuge) {
            ASSERT_FALSE(window.messages.empty());
            EXPECT_NE(window.lastMessage().text.find("not a regular file"), std::string::npos);
            EXPECT_EQ(folder.Listing(), before);
        }
    }
}

}  // namespace
}  // namespace pregonix::testing

namespace pregonix::testing {
namespace {

// The site list, a history and the notes replaced by something that is not a plain file: each
// command that needs the file stops with one message naming it, and nothing is deleted.
TEST(DamagedFiles, SiteListHistoryAndNotesThatAreNotPlainFiles) {
    struct Target {
        const char* file;
        std::function<void(app::WindowController&, FakeWindow&)> command;
        bool appends = false;  // appending to a huge file is sound; only readers refuse it
    };
    const Target targets[] = {
        {"web.lst", [](app::WindowController& a, FakeWindow&) { a.MaintainWebList(); }},
        {"web.lst", [](app::WindowController& a, FakeWindow&) { a.ShowPendingWebSites(); }},
        {"Widget 1.2.hst", [](app::WindowController& a, FakeWindow&) { a.ShowPendingWebSites(); }},
        {"Widget 1.2.hst",
         [](app::WindowController& a, FakeWindow&) { a.ShowDistributionRecord(); }},
        {"Widget 1.2.hst",
         [](app::WindowController& a, FakeWindow& w) {
             a.AssumePickedSite("http://a.example/ ");
             a.AssumeSiteList(app::SiteList::Web, a.SubmitMode());
             w.answers.push_back(app::Answer::Yes);
             a.RecordSuccess();
         },
         true},
        {"notes.txt", [](app::WindowController& a, FakeWindow&) { a.OpenNotes(); }},
    };
    for (const Target& target : targets) {
        for (const Intruder kind : Plantable({Intruder::Directory, Intruder::Fifo,
                                              Intruder::DanglingLink, Intruder::SparseHuge})) {
            SCOPED_TRACE(std::string(target.file) + " kind " +
                         std::to_string(static_cast<int>(kind)));
            TempFolder folder;
            FakeWindow window;
            app::WindowController app(window, folder.path());
            app.StartUp();
            store::ProgramRecord record = store::DecodeProgramRecord("");
            record.name = "Widget";
            record.version = "1.2";
            folder.Write("Widget_1.2._PI", store::EncodeProgramRecord(record));
            app.RefreshProgramFiles();
            window.SelectFile("Widget_1.2._PI");
            app.LoadSelectedProgram();
            // The files the command needs besides the damaged one, as earlier commands left them.
            for (const char* other : {"web.lst", "Widget 1.2.hst", "notes.txt"}) {
                if (std::string(target.file) != other) folder.Write(other, "");
            }
            Plant(folder, target.file, kind);
            const std::string listing = folder.Listing();
            const std::size_t before = window.messages.size();

            target.command(app, window);  // returns: nothing blocks on a pipe

            std::size_t failures = 0;
            for (std::size_t m = before; m < window.messages.size(); ++m) {
                if (window.messages[m].icon == app::Icon::Critical) {
                    ++failures;
                    EXPECT_NE(window.messages[m].text.find(target.file), std::string::npos)
                        << window.messages[m].text;
                }
            }
            if (target.appends && kind == Intruder::SparseHuge) {
                EXPECT_EQ(failures, 0u);
                EXPECT_EQ(app.CurrentSite(), "") << "recorded";
                continue;
            }
            EXPECT_EQ(failures, 1u);
            EXPECT_EQ(folder.Listing(), listing) << "nothing deleted or added";
            EXPECT_FALSE(window.isVisible(app::Pane::List1) && window.isVisible(app::Pane::Text1));
        }
    }
}

// A version's history that is a link to a file elsewhere (another folder, another program's
// log): the pending list reads through it, but Record Success writes nothing into it, says so
// naming the history, and keeps the site for another try.
TEST(DamagedFiles, RecordingIntoALinkedHistoryIsRefused) {
    if (!LinksCanBeMade())
        GTEST_SKIP() << "this system does not let a test make a symbolic link (Windows wants a "
                        "privilege or developer mode for it, Wine cannot make one)";
    AppWorld w;
    const TempFolder outside;
    const std::string line = "OK W 03/01/00: http://two.example/form\r\n";
    outside.Write("elsewhere.log", line);
    std::filesystem::create_symlink(outside.path() / "elsewhere.log",
                                    w.folder.path() / "Widget 1.2.hst");
    w.SaveAs("Widget", "1.2");
    w.Load("Widget_1.2._PI");
    store::AddSite(w.folder.path(), "web", {"http://one.example/submit", "One"});
    store::AddSite(w.folder.path(), "web", {"http://two.example/form", "Two"});
    w.app.ShowPendingWebSites();
    ASSERT_EQ(w.window.list, std::vector<std::string>{"http://one.example/submit \xB0 One"});
    w.window.SelectListLine("http://one.example/submit \xB0 One");
    w.app.PickSite();
    const std::size_t before = w.window.messages.size();
    w.window.answers.push_back(app::Answer::Yes);
    w.app.RecordSuccess();
    EXPECT_TRUE(OneFailureNaming(w.window, "Widget 1.2.hst", "link", before));
    EXPECT_EQ(outside.Read("elsewhere.log"), line);
    EXPECT_EQ(outside.Listing(), "elsewhere.log\n");
    EXPECT_TRUE(std::filesystem::is_symlink(w.folder.path() / "Widget 1.2.hst"));
    EXPECT_EQ(w.app.CurrentSite(), "http://one.example/submit ");
}

}  // namespace
}  // namespace pregonix::testing
