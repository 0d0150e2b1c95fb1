// Every command of pregonix-cli that writes, with the operating system failing at each step of
// its writes in turn, found by a clean run first: creating each temporary copy, each write, each
// flush, each rename, each append. After every failure the whole folder is as it was before the
// command (every file's bytes, nothing added, nothing left behind), the command said which file
// and why with exit 74, and the same command then works. With standard output full, a command
// either changes nothing or finishes and prints nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "../cli/CliTesting.h"
#include "FaultInjection.h"
#include "TempFolder.h"
#include "ops/CompanyOperations.h"
#include "ops/HistoryOperations.h"
#include "ops/PadOperations.h"
#include "ops/ProgramOperations.h"
#include "ops/SiteOperations.h"
#include "store/LegacyProgramRecord.h"

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;
using app::Field;
using store::faults::Step;

// Reads in binary mode so that line ends and non-UTF-8 bytes reach the test unchanged. A fixture
// that cannot be opened gives an empty string here, not an error.
std::string PadFixture(const std::string& name) {
    std::ifstream file(fs::path(PREGONIX_PAD_FIXTURES) / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A folder after a while of use: a saved version with its kept PAD document, an old-format
// file, company data, both lists, a history and notes. Release and PAD files lie outside.
struct World {
    // Runs before any fault is set up, so the writes made here are neither counted nor failed.
    // Each run builds its own World, which lets results from different runs be compared byte for
    // byte.
    World() {
        app::FieldTexts texts;
        texts[Field::appName] = "Widget";
        texts[Field::appVer] = "1.2";
        texts[Field::appFileName] = "WIDGET12.ZIP";
        texts[Field::appCost] = "19.95";
        texts[Field::app80] = "Counts widgets.";
        app::SaveProgram(
            data, store::EmptyProgramRecord(), texts,
            {app::KeptPadFile("Widget_1.2._PI", PadFixture("indented-windows-1252.xml"))});
        // Starting from a decoded empty record leaves only the name and version to fill in. The
        // encoded bytes then go straight to disk, giving the convert command an old-format file to
        // work on.
        store::LegacyProgramRecord old = store::DecodeLegacyProgramRecord("");
        old.name = "Old";
        old.version = "1.0";
        folder.Write("Old_1.0._PI", store::EncodeLegacyProgramRecord(old));
        app::SaveCompanyInfo(data, {"Acme", "1 Main St", "", "555", "", "http://acme.example",
                                    "Jo Doe", "jo@acme.example"});
        app::AddSite(data, app::SiteList::Web, {"http://b.example/submit", "Bee"});
        app::AddSite(data, app::SiteList::Web, {"http://a.example/form", "Ay"});
        // Only the b.example site gets an outcome. The record commands below use a.example, so
        // they add to a history that already holds an entry for another site.
        app::RecordOutcome(data, "Widget 1.2", app::SiteList::Web, "http://b.example/submit",
                           app::Outcome::Success, {2026, 1, 2});
        folder.Write("notes.txt", "old notes\r\n");
        outside.Write("widget13.zip", std::string(3000, 'z'));
        outside.Write("pad.xml", PadFixture("full-3.11.xml"));
        std::ifstream metainfo(fs::path(PREGONIX_CHANNEL_FIXTURES) / "appstream" /
                                   "example.northwind.Widget.metainfo.xml",
                               std::ios::binary);
        outside.Write("widget.metainfo.xml", std::string(std::istreambuf_iterator<char>(metainfo),
                                                         std::istreambuf_iterator<char>()));
    }
    std::string Outside(const std::string& name) const { return (outside.path() / name).string(); }

    // The order of these members matters: data refers to the path held by folder, so folder must
    // be constructed first. For the same reason a World is passed by reference and not copied,
    // since a copy's data would still point at the first folder.
    TempFolder folder;
    TempFolder outside;
    const fs::path& data = folder.path();
};

// Setup and arguments are functions because the temporary paths exist only once a World does,
// while the list of commands is built when the tests are registered. Both are called again for
// each new World.
struct Command {
    const char* name;
    std::function<void(World&)> setup;  // beyond the common folder
    std::function<std::vector<std::string>(const World&)> arguments;
    // Handed to the command as its standard input; it stays empty for commands that read nothing
    // from there.
    std::string input = "";
};

// Release facts of Widget 1.2 with an installer and a member this program does not know.
void WriteReleaseFacts(World& w) {
    // The installer URL here is the one that "installer remove" names further down, so the two
    // have to change together.
    w.folder.Write("Widget_1.2.release.json",
                   "{\n  \"license\": \"MIT\",\n  \"x-kept\": 1,\n  \"release-notes\": \"1.2\",\n"
                   "  \"installers\": [{\"url\": \"https://a.example/w12.exe\"}]\n}\n");
}

// Each entry must succeed on a clean run and change at least one file in the data folder, or the
// matrix test stops before injecting anything. Anything a command needs beyond the common folder
// belongs in its setup, whose writes are not counted.
std::vector<Command> Commands() {
    const auto none = [](World&) {};
    // Wraps a fixed argument list for commands that need no path from the World. The inner lambda
    // captures the list by value, because it is called long after this function has returned.
    const auto words = [](std::vector<std::string> list) {
        return [list](const World&) { return list; };
    };
    return {
        {"set", none, words({"set", "Widget", "1.2", "cost=24.95", "desc80=Counts more."})},
        {"set --create", none, words({"set", "Gadget", "2.0", "cost=5", "--create"})},
        {"retire", none, words({"retire", "Widget", "1.2"})},
        {"reactivate",
         [](World& w) {
             // Retiring first gives reactivate something to change. This happens in setup, so only
             // the writes of reactivate itself are put through the faults.
             RunOn(w.data, {"retire", "Widget", "1.2"});
         },
         words({"reactivate", "Widget", "1.2"})},
        {"new-version (with the kept document)", none,
         words({"new-version", "Widget", "1.2", "1.3"})},
        {"convert", none, words({"convert", "Old", "1.0"})},
        {"sizes", none,
         [](const World& w) {
             return std::vector<std::string>{"sizes", "Widget", "1.2", w.Outside("widget13.zip")};
         }},
        {"company", none, words({"company", "name=Acme Two", "phone=556"})},
        {"company (no company.dat yet)", [](World& w) { fs::remove(w.data / "company.dat"); },
         words({"company", "name=Acme Two"})},
        {"sites add", none, words({"sites", "add", "web", "http://c.example/", "Sea"})},
        {"sites add (no list yet)", none, words({"sites", "add", "mail", "news@list.example"})},
        {"sites edit", none,
         words({"sites", "edit", "web", "http://a.example/form", "http://a.example/new", "Ay2"})},
        {"sites remove", none, words({"sites", "remove", "web", "http://a.example/form"})},
        {"record ok", none,
         words({"record", "Widget", "1.2", "web", "http://a.example/form", "ok", "--date",
                "2026-02-03"})},
        {"record failed (no history yet)", [](World& w) { fs::remove(w.data / "Widget 1.2.hst"); },
         words({"record", "Widget", "1.2", "web", "http://a.example/form", "failed", "--date",
                "2026-02-03"})},
        {"notes --set", none, words({"notes", "--set", "-"}), "new notes\nsecond line\n"},
        {"pad import (a new version)", [](World& w) { fs::remove(w.data / "Widget_1.2.pad.xml"); },
         [](const World& w) {
             return std::vector<std::string>{"pad", "import", w.Outside("pad.xml")};
         }},
        {"pad import --company (a new version)", none,
         [](const World& w) {
             return std::vector<std::string>{"pad", "import", w.Outside("pad.xml"), "--company"};
         }},
        {"pad import --company (over a version and its document)", none,
         [](const World& w) {
             // Naming Widget 1.2 after the path directs the import onto the existing version,
             // where the two entries above let the document decide the name and version.
             return std::vector<std::string>{"pad",    "import", w.Outside("pad.xml"),
                                             "Widget", "1.2",    "--company"};
         }},
        {"release (no facts yet)", none,
         words({"release", "Widget", "1.2", "license=MIT", "app-id=io.github.example.Widget"})},
        {"release (over its facts)", WriteReleaseFacts,
         words({"release", "Widget", "1.2", "license=Apache-2.0"})},
        {"installer add", WriteReleaseFacts,
         words({"installer", "add", "Widget", "1.2", "https://a.example/w12.zip", "--sha256",
                std::string(64, 'a')})},
        {"installer add --file (filling the sizes)", WriteReleaseFacts,
         [](const World& w) {
             return std::vector<std::string>{"installer",
                                             "add",
                                             "Widget",
                                             "1.2",
                                             "https://a.example/w13.zip",
                                             "--file",
                                             w.Outside("widget13.zip")};
         }},
        {"installer remove", WriteReleaseFacts,
         words({"installer", "remove", "Widget", "1.2", "https://a.example/w12.exe"})},
        {"new-version (with the kept document and the release facts)", WriteReleaseFacts,
         words({"new-version", "Widget", "1.2", "1.3"})},
        // The record, its release facts (kept members and all) and company.dat in one change.
        {"channel import --company (over a version and its facts)",
         [](World& w) {
             w.folder.Write("Widget_1.2.release.json",
                            "{\"app-id\": \"org.example.Old\", \"x\": 1}");
         },
         [](const World& w) {
             return std::vector<std::string>{
                 "channel", "import",   w.Outside("widget.metainfo.xml"),
                 "--name",  "Widget",   "--version",
                 "1.2",     "--company"};
         }},
        {"pad export -o", none,
         [](const World& w) {
             // The output path is placed inside the data folder on purpose: the tests compare only
             // that folder, so an export elsewhere would count as having changed nothing.
             return std::vector<std::string>{"pad", "export", "Widget",
                                             "1.2", "-o",     (w.data / "Widget.xml").string()};
         }},
    };
}

// The values double as indexes into the seen array of the matrix test, so each must lie below
// kStepCount. A step left out of this list is neither counted nor failed.
constexpr Step kSteps[] = {Step::CreateTemp, Step::Write, Step::Flush, Step::Rename, Step::Append};

struct Fault {
    const char* what;
    store::faults::Injection injection;
};

// The files a clean run changed, added or removed: a failure must name one of them.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before,
                                 const std::map<std::string, std::string>& after) {
    // Two passes are needed: the first finds files that are new or hold other bytes, the second
    // finds those that are gone. The contains check comes before at, which would throw for a name
    // that is not there.
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after) {
        if (!before.contains(name) || before.at(name) != bytes) names.push_back(name);
    }
    for (const auto& [name, bytes] : before) {
        if (!after.contains(name)) names.push_back(name);
    }
    return names;
}

// What differs between two states of the folder, by name, short enough to read.
std::string Difference(const std::map<std::string, std::string>& was,
                       const std::map<std::string, std::string>& is) {
    // Equal states give an empty string, which is what the tests compare against; otherwise the
    // text itself becomes the failure message.
    std::string text;
    for (const auto& [name, bytes] : is) {
        if (!was.contains(name)) {
            text += "added " + name + "\n";
        } else if (was.at(name) != bytes) {
            // Bytes are compared, not sizes, so a file rewritten with other content of the same
            // length is still reported, for example as "5 to 5 bytes".
            text += "changed " + name + " (" + std::to_string(was.at(name).size()) + " to " +
                    std::to_string(bytes.size()) + " bytes)\n";
        }
    }
    for (const auto& [name, bytes] : was) {
        if (!is.contains(name)) text += "removed " + name + "\n";
    }
    return text;
}

class CliFaultMatrix : public ::testing::TestWithParam<Command> {};

// Works in two phases. A clean run records how often each step happens, which files change and the
// final folder; then the command is repeated in a new World for each occurrence of each step and
// each kind of error.
TEST_P(CliFaultMatrix, AFailureAtAnyWriteStepLeavesTheWholeFolderAsItWas) {
    const Command& command = GetParam();
    std::map<std::string, std::string> after;
    std::vector<std::string> changed;
    std::size_t seen[store::faults::kStepCount] = {};
    {
        World w;
        command.setup(w);
        const auto before = FolderContents(w.data);
        CliResult done;
        {
            // Made without arguments it only counts. Its scope covers the command alone, and the
            // counts are copied out before it ends, so neither the setup nor the later folder
            // reads are included.
            const ScopedFault counter;
            done = RunOn(w.data, command.arguments(w), command.input);
            for (const Step s : kSteps) seen[static_cast<int>(s)] = counter.Seen(s);
        }
        ASSERT_EQ(done.code, 0) << done.err;
        after = FolderContents(w.data);
        changed = Changed(before, after);
        // Without a changed file there would be no name to look for in the error message, and the
        // comparisons below would prove nothing.
        ASSERT_FALSE(changed.empty()) << "the command changed nothing";
    }

    int injected = 0;
    for (const Step step : kSteps) {
        std::vector<Fault> faults = {{"ENOSPC", {ENOSPC, 0}}, {"EIO", {EIO, 0}}};
        // The third kind applies only to the two steps that put bytes into a file. A clean run
        // with 4 writes and 1 rename thus leads to 4 x 3 + 1 x 2 = 14 injected runs for those
        // steps.
        if (step == Step::Write || step == Step::Append) faults.push_back({"short", {ENOSPC, 7}});
        // Occurrences count from zero: if the clean run saw 3 renames, n takes 0, 1 and 2. A step
        // the command never reaches is skipped.
        for (std::size_t n = 0; n < seen[static_cast<int>(step)]; ++n) {
            for (const Fault& fault : faults) {
                SCOPED_TRACE("step " + std::to_string(static_cast<int>(step)) + " #" +
                             std::to_string(n) + ", " + fault.what);
                World w;
                command.setup(w);
                const auto before = FolderContents(w.data);
                CliResult failed;
                {
                    // The fault lives only inside this block, so the folder checks and the second
                    // attempt below run with nothing injected.
                    const ScopedFault inject(step, n, fault.injection);
                    failed = RunOn(w.data, command.arguments(w), command.input);
                    // Guards against a run that takes another path than the clean one and never
                    // reaches occurrence n. Without it, a command that simply succeeded would be
                    // judged as if it had met the fault.
                    ASSERT_TRUE(inject.Fired());
                }
                ++injected;
                EXPECT_EQ(failed.code, 74) << failed.err;
                EXPECT_NE(failed.err.find(std::strerror(fault.injection.error)), std::string::npos)
                    << failed.err;
                // One matching name is enough, because a command may write several files and the
                // message concerns the one that failed. The match is a plain search for the file
                // name within the error text.
                bool named = false;
                for (const std::string& name : changed) {
                    named = named || failed.err.find(name) != std::string::npos;
                }
                EXPECT_TRUE(named) << failed.err << Difference(before, after);
                EXPECT_EQ(Difference(before, FolderContents(w.data)), "");
                // The same command then works, whatever the first attempt left.
                const CliResult again = RunOn(w.data, command.arguments(w), command.input);
                EXPECT_EQ(again.code, 0) << again.err;
                // The retry must end in the same bytes as the clean run, although that ran in
                // another folder. This holds only for commands whose output depends on neither the
                // temporary path nor the clock, which is why the record commands pass a fixed
                // --date.
                EXPECT_EQ(Difference(after, FolderContents(w.data)), "");
            }
        }
    }
    // Keeps the test from passing emptily when no step was counted, for instance if a command
    // wrote its files by a route the fault counter does not see.
    EXPECT_GT(injected, 0);
}

// Standard output that takes nothing, as a full disk behind it does.
class FullOutput : public std::streambuf {
  protected:
    // With no buffer set, single characters arrive here and blocks arrive in xsputn, so both have
    // to refuse for the stream to go bad. Flushing is left at its default and succeeds, so a
    // command that prints nothing notices no failure.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_P(CliFaultMatrix, OutputThatCannotBeWrittenChangesNothingOrComesAfterTheChange) {
    const Command& command = GetParam();
    std::map<std::string, std::string> after;
    {
        World w;
        command.setup(w);
        ASSERT_EQ(RunOn(w.data, command.arguments(w), command.input).code, 0);
        // The state after a normal run, kept as the yardstick for the case where the command
        // reports success despite the full output.
        after = FolderContents(w.data);
    }
    World w;
    command.setup(w);
    const auto before = FolderContents(w.data);
    std::vector<std::string> arguments = command.arguments(w);
    // RunCli is called directly so that the refusing stream can be passed in. The program name and
    // the folder option therefore have to be put in front of the command's own words here.
    arguments.insert(arguments.begin(), {"pregonix-cli", "--folder", w.data.string()});
    std::istringstream in(command.input);
    FullOutput full;
    std::ostream out(&full);
    std::ostringstream err;
    const int code = cli::RunCli(arguments, in, out, err);
    // Both outcomes are allowed, but nothing between them: exit 0 demands the complete change, and
    // any other exit must be 74 with the folder untouched. A change that was made but reported as
    // failed would be caught by the last check.
    if (code == 0) {
        EXPECT_EQ(Difference(after, FolderContents(w.data)), "");  // it had nothing to print
    } else {
        EXPECT_EQ(code, 74) << err.str();
        EXPECT_NE(err.str().find("standard output"), std::string::npos) << err.str();
        EXPECT_EQ(Difference(before, FolderContents(w.data)), "");
    }
}

// Real obstacles rather than the seam: a directory where the new version's document goes.
// Neither the record nor anything else is written, and once the directory is gone the same
// command works (it used to say the version exists).
TEST(CliMultiFileWrites, ADirectoryInTheWayOfOneFileWritesNoneOfThem) {
    struct Case {
        const char* what;
        // Serves both as the name of the directory put in the way and as the text the error
        // message must contain, so it has to be exactly the file name the command would write.
        const char* blocked;
        std::function<std::vector<std::string>(const World&)> arguments;
    };
    const Case cases[] = {
        {"new-version", "Widget_1.3.pad.xml",
         [](const World&) {
             return std::vector<std::string>{"new-version", "Widget", "1.2", "1.3"};
         }},
        {"pad import --company", "Tidy Clocks_3.2.1.pad.xml",
         [](const World& w) {
             return std::vector<std::string>{"pad", "import", w.Outside("pad.xml"), "--company"};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        fs::create_directory(w.data / c.blocked);
        const auto before = FolderContents(w.data);
        const CliResult blocked = RunOn(w.data, c.arguments(w));
        EXPECT_EQ(blocked.code, 74) << blocked.err;
        EXPECT_NE(blocked.err.find(c.blocked), std::string::npos) << blocked.err;
        EXPECT_EQ(Difference(before, FolderContents(w.data)), "");
        // This removes a directory only while it is empty, and throws otherwise, so it would also
        // expose anything the refused command had left inside.
        fs::remove(w.data / c.blocked);
        const CliResult again = RunOn(w.data, c.arguments(w));
        EXPECT_EQ(again.code, 0) << again.err;
        // Confirms that the command really writes a file under the blocked name. Had the name been
        // wrong, the directory would not have stood in the way of anything.
        EXPECT_TRUE(fs::is_regular_file(w.data / c.blocked));
    }
}

// Test names allow few characters, while the command names contain spaces, dashes and brackets, so
// they pass through TestNameOf. The results must differ from one another, as the framework rejects
// duplicates.
std::string NameOf(const ::testing::TestParamInfo<Command>& info) {
    return TestNameOf(info.param.name);
}

// The list is built once at registration, and each command in it goes through both parameterized
// tests above, so a new entry in Commands is covered by the two without further code.
INSTANTIATE_TEST_SUITE_P(EveryWritingCommand, CliFaultMatrix, ::testing::ValuesIn(Commands()),
                         NameOf);

}  // namespace
}  // namespace pregonix::testing
