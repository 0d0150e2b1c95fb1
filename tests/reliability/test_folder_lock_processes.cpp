// The folder lock between processes, as the window and the command line meet it: a killed
// holder frees the folder at once, a window command waits for another writer and then writes,
// gives up with one failure box and changes nothing when the other writer stays, never keeps
// the folder locked while it asks the user, and many writers at once lose nothing. The other
// writers are this test executable again, started in a child role (no fork on Windows).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AppTest.h"
#include "AppWorld.h"
#include "ChildProcess.h"
#include "FakeWindow.h"
#include "TempFolder.h"
#include "ops/HistoryOperations.h"
#include "ops/SiteOperations.h"
#include "store/FileError.h"
#include "store/FolderLock.h"
#include "store/LegacyProgramRecord.h"
#include "store/SiteList.h"
#include "window/WindowController.h"

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using app::Answer;
using app::Field;

// The children of the crowd test queue up behind each other; their wait is no subject here.
constexpr std::chrono::milliseconds kPatient = 60s;

// The child roles below, each a test that does nothing unless it runs in a child.
constexpr const char* kHoldingChild = "FolderLockProcesses.HoldingChild";
constexpr const char* kCrowdChild = "FolderLockProcesses.CrowdChild";

fs::path FolderOfChild() {
    return PathOfUtf8(EnvironmentValue("PREGONIX_TEST_FOLDER"));
}

// A child's one-way signal to its parent: a file that appears.
void Mark(const std::string& marker) {
    std::ofstream out(PathOfUtf8(marker));
    if (!out.put('1')) throw std::runtime_error("cannot write the marker " + marker);
}

// Waits for the child to make `marker`; false when it ended first.
bool Marked(ChildProcess& child, const fs::path& marker) {
    while (!fs::exists(marker)) {
        if (child.Poll()) return fs::exists(marker);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The parent's signal to its children: it closes their standard input.
bool AwaitParent() {
    return std::getchar() == EOF;
}

std::string LogOf(const fs::path& log) {
    std::ifstream in(log, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits for the child; a failure, with what it reported, unless it ran to its end.
::testing::AssertionResult RanToItsEnd(ChildProcess& child, const fs::path& log) {
    const Ending ending = child.Wait();
    if (ending.ExitedWith(0)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the child ended with " << ending << ":\n"
                                         << LogOf(log);
}

// The other writer's role: takes the lock, says so, and holds it until the parent lets go or,
// given a marker, for a moment before it writes the marker.
TEST(FolderLockProcesses, HoldingChild) {
    if (!IsChildRun()) return;
    const store::FolderLock lock(FolderOfChild());
    Mark(EnvironmentValue("PREGONIX_TEST_HELD"));
    const std::string lettingGo = EnvironmentValue("PREGONIX_TEST_LETTING_GO");
    if (lettingGo.empty()) {
        EXPECT_TRUE(AwaitParent()) << "released by a stray byte";
    } else {
        std::this_thread::sleep_for(300ms);
        Mark(lettingGo);
    }
}

// Another writer: a child process that takes the folder lock, says so, and holds it until the
// parent calls Release(), or, given `lettingGo`, for 300 ms before it makes that file and
// ends.
class OtherWriter {
  public:
    explicit OtherWriter(const fs::path& folder, const fs::path& lettingGo = {})
        : child_(StartSelf(kHoldingChild, Options(folder, lettingGo))) {}
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;
    // A test that stopped early still reaps its child, and hears how it ended.
    ~OtherWriter() {
        if (!done_) {
            EXPECT_TRUE(Finished()) << "the other writer";
        }
    }

    // Blocks until the child holds the lock; false when it died first.
    bool Holds() { return Marked(child_, signals_.path() / "held"); }
    void Release() { child_.CloseInput(); }
    ::testing::AssertionResult Finished() {
        done_ = true;
        Release();
        return RanToItsEnd(child_, signals_.path() / "log");
    }
    // Kills the child where it stands, lock and all.
    ::testing::AssertionResult Killed() {
        done_ = true;
        const Ending ending = child_.Kill();
        if (ending.killed) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the holder ended before it was killed: " << ending << "\n"
               << LogOf(signals_.path() / "log");
    }

  private:
    ChildOptions Options(const fs::path& folder, const fs::path& lettingGo) const {
        ChildOptions options;
        options.environment = {{"PREGONIX_TEST_FOLDER", Utf8Of(folder)},
                               {"PREGONIX_TEST_HELD", Utf8Of(signals_.path() / "held")},
                               {"PREGONIX_TEST_LETTING_GO", Utf8Of(lettingGo)}};
        options.output = Output::File;
        options.outputFile = signals_.path() / "log";
        options.inputPipe = true;
        return options;
    }

    TempFolder signals_;
    ChildProcess child_;
    bool done_ = false;
};

// Whether a lock can be had right now, without waiting.
bool Free(const fs::path& folder) {
    try {
        const store::FolderLock probe(folder, 0ms);
        return true;
    } catch (const store::FolderBusy&) {
        return false;
    }
}

// Every data file of the folder and its bytes; the lock file is left out, as it holds none.
std::map<std::string, std::string> Contents(const TempFolder& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name != store::kLockFileName) files[name] = folder.Read(name);
    }
    return files;
}

TEST(FolderLockProcesses, AKilledHolderFreesTheFolderAtOnce) {
    TempFolder folder;
    OtherWriter holder(folder.path());
    ASSERT_TRUE(holder.Holds());
    EXPECT_FALSE(Free(folder.path()));
    ASSERT_TRUE(holder.Killed());
#ifndef _WIN32
    EXPECT_TRUE(folder.Exists("pregonix.lock")) << "a killed holder cannot tidy up";
    // A reaped process has had its files closed, so the lock is free without any wait.
    EXPECT_TRUE(Free(folder.path()));
#else
    // Windows closes a dead process's handles itself, and may take the file with the last one.
    // Its locks it drops "after a time that depends on the resources available" (LockFileEx),
    // so the next writer may have to wait for them, as long as any writer waits.
    EXPECT_NO_THROW(store::FolderLock(folder.path(), store::kLockWait));
#endif
    EXPECT_EQ(folder.Listing(), "");
}

TEST(FolderLockProcesses, AWindowSaveWaitsForTheOtherWriterAndThenWrites) {
    AppWorld world;
    TempFolder signals;
    const fs::path marker = signals.path() / "letting go";
    OtherWriter other(world.folder.path(), marker);
    ASSERT_TRUE(other.Holds());
    world.SaveAs("Widget", "1.0");
    EXPECT_TRUE(fs::exists(marker)) << "the save did not wait for the other writer";
    EXPECT_TRUE(world.folder.Exists("Widget_1.0._PI"));
    EXPECT_EQ(world.FailuresSince(), 0u);
    EXPECT_TRUE(other.Finished());
}

// A window whose message boxes check that the folder is free while they are open: a user
// thinking over a question must not keep the command line waiting.
class ProbingWindow : public FakeWindow {
  public:
    explicit ProbingWindow(fs::path folder) : folder_(std::move(folder)) {}
    app::Answer ShowMessage(const app::Message& message) override {
        if (probing && !Free(folder_)) boxesWhileLocked.push_back(message.text);
        return FakeWindow::ShowMessage(message);
    }
    bool probing = false;
    std::vector<std::string> boxesWhileLocked;

  private:
    fs::path folder_;
};

struct ProbedWorld {
    ProbedWorld() { app.StartUp(); }
    void SaveAndLoad(const std::string& name, const std::string& version) {
        window.field(Field::appName) = name;
        window.field(Field::appVer) = version;
        app.SaveProgram();
        app.RefreshProgramFiles();
        ASSERT_TRUE(window.SelectFile(name + "_" + version + "._PI"));
        app.LoadSelectedProgram();
    }
    void OpenSiteInBox() {
        folder.Write("web.lst", store::EncodeSiteRecord({"http://a.example", "A"}));
        app.MaintainWebList();
        ASSERT_TRUE(window.SelectListLine("http://a.example \xB0 A"));
        app.EditSite();
    }

    TempFolder folder;
    ProbingWindow window{folder.path()};
    app::WindowController app{window, folder.path()};
};

// The state a failed command must leave as it found it.
struct KeptState {
    std::string program, site, siteTech;
    store::ProgramRecord record;
    bool notesOpen = false;
    app::FieldTexts fields;
    std::map<app::Pane, bool> panes;
    bool operator==(const KeptState&) const = default;
};
KeptState StateOf(const ProbedWorld& world) {
    return {world.app.CurrentProgram(), world.app.CurrentSite(), world.app.EditedSiteTech(),
            world.app.CurrentRecord(),  world.app.NotesOpen(),   world.window.fields,
            world.window.visible};
}

// Every window command that writes: set up with the folder free, then run, answering Yes to
// whatever it asks.
struct WritingCommand {
    const char* name;
    void (*prepare)(ProbedWorld&);
    void (*run)(app::WindowController&);
    bool writes = true;  // false: it has nothing to write, so it needs no lock
};

const WritingCommand kWritingCommands[] = {
    {"SaveNewProgram",
     [](ProbedWorld& w) {
         w.window.field(Field::appName) = "Widget";
         w.window.field(Field::appVer) = "1.0";
     },
     [](app::WindowController& a) { a.SaveProgram(); }},
    {"SaveChangedProgram",
     [](ProbedWorld& w) {
         w.SaveAndLoad("Widget", "1.0");
         w.window.field(Field::app80) = "Counts widgets faster.";
     },
     [](app::WindowController& a) { a.SaveProgram(); }},
    {"RetireProgram", [](ProbedWorld& w) { w.SaveAndLoad("Widget", "1.0"); },
     [](app::WindowController& a) { a.RetireProgram(); }},
    {"ReactivateProgram",
     [](ProbedWorld& w) {
         w.SaveAndLoad("Widget", "1.0");
         w.window.answers.push_back(Answer::Yes);
         w.app.RetireProgram();
     },
     [](app::WindowController& a) { a.ReactivateProgram(); }},
    {"ConvertOldProgram",
     [](ProbedWorld& w) {
         store::LegacyProgramRecord old = store::DecodeLegacyProgramRecord("");
         old.name = "Old";
         old.version = "1.0";
         w.folder.Write("Old_1.0._PI", store::EncodeLegacyProgramRecord(old));
         w.app.RefreshProgramFiles();
         ASSERT_TRUE(w.window.SelectFile("Old_1.0._PI"));
     },
     [](app::WindowController& a) { a.LoadSelectedProgram(); }},
    {"CreateCompanyFileAtStartUp",
     [](ProbedWorld& w) { fs::remove(w.folder.path() / "company.dat"); },
     [](app::WindowController& a) { a.LoadCompanyInfo(); }},
    {"ReadShortCompanyFileAtStartUp",
     [](ProbedWorld& w) { w.folder.Write("company.dat", "Acme\r\nStreet\r\n"); },
     [](app::WindowController& a) { a.LoadCompanyInfo(); }, /*writes=*/false},
    {"SaveCompanyInfo",
     [](ProbedWorld& w) {
         w.app.ShowCompanyInfo();
         w.window.field(Field::CoName) = "Acme";
     },
     [](app::WindowController& a) { a.SaveCompanyInfo(); }},
    {"AddSite",
     [](ProbedWorld& w) {
         w.app.MaintainWebList();
         w.app.AddSite();
         w.window.field(Field::SiteTech) = "http://new.example";
         w.window.field(Field::SiteNick) = "New";
     },
     [](app::WindowController& a) { a.SaveSite(); }},
    {"EditSite",
     [](ProbedWorld& w) {
         w.OpenSiteInBox();
         w.window.field(Field::SiteNick) = "Renamed";
     },
     [](app::WindowController& a) { a.SaveSite(); }},
    {"DeleteSite", [](ProbedWorld& w) { w.OpenSiteInBox(); },
     [](app::WindowController& a) { a.DeleteSite(); }},
    {"RecordSuccess",
     [](ProbedWorld& w) {
         w.SaveAndLoad("Widget", "1.0");
         w.folder.Write("web.lst", store::EncodeSiteRecord({"http://a.example", "A"}));
         w.app.ShowPendingWebSites();
         ASSERT_TRUE(w.window.SelectListLine("http://a.example \xB0 A"));
         w.app.PickSite();
     },
     [](app::WindowController& a) { a.RecordSuccess(); }},
    {"SaveNotes",
     [](ProbedWorld& w) {
         w.app.OpenNotes();
         w.window.field(Field::Text1) = "call the reviewer";
     },
     [](app::WindowController& a) { a.SaveNotes(); }},
};

void PrintTo(const WritingCommand& command, std::ostream* out) {
    *out << command.name;
}

class WindowCommandUnderLock : public ::testing::TestWithParam<WritingCommand> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GetParam().prepare(world));
        ASSERT_EQ(Failures(), 0u) << world.window.lastMessage().text;
        world.window.messages.clear();
        for (int k = 0; k < 3; ++k) world.window.answers.push_back(Answer::Yes);
    }
    std::size_t Failures() const {
        return static_cast<std::size_t>(
            std::count_if(world.window.messages.begin(), world.window.messages.end(),
                          [](const app::Message& m) { return m.icon == app::Icon::Critical; }));
    }

    ProbedWorld world;
};

TEST_P(WindowCommandUnderLock, AsksWithTheFolderFreeAndWrites) {
    const auto before = Contents(world.folder);
    world.window.probing = true;
    GetParam().run(world.app);
    EXPECT_EQ(Failures(), 0u) << world.window.lastMessage().text;
    EXPECT_EQ(world.window.boxesWhileLocked, std::vector<std::string>{});
    EXPECT_EQ(Contents(world.folder) != before, GetParam().writes);
    EXPECT_TRUE(Free(world.folder.path())) << "the command kept the folder locked";
    EXPECT_FALSE(world.folder.Exists("pregonix.lock"));
}

TEST_P(WindowCommandUnderLock, GivesUpWithOneFailureAndChangesNothingWhileAnotherWrites) {
    world.app.SetLockWait(100ms);
    const auto before = Contents(world.folder);
    const KeptState state = StateOf(world);
    OtherWriter other(world.folder.path());
    ASSERT_TRUE(other.Holds());
    GetParam().run(world.app);
    EXPECT_EQ(Contents(world.folder), before);
    if (GetParam().writes) {
        EXPECT_TRUE(OneFailureNaming(world.window, "pregonix.lock", "nothing was written"));
        EXPECT_TRUE(StateOf(world) == state) << "the failed command changed the window's state";
    } else {
        // Nothing to write: it goes on without waiting for the other writer.
        EXPECT_EQ(Failures(), 0u) << world.window.lastMessage().text;
    }
    EXPECT_TRUE(other.Finished());
}

INSTANTIATE_TEST_SUITE_P(Commands, WindowCommandUnderLock, ::testing::ValuesIn(kWritingCommands),
                         [](const ::testing::TestParamInfo<WritingCommand>& info) {
                             return std::string(info.param.name);
                         });

// Seventy writers at once, each taking the lock for one change: twenty add a site to one list
// (a read, change and rewrite of the whole file) and fifty append to one history. Without the
// lock, rewrites running side by side drop each other's sites.
constexpr int kSiteWriters = 20;
constexpr int kHistoryWriters = 50;
constexpr const char* kCrowdProgram = "Widget 1.0";
constexpr store::Date kCrowdDate{2000, 3, 1};

store::SiteRecord SiteOf(int i) {
    return {"http://site" + std::to_string(i) + ".example", "Site " + std::to_string(i)};
}

std::string HistorySiteOf(int i) {
    return "http://seen" + std::to_string(i) + ".example ";
}

// One writer of the crowd: says it is ready, waits for the parent to let them all go, then
// makes its one change under the lock.
TEST(FolderLockProcesses, CrowdChild) {
    if (!IsChildRun()) return;
    const fs::path folder = FolderOfChild();
    const int i = std::stoi(EnvironmentValue("PREGONIX_TEST_WRITER"));
    Mark(EnvironmentValue("PREGONIX_TEST_READY"));
    ASSERT_TRUE(AwaitParent()) << "started by a stray byte";
    const store::FolderLock lock(folder, kPatient);
    if (i < kSiteWriters) {
        app::AddSite(folder, app::SiteList::Web, SiteOf(i));
    } else {
        app::RecordOutcome(folder, kCrowdProgram, app::SiteList::Web, HistorySiteOf(i),
                           app::Outcome::Success, kCrowdDate);
    }
}

TEST(FolderLockProcesses, ManyWritersAtOnceLoseNothing) {
    TempFolder folder;
    TempFolder signals;
    const std::string program = kCrowdProgram;
    const auto ready = [&](int i) { return signals.path() / ("ready " + std::to_string(i)); };
    const auto log = [&](int i) { return signals.path() / ("log " + std::to_string(i)); };

    std::vector<ChildProcess> children;
    for (int i = 0; i < kSiteWriters + kHistoryWriters; ++i) {
        ChildOptions options;
        options.environment = {{"PREGONIX_TEST_FOLDER", Utf8Of(folder.path())},
                               {"PREGONIX_TEST_WRITER", std::to_string(i)},
                               {"PREGONIX_TEST_READY", Utf8Of(ready(i))}};
        options.output = Output::File;
        options.outputFile = log(i);
        options.inputPipe = true;
        children.push_back(StartSelf(kCrowdChild, options));
    }
    // A started process takes a while to get going: the crowd goes only once all are waiting.
    for (int i = 0; i < static_cast<int>(children.size()); ++i) {
        ASSERT_TRUE(Marked(children[i], ready(i))) << "writer " << i << ":\n" << LogOf(log(i));
    }
    for (ChildProcess& child : children) child.CloseInput();  // let them all go at once
    for (int i = 0; i < static_cast<int>(children.size()); ++i) {
        EXPECT_TRUE(RanToItsEnd(children[i], log(i))) << "writer " << i;
    }

    std::vector<store::SiteRecord> expectedSites;
    for (int i = 0; i < kSiteWriters; ++i) expectedSites.push_back(SiteOf(i));
    std::vector<store::SiteRecord> sites = app::ListSites(folder.path(), app::SiteList::Web);
    const auto byTech = [](const store::SiteRecord& a, const store::SiteRecord& b) {
        return a.tech < b.tech;
    };
    std::sort(sites.begin(), sites.end(), byTech);
    std::sort(expectedSites.begin(), expectedSites.end(), byTech);
    EXPECT_EQ(sites, expectedSites);

    // The same fifty outcomes recorded one after another give the lines to expect.
    TempFolder alone;
    for (int i = kSiteWriters; i < kSiteWriters + kHistoryWriters; ++i) {
        app::RecordOutcome(alone.path(), program, app::SiteList::Web, HistorySiteOf(i),
                           app::Outcome::Success, kCrowdDate);
    }
    const auto linesOf = [](std::string bytes) {
        std::vector<std::string> lines;
        std::size_t end = 0;
        while ((end = bytes.find("\r\n")) != std::string::npos) {
            lines.push_back(bytes.substr(0, end));
            bytes.erase(0, end + 2);
        }
        EXPECT_EQ(bytes, "") << "a line without its end";
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const std::string historyFile = app::HistoryFileOf(program);
    const std::vector<std::string> lines = linesOf(folder.Read(historyFile));
    EXPECT_EQ(lines.size(), static_cast<std::size_t>(kHistoryWriters));
    EXPECT_EQ(lines, linesOf(alone.Read(historyFile)));
    EXPECT_TRUE(std::adjacent_find(lines.begin(), lines.end()) == lines.end()) << "a line twice";

    EXPECT_EQ(folder.Listing(), historyFile + "\nweb.lst\n") << "a lock or temporary file was left";
}

}  // namespace
}  // namespace pregonix::testing
