// Bad input: a clear message on standard error, the documented exit code, and no file touched.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <ios>
#include <istream>
#include <sstream>
#include <streambuf>
#include <system_error>
#include <utility>

#include "CliTesting.h"
#include "TempFolder.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "ops/NotesOperations.h"
#include "ops/ProgramOperations.h"
#include "ops/SiteOperations.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;

// One refused command line and what must come of it. An instance also gives its test a name, so
// each name must be unique and hold only letters, digits or underscores, as GoogleTest requires.
struct BadInput {
    const char* name;
    std::vector<std::string> arguments;
    int code;
    // Where it is empty only the code is checked, since an empty string is found in any message.
    const char* says;  // a piece of the message
};

const BadInput kBadInputs[] = {
    {"NoCommand", {}, 64, "subcommand"},
    {"UnknownCommand", {"publish"}, 64, "publish"},
    {"MissingArguments", {"show", "Widget"}, 64, "VERSION"},
    {"UnknownProgramKey", {"set", "Widget", "1.2", "colour=red"}, 64, "colour"},
    {"NoEqualsSign", {"set", "Widget", "1.2", "cost"}, 64, "KEY=VALUE"},
    {"NameCannotBeSet", {"set", "Widget", "1.2", "name=Gadget"}, 64, "new-version"},
    {"UnknownCompanyKey", {"company", "street=1"}, 64, "street"},
    {"UnknownList", {"pending", "Widget", "1.2", "ftp"}, 64, "web or mail"},
    {"UnknownOutcome", {"record", "Widget", "1.2", "web", "http://a.example/", "maybe"}, 64, ""},
    {"UnknownLayout", {"announce", "Widget", "1.2", "press"}, 64, ""},
    {"NameLeavesTheFolder", {"show", "../x", "1"}, 65, "path separator"},
    {"EmptyVersion", {"set", "Widget", " ", "--create"}, 65, "version is empty"},
    {"OverTheLimit", {"set", "Widget", "1.2", "cost=12345678901"}, 65, "at most 10"},
    {"LineBreakInOneLineField", {"set", "Widget", "1.2", "cost=1\n2"}, 65, "line break"},
    {"NotWindows1252", {"set", "Widget", "1.2", "desc45=\xCE\xA9mega"}, 65, "position 1"},
    {"NotUtf8", {"set", "Widget", "1.2", "desc45=caf\xE9"}, 65, "not valid UTF-8"},
    {"DateThatDoesNotExist",
     {"record", "Widget", "1.2", "web", "http://a.example/", "ok", "--date", "2001-02-29"},
     65,
     "does not exist"},
    {"NotADate",
     {"record", "Widget", "1.2", "web", "http://a.example/", "ok", "--date", "1.3.2000"},
     65,
     "YYYY-MM-DD"},
    {"SiteOverItsWidth", {"sites", "add", "web", std::string(101, 'u')}, 65, "at most 100"},
    {"ControlCharacterInAField",
     {"set", "Widget", "1.2",
      "desc45=a\x01"
      "b"},
     65,
     "desc45: the control character U+0001 at position 2"},
    {"EscapeInAMultiLineField",
     {"set", "Widget", "1.2", "desc2000=one\ntwo\x1B[2J"},
     65,
     "desc2000: the control character U+001B at position 8"},
    {"TabInAField", {"set", "Widget", "1.2", "cost=1\t2"}, 65, "U+0009 at position 2"},
    {"C1ControlInTheCompany",
     {"company", "name=Acme\xC2\x9D"},
     65,
     "name: the control character U+009D at position 5"},
    {"SiteAddressWithAComma",
     {"sites", "add", "web", "http://b.example/?a=1,2"},
     65,
     "URL: the address holds a comma at position 22"},
    {"SiteAddressWithTheDegreeSign",
     {"sites", "add", "mail", "news\xC2\xB0list@b.example", "News"},
     65,
     "URL: the address holds the degree sign (\xC2\xB0) at position 5"},
    {"SiteAddressWithAControlCharacter",
     {"sites", "add", "web", "http://b.example/\x1B]0;x\x07"},
     65,
     "the control character U+001B at position 18"},
    {"SiteNameWithAControlCharacter",
     {"sites", "add", "web", "http://b.example/", "B\x7F"},
     65,
     "NAME: the name holds the control character U+007F at position 2"},
    {"SiteEditedToACommaAddress",
     {"sites", "edit", "web", "http://a.example/", "http://a.example/a,b"},
     65,
     "NEW-URL: the address holds a comma"},
    {"NoSuchVersion", {"show", "Widget", "9"}, 66, "Widget_9._PI"},
    {"SiteNotInTheList",
     {"record", "Widget", "1.2", "mail", "http://a.example/", "ok"},
     66,
     "not in the mail list"},
    {"SiteToEditNotInTheList", {"sites", "edit", "web", "http://z.example/", "x"}, 66, ""},
    {"SiteToRemoveDiffersInCase", {"sites", "remove", "web", "HTTP://A.EXAMPLE/"}, 66, ""},
    {"NoReleaseFile", {"sizes", "Widget", "1.2", "/nonexistent/w.zip"}, 66, "w.zip"},
    {"CreateOverAnExistingVersion", {"set", "Widget", "1.2", "--create"}, 73, "exists"},
};

// Holds nothing itself: the test below makes a fresh folder for each row, so no row depends on
// another.
class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, AreRefusedWithTheirCodeAndWriteNothing) {
    const TempFolder folder;
    app::FieldTexts texts;
    texts[app::Field::appName] = "Widget";
    texts[app::Field::appVer] = "1.2";
    // The data is written through the operations and not through the command line, so a broken set
    // or sites add cannot spoil the setup.
    app::SaveProgram(folder.path(), store::EmptyProgramRecord(), texts);
    app::AddSite(folder.path(), app::SiteList::Web, {"http://a.example/", "A"});
    // These files exist, though empty, so the comparison at the end also notices a command that
    // rewrites one of them.
    for (const char* file : {"mail.lst", "Widget 1.2.hst", "company.dat", "notes.txt"}) {
        folder.Write(file, "");
    }
    // Taken after the whole setup and before the command, since whatever differs from it later
    // counts as a write.
    const auto before = FolderBytes(folder.path());

    const CliResult result = RunOn(folder.path(), GetParam().arguments);
    EXPECT_EQ(result.code, GetParam().code) << result.err;
    EXPECT_NE(result.err.find(GetParam().says), std::string::npos) << result.err;
    // A refused command leaves standard output empty, so a script that reads it gets no half
    // answer.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(FolderBytes(folder.path()), before);
}

// The row's own name replaces the number that GoogleTest would give, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Cli, BadInputs, ::testing::ValuesIn(kBadInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// A list of an earlier version may hold an address with a comma: its site can still be renamed.
TEST(CliSites, AnAddressAnOlderListHoldsMayStayWhenTheNameChanges) {
    const TempFolder folder;
    // AddSite is called directly because the command line refuses a new address with a comma.
    app::AddSite(folder.path(), app::SiteList::Web, {"http://a.example/?x,y", "A"});
    // The old and the new address are the same, so only the name changes. Giving a different
    // address with a comma is refused, as the table above has it.
    const CliResult result = RunOn(folder.path(), {"sites", "edit", "web", "http://a.example/?x,y",
                                                   "http://a.example/?x,y", "Ay"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(RunOn(folder.path(), {"sites", "list", "web"}).out, "http://a.example/?x,y\tAy\n");
}

// "Big Tool" 2 and "Big" "Tool 2" would record into one history, Big Tool 2.hst.
TEST(CliSharedHistory, NoCommandMakesAVersionWhoseHistoryAnotherVersionKeeps) {
    const TempFolder folder;
    const TempFolder outside;
    // Name and version are joined by a blank for the history: these two keep Big Tool 2.hst and
    // Big Tool 1.hst. "Big" with "Tool 2" would also give Big Tool 2.hst, although its own program
    // file would have another name.
    for (const auto& [name, version] : {std::pair{"Big Tool", "2"}, std::pair{"Big", "Tool 1"}}) {
        app::FieldTexts texts;
        texts[app::Field::appName] = name;
        texts[app::Field::appVer] = version;
        app::SaveProgram(folder.path(), store::EmptyProgramRecord(), texts);
    }
    const fs::path pad = outside.path() / "pad.xml";
    // Both streams are temporaries that end with this statement, so pad.xml is written out and
    // closed before a command reads it. It lies outside the program folder and so stays out of the
    // comparison.
    std::ifstream(fs::path(PREGONIX_PAD_FIXTURES) / "full-3.11.xml", std::ios::binary) >>
        std::ofstream(pad, std::ios::binary).rdbuf();
    const auto before = FolderBytes(folder.path());
    // The ways to make a version are tried in turn. Capitals do not avoid the clash, and a dry run
    // reports it as well, although it would write nothing.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"set", "Big", "Tool 2", "cost=5", "--create"},
             {"set", "BIG", "TOOL 2", "--create"},
             {"new-version", "Big", "Tool 1", "Tool 2"},
             {"pad", "import", pad.string(), "Big", "Tool 2"},
             {"pad", "import", pad.string(), "Big", "Tool 2", "--dry-run"}}) {
        SCOPED_TRACE(arguments.front() + " " + arguments[2]);
        const CliResult result = RunOn(folder.path(), arguments);
        EXPECT_EQ(result.code, 65) << result.err;
        // The message has to name both the shared history and the program file of the version that
        // keeps it, so the user can see what is in the way.
        for (const char* named : {"Big Tool 2.hst", "Big Tool_2._PI"}) {
            EXPECT_NE(result.err.find(named), std::string::npos) << result.err;
        }
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(FolderBytes(folder.path()), before);
    }
    // "Tool 3" would keep Big Tool 3.hst, which no version uses. That it works shows the refusals
    // above came from the clash and not from the command.
    EXPECT_EQ(RunOn(folder.path(), {"new-version", "Big", "Tool 1", "Tool 3"}).code, 0);
}

// The window locks a retired version out of submission; so does the command line.
TEST(CliRetired, ARetiredVersionIsRefusedItsPendingSitesAndOutcomes) {
    const TempFolder folder;
    app::FieldTexts texts;
    texts[app::Field::appName] = "Widget";
    texts[app::Field::appVer] = "1.3";
    app::SaveProgram(folder.path(), store::EmptyProgramRecord(), texts);
    app::AddSite(folder.path(), app::SiteList::Web, {"http://a.example/", "A"});
    folder.Write("Widget 1.3.hst", "");
    // Retiring changes the program file, so it has to come before the snapshot.
    ASSERT_EQ(RunOn(folder.path(), {"retire", "Widget", "1.3"}).code, 0);
    const auto before = FolderBytes(folder.path());
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"pending", "Widget", "1.3", "web"},
             {"record", "Widget", "1.3", "web", "http://a.example/", "ok"}}) {
        SCOPED_TRACE(arguments.front());
        const CliResult result = RunOn(folder.path(), arguments);
        EXPECT_EQ(result.code, 65);
        // The whole message is compared: it names the version and tells the user the way out.
        EXPECT_EQ(result.err, "pregonix-cli: Widget 1.3 is retired; reactivate it first\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(FolderBytes(folder.path()), before);
    }
    // What it had is still shown.
    EXPECT_EQ(RunOn(folder.path(), {"history", "Widget", "1.3"}).code, 0);
    // The same two commands are run again after reactivating. The site is still pending, so the
    // refused attempt to record it has left no trace.
    ASSERT_EQ(RunOn(folder.path(), {"reactivate", "Widget", "1.3"}).code, 0);
    EXPECT_EQ(RunOn(folder.path(), {"pending", "Widget", "1.3", "web"}).out,
              "http://a.example/\tA\n");
    EXPECT_EQ(
        RunOn(folder.path(), {"record", "Widget", "1.3", "web", "http://a.example/", "ok"}).code,
        0);
}

// Files from outside the folder (new notes, a PAD file, a release file) are read only when they
// are regular files within the size their reader takes: a folder, a pipe or a device is never
// read (a pipe without a writer would hang, /dev/zero would grow without end), and nothing is
// written.
TEST(CliOutsideFiles, OnlyARegularFileWithinItsLimitIsRead) {
    const TempFolder folder;
    const TempFolder outside;
    app::FieldTexts texts;
    texts[app::Field::appName] = "Widget";
    texts[app::Field::appVer] = "1.2";
    app::SaveProgram(folder.path(), store::EmptyProgramRecord(), texts);
    // Notes that exist already let the comparison show whether a refused notes --set has replaced
    // them.
    folder.Write("notes.txt", "kept\r\n");
    struct Intruder {
        const char* what;
        fs::path path;
        bool huge;  // a regular file beyond every reader's limit
    };
    std::vector<Intruder> intruders = {{"folder", outside.path() / "dir", false},
                                       {"huge", outside.path() / "huge", true}};
    fs::create_directory(intruders[0].path);
    // resize_file needs a file that exists, so an empty one is made first. It is then grown to one
    // byte over the notes' limit. The PAD commands must refuse that size too, so their limit may
    // not be higher.
    std::ofstream(intruders[1].path, std::ios::binary).close();
    // Sparse on Linux; NTFS extends it without writing the zeros.
    fs::resize_file(intruders[1].path, app::kMaxNotesBytes + 1);
#ifndef _WIN32
    // Pipes made with mkfifo and /dev/zero exist only on the POSIX side, so on Windows the folder
    // and the huge file are the cases that run.
    intruders.push_back({"pipe", outside.path() / "fifo", false});
    ASSERT_EQ(::mkfifo(intruders.back().path.c_str(), 0666), 0);
    intruders.push_back({"device", "/dev/zero", false});
#endif
    // The intruders lie outside this folder, so making them does not show in the snapshot.
    const auto before = FolderBytes(folder.path());
    for (const Intruder& intruder : intruders) {
        std::vector<std::vector<std::string>> commands = {
            {"notes", "--set", intruder.path.string()},
            {"pad", "import", intruder.path.string(), "Widget", "1.2"},
            {"pad", "check", "--file", intruder.path.string()}};
        // (A release file may be as large as it likes: only its length is taken.)
        if (!intruder.huge) commands.push_back({"sizes", "Widget", "1.2", intruder.path.string()});
        for (const std::vector<std::string>& arguments : commands) {
            SCOPED_TRACE(std::string(intruder.what) + ": " + arguments.front());
            const CliResult result = RunOn(folder.path(), arguments);
            // Two different refusals: a regular file that is too long gives 74, and a path that is
            // no regular file gives 66, as a missing file does.
            EXPECT_EQ(result.code, intruder.huge ? 74 : 66) << result.err;
            EXPECT_NE(result.err.find(intruder.huge ? "too large" : "is not a file"),
                      std::string::npos)
                << result.err;
            EXPECT_EQ(FolderBytes(folder.path()), before);
        }
    }
}

// A stream that fails as a closed standard input does in the C++ library.
class FailingInput : public std::streambuf {
  protected:
    // Called when the stream needs its first byte, as no buffer is ever set up. Input functions of
    // istream catch the exception and set badbit, while code that reads the buffer directly sees
    // it thrown; the command has to end with the same exit code in either case.
    int_type underflow() override {
        throw std::ios_base::failure("basic_filebuf::underflow error reading the file",
                                     std::error_code(EBADF, std::generic_category()));
    }
};

TEST(CliStandardInput, NotesFromAClosedOrEndlessInputAreRefusedAndKeepTheOld) {
    const TempFolder folder;
    folder.Write("notes.txt", "kept\r\n");
    FailingInput failing;
    std::istream closed(&failing);
    std::ostringstream out;
    std::ostringstream err;
    // RunCli is called directly, as RunOn takes the input as a string and could not pass a failing
    // stream. The first argument stands for the program's name, which RunOn otherwise supplies.
    const int code =
        cli::RunCli({"pregonix-cli", "--folder", folder.path().string(), "notes", "--set", "-"},
                    closed, out, err);
    EXPECT_EQ(code, 74);
    EXPECT_NE(err.str().find("standard input could not be read"), std::string::npos) << err.str();
    // The listing shows that no half-written file is left beside the old notes.
    EXPECT_EQ(folder.Listing(), "notes.txt\n");
    EXPECT_EQ(folder.Read("notes.txt"), "kept\r\n");

    // The limit, on a small scale: everything up to it is read, a byte more is refused.
    std::istringstream input("0123456789");
    // Exactly ten bytes at a limit of ten are accepted, so the limit itself is still allowed.
    EXPECT_EQ(cli::ReadStandardInput(input, 10), "0123456789");
    std::istringstream more("0123456789x");
    try {
        cli::ReadStandardInput(more, 10);
        // Reached only when no error was thrown, which would otherwise pass unnoticed.
        ADD_FAILURE() << "read past the limit";
    } catch (const cli::CliError& error) {
        EXPECT_EQ(error.code(), cli::ExitCode::FileFault);
        EXPECT_NE(std::string(error.what()).find("more than 10 bytes"), std::string::npos);
    }
}

// The notes are free text: line breaks and tabs stay, nothing that acts on a terminal goes in.
TEST(CliNotes, NewNotesMayHoldTabsButNoOtherControlCharacter) {
    const TempFolder folder;
    folder.Write("notes.txt", "kept\r\n");
    // The length is given for the first string because a constructor without it would stop at the
    // zero byte. The other two hold an escape and DEL, U+007F, which lies above the printable
    // ASCII characters.
    for (const std::string& input :
         {std::string("a\0b", 3), std::string("a\x1B[31mb"), std::string("ab\x7F")}) {
        const CliResult result = RunOn(folder.path(), {"notes", "--set", "-"}, input);
        EXPECT_EQ(result.code, 65);
        // The common start "U+00" fits the codes of all three inputs: U+0000, U+001B and U+007F.
        EXPECT_NE(result.err.find("notes: the control character U+00"), std::string::npos)
            << result.err;
        EXPECT_EQ(folder.Read("notes.txt"), "kept\r\n");
    }
    // The input mixes a bare LF with a CR LF. Both are stored as CR LF, and the pair that was
    // there already is not doubled.
    ASSERT_EQ(RunOn(folder.path(), {"notes", "--set", "-"}, "a\tb\nc\r\n").code, 0);
    EXPECT_EQ(folder.Read("notes.txt"), "a\tb\r\nc\r\n");
}

// Files of an earlier version, or edited elsewhere, may hold control characters: they load, and
// what prints them shows each as its symbol, so that none acts on the terminal; --raw keeps the
// bytes.
TEST(CliOutput, StoredControlCharactersArePrintedAsSymbols) {
    const TempFolder folder;
    app::FieldTexts texts;
    texts[app::Field::appName] = "Widget";
    texts[app::Field::appVer] = "1.2";
    // Saved through the operation, because set refuses control characters. This is how such bytes
    // get into a record here.
    texts[app::Field::app45] = "a\x1B[2Jb";
    texts[app::Field::appCost] = "1\r\n2\t";
    // Holds a CR LF, a tab, a CR without its LF and \x9D, a byte to which Windows-1252 assigns no
    // character.
    texts[app::Field::app250] = "one\r\ntwo\tthree\rfour\x9D";
    app::SaveProgram(folder.path(), store::EmptyProgramRecord(), texts);
    app::AddSite(folder.path(), app::SiteList::Web, {"http://a.example/\x07", "A\tB"});
    folder.Write("notes.txt", "bell\x07\r\n");
    // Eight lines, one for each company field, of which only the name is filled.
    folder.Write("company.dat", "Acme\x1B\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");

    const std::string show = RunOn(folder.path(), {"show", "Widget", "1.2"}).out;
    // The symbol is U+2400 plus the code, so 1B becomes U+241B. In the one-line cost, CR, LF and
    // tab all turn into symbols. In the multi-line desc250, CR LF stays a line break and the tab
    // stays, but the lone CR becomes a symbol. \x9D has no character and is shown as U+FFFD.
    for (const char* line : {"desc45: a\u241B[2Jb\n", "cost: 1\u240D\u240A2\u2409\n",
                             "desc250: one\ntwo\tthree\u240Dfour\uFFFD\n"}) {
        EXPECT_NE(show.find(line), std::string::npos) << show;
    }
    EXPECT_EQ(RunOn(folder.path(), {"show", "Widget", "1.2", "--field", "desc45"}).out,
              "a\u241B[2Jb\n");
    EXPECT_EQ(RunOn(folder.path(), {"show", "Widget", "1.2", "--field", "desc45", "--raw"}).out,
              "a\x1B[2Jb");
    // A tab separates address and name in this output, so the tab inside the name must become a
    // symbol or the line would seem to have three columns.
    EXPECT_EQ(RunOn(folder.path(), {"sites", "list", "web"}).out,
              "http://a.example/\u2407\tA\u2409B\n");
    EXPECT_EQ(RunOn(folder.path(), {"pending", "Widget", "1.2", "web"}).out,
              "http://a.example/\u2407\tA\u2409B\n");
    EXPECT_EQ(RunOn(folder.path(), {"notes"}).out, "bell\u2407\n");
    EXPECT_EQ(RunOn(folder.path(), {"notes", "--raw"}).out, "bell\x07\r\n");
    // The line break before address1 is the output's own, while the escape that ended the stored
    // name is shown as its symbol.
    EXPECT_TRUE(RunOn(folder.path(), {"company"}).out.starts_with("name: Acme\u241B\naddress1:"));
    // A message quoting what was given shows it the same way.
    const CliResult missing = RunOn(folder.path(), {"show", "Widget\x1B", "1"});
    // The file name in the message is built from the argument, so text that was never stored is
    // shown as symbols too.
    EXPECT_NE(missing.err.find("Widget\u241B_1._PI"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.err.find('\x1B'), std::string::npos);
}

TEST(CliFolders, AFolderThatIsMissingOrAFileIsRefused) {
    const TempFolder folder;
    folder.Write("plain", "x");
    // A path that does not exist and one that is a plain file are refused alike, with the path in
    // the message.
    for (const fs::path& bad : {folder.path() / "missing", folder.path() / "plain"}) {
        const CliResult result = RunOn(bad, {"programs"});
        EXPECT_EQ(result.code, 66) << bad;
        EXPECT_NE(result.err.find(bad.string()), std::string::npos) << result.err;
    }
    // The listing is unchanged, so the missing folder was not created on the way.
    EXPECT_EQ(folder.Listing(), "plain\n");
}

TEST(CliHelp, EveryCommandHasHelpOnStandardOutput) {
    const TempFolder folder;
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"},
                                               {"--version"},
                                               {"programs", "--help"},
                                               {"show", "--help"},
                                               {"set", "--help"},
                                               {"retire", "--help"},
                                               {"reactivate", "--help"},
                                               {"new-version", "--help"},
                                               {"sizes", "--help"},
                                               {"convert", "--help"},
                                               {"company", "--help"},
                                               {"sites", "--help"},
                                               {"sites", "add", "--help"},
                                               {"pending", "--help"},
                                               {"record", "--help"},
                                               {"past", "--help"},
                                               {"history", "--help"},
                                               {"announce", "--help"},
                                               {"notes", "--help"}}) {
        // Shows the first and last word only, so "sites add" appears as "sites --help".
        SCOPED_TRACE(arguments.front() + " " + arguments.back());
        const CliResult result = RunOn(folder.path(), arguments);
        EXPECT_EQ(result.code, 0);
        EXPECT_FALSE(result.out.empty());
        EXPECT_EQ(result.err, "");
    }
    // The version is pinned as text and has to be changed here with each release.
    EXPECT_EQ(RunOn(folder.path(), {"--version"}).out, "pregonix-cli 2.1\n");
    // The keys' help names the window field of each.
    const std::string set = RunOn(folder.path(), {"set", "--help"}).out;
    // The blanks are part of the check: the key column is 16 wide, so "requirements" is followed
    // by 4 blanks and "homepage" by 8.
    EXPECT_NE(set.find("requirements    appSysReq"), std::string::npos) << set;
    EXPECT_NE(RunOn(folder.path(), {"company", "--help"}).out.find("homepage        CoURL"),
              std::string::npos);
    // Nothing was in the folder before, and asking for help or the version must leave it that way.
    EXPECT_EQ(folder.Listing(), "");
}

}  // namespace
}  // namespace pregonix::testing
