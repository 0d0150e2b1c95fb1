// Every command of the window that writes, with the operating system failing at each step of its
// writes in turn: creating each temporary copy, each write, each flush, each rename, and the
// append. After each failure the whole folder is as it was before the command (every file's
// bytes; nothing added, nothing left behind, also where a command writes two files), the user
// saw one message naming the file and the reason, the application state is as before the
// command, and the same command then works.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "AppWorld.h"
#include "FakeWindow.h"
#include "FaultInjection.h"
#include "TempFolder.h"
#include "store/LegacyProgramRecord.h"
#include "store/SiteList.h"
#include "window/WindowController.h"

namespace pregonix::testing {
namespace {

using app::Answer;
using app::Field;
using store::faults::Step;

// Every before-and-after check in the matrix goes through this one map of file name to bytes, so
// comparing two snapshots covers both names and contents.
std::map<std::string, std::string> Snapshot(const TempFolder& folder) {
    return FolderContents(folder.path());
}

// Reads in binary mode so the fixture's bytes, line ends and encoding included, come through
// unchanged. A fixture that cannot be opened gives an empty string, not an error.
std::string PadFixture(const std::string& name) {
    std::ifstream file(std::filesystem::path(PREGONIX_PAD_FIXTURES) / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// What a test compares as "the application state": the controller's state and what the window
// shows.
struct State {
    // The defaulted comparison covers every member, so a value added here is checked after each
    // injected failure once StateOf fills it.
    std::string venue, program, site, edited, caption, appStat;
    bool submitMode;
    // Held in its encoded form, so two records count as equal when they would be written as the
    // same bytes.
    std::string record;
    bool notesOpen;
    std::array<bool, app::kMenuCount> menus;
    std::map<app::Pane, bool> visible;
    bool operator==(const State&) const = default;
};

// Reads only from the controller and the fake window, so it can be called before and after a
// command without disturbing either.
State StateOf(const app::WindowController& app, const FakeWindow& window) {
    std::map<app::Pane, bool> visible;
    for (const auto pane : {app::Pane::File1, app::Pane::List1, app::Pane::Text1,
                            app::Pane::CompanyBox, app::Pane::SiteBox}) {
        visible[pane] = window.isVisible(pane);
    }
    // The values are matched to State's members by position. Several neighbours are plain strings,
    // so a swapped pair would still compile; keep this order in step with the struct.
    return {std::string(app::SiteListWord(app.Venue())),
            app.CurrentProgram(),
            app.CurrentSite(),
            app.EditedSiteTech(),
            window.caption,
            window.appStat,
            app.SubmitMode(),
            store::EncodeProgramRecord(app.CurrentRecord()),
            app.NotesOpen(),
            window.menus,
            visible};
}

struct World : AppWorld {
    void LoadWidget() {
        SaveAs("Widget", "1.2");
        Load("Widget_1.2._PI");
    }
    // Writes through the store, not through the controller, so setups call it before the command
    // that opens the list.
    void SiteList(const std::string& venue) {
        store::AddSite(folder.path(), venue, {"http://one.example/submit", "One"});
        store::AddSite(folder.path(), venue, {"http://two.example/form", "Two"});
    }
    // Imports a PAD file into the fields, answering the preview with Import.
    void ImportPad(const std::string& fixture) {
        // The source file lies in a second folder, so it never shows up in a snapshot of the data
        // folder.
        const std::filesystem::path file = outside.path() / fixture;
        // The unnamed stream is destroyed at the end of this statement, which closes the file
        // before the import reads it.
        std::ofstream(file, std::ios::binary) << PadFixture(fixture);
        window.chosenFiles.push_back(file);
        window.answers.push_back(Answer::Yes);
        app.ImportPadFile();
    }
    TempFolder outside;
};

// Setup runs with no fault active and before the counting starts; only run is put under failure.
// In the matrix run is called twice on the same world, once failing and once as the retry, so
// whatever it uses up must be supplied anew each time.
struct Command {
    const char* name;
    std::function<void(World&)> setup;
    std::function<void(World&)> run;
    // The matrix also subtracts this from the number of boxes shown, so it must equal the number
    // of questions asked by run alone, leaving out those asked during setup.
    int answers;  // Yes answers the command's questions need
};

std::vector<Command> Commands() {
    return {
        {"program Save (new)",
         [](World& w) {
             w.window.field(Field::appName) = "Widget";
             w.window.field(Field::appVer) = "1.2";
         },
         [](World& w) { w.app.SaveProgram(); }, 0},
        {"program Save (changes)",
         [](World& w) {
             w.LoadWidget();
             w.window.field(Field::appCost) = "19.95";
         },
         [](World& w) { w.app.SaveProgram(); }, 1},
        {"Retire", [](World& w) { w.LoadWidget(); }, [](World& w) { w.app.RetireProgram(); }, 1},
        {"Reactivate",
         [](World& w) {
             // Retiring is part of the setup and takes the Yes queued here, which is why this
             // entry's own count is 0.
             w.LoadWidget();
             w.window.answers.push_back(Answer::Yes);
             w.app.RetireProgram();
         },
         [](World& w) { w.app.ReactivateProgram(); }, 0},
        {"conversion",
         [](World& w) {
             store::LegacyProgramRecord old = store::DecodeLegacyProgramRecord("");
             old.name = "Old";
             old.version = "1.0";
             w.folder.Write("Old_1.0._PI", store::EncodeLegacyProgramRecord(old));
             // The old file was written straight into the folder, so the window's file list has to
             // be refreshed before the file can be selected in it.
             w.app.RefreshProgramFiles();
             w.window.SelectFile("Old_1.0._PI");
         },
         [](World& w) { w.app.LoadSelectedProgram(); }, 1},
        {"company Save",
         [](World& w) {
             w.app.ShowCompanyInfo();
             w.window.field(Field::CoName) = "Acme";
         },
         [](World& w) { w.app.SaveCompanyInfo(); }, 0},
        {"site Save (add)",
         [](World& w) {
             w.SiteList("web");
             w.app.MaintainWebList();
             w.app.AddSite();
             w.window.field(Field::SiteTech) = "http://three.example/";
             w.window.field(Field::SiteNick) = "Three";
         },
         [](World& w) { w.app.SaveSite(); }, 0},
        {"site Save (edit)",
         [](World& w) {
             w.SiteList("web");
             w.app.MaintainWebList();
             w.window.SelectListLine(store::JoinSite({"http://one.example/submit", "One"}));
             w.app.EditSite();
             w.window.field(Field::SiteNick) = "One renamed";
         },
         [](World& w) { w.app.SaveSite(); }, 0},
        {"site Delete",
         [](World& w) {
             w.SiteList("mail");
             w.app.MaintainMailList();
             w.window.SelectListLine(store::JoinSite({"http://two.example/form", "Two"}));
             w.app.EditSite();
         },
         [](World& w) { w.app.DeleteSite(); }, 1},
        {"Record Success",
         [](World& w) {
             w.LoadWidget();
             w.SiteList("web");
             w.app.ShowPendingWebSites();
             w.window.SelectListLine(store::JoinSite({"http://one.example/submit", "One"}));
             w.app.PickSite();
             // An earlier line without its line end, so the append has two parts to lose.
             w.folder.Write("Widget 1.2.hst", "NO W 02/01/00: http://two.example/form ");
         },
         [](World& w) { w.app.RecordSuccess(); }, 1},
        {"Record Failure / Pass",
         [](World& w) {
             // Unlike the entry above, the setup puts no history file in the folder. If a failed
             // append left a newly created one behind, the folder check would report it as added.
             w.LoadWidget();
             w.SiteList("mail");
             w.app.ShowPendingMailSites();
             w.window.SelectListLine(store::JoinSite({"http://two.example/form", "Two"}));
             w.app.PickSite();
         },
         [](World& w) { w.app.RecordFailure(); }, 1},
        {"notes save",
         [](World& w) {
             w.folder.Write("notes.txt", "old notes\r\n");
             w.app.OpenNotes();
             w.window.field(Field::Text1) = "new notes";
         },
         [](World& w) { w.app.SaveNotes(); }, 0},
        {"program Save after PAD import (a new version and its document)",
         [](World& w) { w.ImportPad("full-3.11.xml"); }, [](World& w) { w.app.SaveProgram(); }, 0},
        {"program Save after PAD import (over a version and its document)",
         [](World& w) {
             // The order matters: the import replaces the fields, so the name and version are set
             // back to Widget 1.2 afterwards. That aims the save at the record and document
             // already in the folder; the older document comes from another fixture.
             w.LoadWidget();
             w.folder.Write("Widget_1.2.pad.xml", PadFixture("indented-windows-1252.xml"));
             w.ImportPad("full-3.11.xml");
             w.window.field(Field::appName) = "Widget";
             w.window.field(Field::appVer) = "1.2";
         },
         [](World& w) { w.app.SaveProgram(); }, 1},
        {"PAD export", [](World& w) { w.LoadWidget(); },
         [](World& w) {
             // The file choice is queued in run, not in setup, because the retry needs a choice of
             // its own. The target lies in the data folder so that the snapshots cover the
             // exported file.
             w.window.chosenFiles.push_back(w.folder.path() / "Widget.xml");
             w.app.ExportPadFile();
         },
         1},
    };
}

struct Fault {
    const char* what;
    store::faults::Injection injection;
};

// For each command, a clean run counts how often each step is reached and keeps the resulting
// folder. Then every counted point is failed in turn, in a fresh world each time, and the command
// is repeated without the fault. The points come from the counter, so a command that gains a write
// is covered without a change here.
TEST(FaultMatrix, EveryWriteSurvivesAFailureAtEveryStep) {
    const Step steps[] = {Step::CreateTemp, Step::Write, Step::Flush, Step::Rename, Step::Append};
    int injected = 0;
    for (const Command& command : Commands()) {
        // A clean run tells the new version of every file and how many points the write has.
        std::map<std::string, std::string> after;
        std::size_t seen[store::faults::kStepCount] = {};
        {
            World w;
            command.setup(w);
            for (int i = 0; i < command.answers; ++i) w.window.answers.push_back(Answer::Yes);
            const std::size_t messages = w.window.messages.size();
            // Created after the setup so that the setup's own writes are not counted. The fault
            // below is also created after the setup, so its point numbers line up with these
            // counts.
            ScopedFault counter;
            command.run(w);
            for (const Step s : steps) seen[static_cast<int>(s)] = counter.Seen(s);
            // Only the questions the command asks; no failure.
            for (std::size_t m = messages; m < w.window.messages.size(); ++m) {
                ASSERT_NE(w.window.messages[m].icon, app::Icon::Critical)
                    << command.name << ": " << w.window.messages[m].text;
            }
            // Serves twice below: as the result the retry must reach, and as the list of file
            // names a failure message may mention.
            after = Snapshot(w.folder);
        }
        std::size_t points = 0;
        for (const Step s : steps) points += seen[static_cast<int>(s)];
        // With no points the loops below would run zero times and the command would pass without
        // being tested.
        ASSERT_GT(points, 0u) << command.name << " writes nothing?";

        for (const Step step : steps) {
            const bool writes = step == Step::Write || step == Step::Append;
            std::vector<Fault> faults = {{"ENOSPC", {ENOSPC, 0}}, {"EIO", {EIO, 0}}};
            // Only steps that pass bytes can stop part way. A command with two writes thus gets 2
            // x 3 = 6 runs for that step, and one with two renames gets 2 x 2 = 4.
            if (writes) faults.push_back({"short write", {ENOSPC, 7}});
            for (std::size_t n = 0; n < seen[static_cast<int>(step)]; ++n) {
                for (const Fault& fault : faults) {
                    SCOPED_TRACE(std::string(command.name) + ", step " +
                                 std::to_string(static_cast<int>(step)) + " #" + std::to_string(n) +
                                 ", " + fault.what);
                    // A new world for each fault keeps one failure from affecting the next and
                    // makes point n the same operation as in the clean run.
                    World w;
                    command.setup(w);
                    for (int i = 0; i < command.answers; ++i)
                        w.window.answers.push_back(Answer::Yes);
                    const auto before = Snapshot(w.folder);
                    const State state = StateOf(w.app, w.window);
                    const std::size_t messages = w.window.messages.size();
                    {
                        // The inner scope ends the fault before the checks and the retry, which
                        // must run against a working file system.
                        ScopedFault inject(step, n, fault.injection);
                        command.run(w);
                        // If the fault never fired, the command took a path with fewer points than
                        // the clean run, and the checks below would prove nothing about a failure.
                        ASSERT_TRUE(inject.Fired());
                    }
                    ++injected;
                    // The whole folder as before: every file, nothing added or left behind.
                    const auto now = Snapshot(w.folder);
                    for (const auto& [name, bytes] : now) {
                        EXPECT_TRUE(before.contains(name)) << name << " added";
                        if (before.contains(name)) {
                            // Compared inside EXPECT_TRUE so that a mismatch prints the file's
                            // name and size, not its whole contents.
                            EXPECT_TRUE(before.at(name) == bytes)
                                << name << " changed: " << bytes.size() << " bytes";
                        }
                    }
                    for (const auto& [name, bytes] : before) {
                        EXPECT_TRUE(now.contains(name)) << name << " was deleted";
                    }
                    // One message, naming a file and the reason.
                    const std::size_t shown = w.window.messages.size() - messages - command.answers;
                    // Retire, for example, adds two boxes, its question and the failure, and 2 - 1
                    // answer leaves 1. The subtraction is unsigned, so with fewer boxes than
                    // answers it wraps to a huge value and still fails here.
                    ASSERT_EQ(shown, 1u);
                    const app::Message& message = w.window.lastMessage();
                    EXPECT_EQ(message.icon, app::Icon::Critical);
                    EXPECT_NE(message.text.find(std::strerror(fault.injection.error)),
                              std::string::npos)
                        << message.text;
                    bool namesFile = false;
                    // Looks through the names from the clean run because a new file, such as the
                    // first save of Widget, does not exist in the folder before the command.
                    for (const auto& [name, bytes] : after) {
                        namesFile = namesFile || message.text.find(name) != std::string::npos;
                    }
                    EXPECT_TRUE(namesFile) << message.text;
                    EXPECT_TRUE(StateOf(w.app, w.window) == state) << "state changed";
                    // The next attempt works and gives the new version.
                    for (int i = 0; i < command.answers; ++i)
                        w.window.answers.push_back(Answer::Yes);
                    // Runs in the same world, without a new setup, so it also shows that the
                    // failed attempt left the fields and selections usable.
                    command.run(w);
                    EXPECT_EQ(Snapshot(w.folder), after);
                }
            }
        }
    }
    RecordProperty("fault_points_injected", injected);
    std::printf("fault points injected: %d\n", injected);
}

}  // namespace
}  // namespace pregonix::testing
