// --json: every command either prints one JSON document that a strict parser reads, with line
// feeds for line ends, or refuses the option (exit 64) and does nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "CliTesting.h"
#include "TempFolder.h"
#include "ops/CompanyOperations.h"
#include "ops/NotesOperations.h"
#include "ops/ProgramOperations.h"
#include "ops/SiteOperations.h"

namespace pregonix::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A version with a two-line description, a success and a kept PAD document; both lists, the
// company and notes of two lines.
void WriteFixture(const TempFolder& folder) {
    // The texts are stored with CR LF line ends on purpose: the checks for line feeds in the JSON
    // would prove nothing if no stored text held a carriage return.
    app::FieldTexts texts;
    texts[app::Field::appName] = "Widget";
    texts[app::Field::appVer] = "1.2";
    texts[app::Field::app250] = "Line one.\r\nLine two.";
    app::SaveProgram(folder.path(), store::EmptyProgramRecord(), texts);
    app::AddSite(folder.path(), app::SiteList::Web, {"http://a.example/", "A"});
    app::AddSite(folder.path(), app::SiteList::Mail, {"news@list.example", "News"});
    app::SaveCompanyInfo(folder.path(), app::CompanyInfoAsStored(folder.path()).info);
    // Saved without a final line end, while the notes test below expects "To do:\nsubmit\n", so
    // one is added between saving and printing.
    app::SaveNotes(folder.path(), "To do:\r\nsubmit");
    // Gives version 1.2 one web success at a site that is on the web list, which the past test
    // later counts as its single success.
    folder.Write("Widget 1.2.hst", "OK W 02/01/00: http://a.example/ \r\n");
}

// PREGONIX_PAD_FIXTURES must be defined by the build as a string literal naming the folder of PAD
// samples.
std::string PadFixture() {
    return (fs::path(PREGONIX_PAD_FIXTURES) / "full-3.11.xml").string();
}

// Whether any text of the document holds a carriage return.
bool HoldsCarriageReturn(const json& value) {
    // Works on the parsed value, where an escaped \r has become a real carriage return; a search
    // of the raw output would miss the escape.
    if (value.is_string()) return value.get<std::string>().find('\r') != std::string::npos;
    // Numbers, booleans and null hold no text and end the recursion; only arrays and objects go
    // on.
    if (!value.is_structured()) return false;
    // Iterating an object yields its values, so member names are not examined.
    for (const json& inner : value) {
        if (HoldsCarriageReturn(inner)) return true;
    }
    return false;
}

// One command line and what --json must do with it. The name becomes part of the test's name, so
// it has to be unique and made of letters, digits or underscores.
struct JsonUse {
    const char* name;
    std::vector<std::string> arguments;  // the command's words; --json goes first
    bool printsJson;                     // else --json is refused
};

// A command has several rows where its other words decide the outcome: "company" alone prints
// JSON, but "company fax=555" changes data and is refused. RELEASE, PADFILE and OUT stand for
// paths known only at run time; JsonUses::Arguments replaces them.
const JsonUse kJsonUses[] = {
    {"Programs", {"programs", "--all"}, true},
    {"Show", {"show", "Widget", "1.2"}, true},
    {"ShowOneField", {"show", "Widget", "1.2", "--field", "desc250"}, true},
    {"ShowStoredBytes", {"show", "Widget", "1.2", "--field", "desc250", "--raw"}, false},
    {"Set", {"set", "Widget", "1.2", "cost=5"}, false},
    {"Retire", {"retire", "Widget", "1.2"}, false},
    {"Reactivate", {"reactivate", "Widget", "1.2"}, false},
    {"NewVersion", {"new-version", "Widget", "1.2", "1.3"}, false},
    {"Sizes", {"sizes", "Widget", "1.2", "RELEASE"}, false},
    {"Convert", {"convert", "Widget", "1.2"}, false},
    {"CompanyShown", {"company"}, true},
    {"CompanyChanged", {"company", "fax=555"}, false},
    {"SitesList", {"sites", "list", "web"}, true},
    {"SitesAdd", {"sites", "add", "web", "http://c.example/"}, false},
    {"SitesEdit", {"sites", "edit", "web", "http://a.example/", "http://d.example/"}, false},
    {"SitesRemove", {"sites", "remove", "web", "http://a.example/"}, false},
    {"Pending", {"pending", "Widget", "1.2", "mail"}, true},
    {"Record", {"record", "Widget", "1.2", "mail", "news@list.example", "ok"}, false},
    {"Past", {"past", "Widget", "1.2", "http://a.example/"}, true},
    {"Overview", {"overview", "Widget", "web", "--stale"}, true},
    {"History", {"history", "Widget", "1.2"}, true},
    {"HistoryStoredBytes", {"history", "Widget", "1.2", "--raw"}, false},
    {"Announce", {"announce", "Widget", "1.2", "own"}, true},
    {"AnnounceStoredBytes", {"announce", "Widget", "1.2", "archive", "--raw"}, false},
    {"Notes", {"notes"}, true},
    {"NotesStoredBytes", {"notes", "--raw"}, false},
    {"NotesSet", {"notes", "--set", "-"}, false},
    {"PadImport", {"pad", "import", "PADFILE"}, false},
    {"PadExport", {"pad", "export", "Widget", "1.2"}, false},
    {"PadCheck", {"pad", "check", "Widget", "1.2"}, true},
    {"PadCheckFile", {"pad", "check", "--file", "PADFILE"}, true},
    {"ReleaseShown", {"release", "Widget", "1.2"}, true},
    {"ReleaseChanged", {"release", "Widget", "1.2", "license=MIT"}, false},
    {"InstallerAdd", {"installer", "add", "Widget", "1.2", "https://a.example/w.zip"}, false},
    {"InstallerList", {"installer", "list", "Widget", "1.2"}, true},
    {"InstallerRemove", {"installer", "remove", "Widget", "1.2", "https://a.example/w.zip"}, false},
    {"ChannelExport", {"channel", "export", "Widget", "1.2", "web", "-o", "OUT"}, false},
    {"ChannelCheck", {"channel", "check", "Widget", "1.2"}, true},
    {"ChannelImport", {"channel", "import", "PADFILE"}, false},
};

// GoogleTest builds a new fixture for each row, so no row sees what another one wrote.
class JsonUses : public ::testing::TestWithParam<JsonUse> {
  protected:
    JsonUses() { WriteFixture(folder); }
    // Puts --json before the command and swaps each placeholder that is a whole word for its path:
    // {"sizes", "Widget", "1.2", "RELEASE"} becomes --json sizes Widget 1.2 and the path of w.zip
    // in the release folder.
    std::vector<std::string> Arguments() const {
        std::vector<std::string> arguments = {"--json"};
        for (const std::string& word : GetParam().arguments) {
            arguments.push_back(word == "RELEASE"   ? (release.path() / "w.zip").string()
                                : word == "PADFILE" ? PadFixture()
                                : word == "OUT"     ? (release.path() / "out").string()
                                                    : word);
        }
        return arguments;
    }
    TempFolder folder;
    // Kept apart from the program folder so that w.zip and any output do not enter the before and
    // after comparison of that folder's bytes.
    TempFolder release;
};

TEST_P(JsonUses, PrintOneJsonDocumentOrAreRefused) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // command can open it.
    std::ofstream(release.path() / "w.zip", std::ios::binary) << "zip";
    const auto before = FolderBytes(folder.path());
    // The input matters to the row "notes --set -": if the refusal came only after the notes were
    // replaced, the folder's bytes would differ.
    const CliResult result = RunOn(folder.path(), Arguments(), "piped\n");
    if (!GetParam().printsJson) {
        EXPECT_EQ(result.code, 64) << result.err;
        EXPECT_EQ(result.out, "");
        // Exit code 64 alone could come from some other misuse in the row; the message must name
        // the option that was refused.
        EXPECT_NE(result.err.find("--json"), std::string::npos) << result.err;
        EXPECT_EQ(FolderBytes(folder.path()), before);
        return;
    }
    // pad check and channel check exit 1 when they find an error, with the findings printed
    // all the same.
    const std::string& first = GetParam().arguments[0];
    EXPECT_TRUE(result.code == 0 || (result.code == 1 && (first == "pad" || first == "channel")))
        << result.code << " " << result.err;
    EXPECT_EQ(result.err, "");
    json document;
    // Parsing throws on anything after the first document as well, so this also proves that there
    // is just one. It is an ASSERT because the next check needs the document.
    ASSERT_NO_THROW(document = json::parse(result.out)) << result.out;
    EXPECT_FALSE(HoldsCarriageReturn(document)) << result.out;
    // Commands that print JSON are held to reading only: not a byte of the folder may change.
    EXPECT_EQ(FolderBytes(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cli, JsonUses, ::testing::ValuesIn(kJsonUses),
                         [](const auto& info) { return std::string(info.param.name); });

// Guards the table: a command added to cli::CommandNames() fails here until it has a row. The
// check runs one way, so a row for a name not in that list goes unnoticed.
TEST(CliJson, EveryCommandIsTriedWithJson) {
    std::set<std::string> tried;
    for (const JsonUse& use : kJsonUses) {
        // These commands are named by two words: the row {"pad", "check", "--file", "PADFILE"}
        // counts as "pad check", while {"show", "Widget", "1.2"} counts as "show". Another command
        // with subcommands has to be added here, or its rows will not match its names.
        const bool two = use.arguments[0] == "sites" || use.arguments[0] == "pad" ||
                         use.arguments[0] == "installer" || use.arguments[0] == "channel";
        tried.insert(two ? use.arguments[0] + " " + use.arguments[1] : use.arguments[0]);
    }
    for (const std::string& command : cli::CommandNames()) {
        EXPECT_TRUE(tried.contains(command)) << command << " has no row in kJsonUses";
    }
}

TEST(CliJson, TextsAreOneObjectWithLineFeeds) {
    const TempFolder folder;
    WriteFixture(folder);
    // The inner braces are a key and value pair, which the JSON library turns into an object with
    // one member.
    EXPECT_EQ(json::parse(RunOn(folder.path(), {"--json", "notes"}).out),
              json({{"text", "To do:\nsubmit\n"}}));
    // Unlike the notes, a single field gets no line end added after its last line.
    EXPECT_EQ(
        json::parse(
            RunOn(folder.path(), {"--json", "show", "Widget", "1.2", "--field", "desc250"}).out),
        json({{"text", "Line one.\nLine two."}}));
    const json announcement =
        json::parse(RunOn(folder.path(), {"--json", "announce", "Widget", "1.2", "own"}).out);
    EXPECT_TRUE(announcement.at("text").get<std::string>().starts_with(
        "Text2 is pleased to announce the release of Widget v.1.2\n"));
}

TEST(CliJson, HistoryEntriesAreObjectsWithTheirDateListAndOutcome) {
    const TempFolder folder;
    WriteFixture(folder);
    // Replaces the fixture's history. The years 26, 79 and 99 become 2026, 2079 and 1999. 02/30/00
    // has the form of a date but is no day, so its date is null while its site is kept; the line
    // without a colon keeps its text only in "stored".
    folder.Write("Widget 1.2.hst",
                 "OK W 12/02/26: http://a.example/ \r\n"
                 "OK M 03/01/99: news@list.example \r\n"
                 "NO W 07/04/79: http://b.example/\r\n"
                 "NO M 02/30/00: not a day\r\n"
                 "OK W garbled\r\n");
    const json expected = json::parse(R"({
        "ok_web": [
            {"date": "2026-12-02", "site": "http://a.example/", "list": "web", "outcome": "ok",
             "stored": "12/02/26"},
            {"date": null, "site": "", "list": "web", "outcome": "ok", "stored": "garbled"}],
        "ok_mail": [
            {"date": "1999-03-01", "site": "news@list.example", "list": "mail", "outcome": "ok",
             "stored": "03/01/99"}],
        "failed_web": [
            {"date": "2079-07-04", "site": "http://b.example/", "list": "web",
             "outcome": "failed", "stored": "07/04/79"}],
        "failed_mail": [
            {"date": null, "site": "not a day", "list": "mail", "outcome": "failed",
             "stored": "02/30/00"}]})");
    // Objects compare equal whatever the order of their members, but arrays must match in order:
    // the garbled entry follows the dated one, as in the history file.
    EXPECT_EQ(json::parse(RunOn(folder.path(), {"--json", "history", "Widget", "1.2"}).out),
              expected);
}

TEST(CliJson, PastGivesTheVersionsWithASuccess) {
    const TempFolder folder;
    WriteFixture(folder);
    app::FieldTexts texts;
    texts[app::Field::appName] = "Widget";
    texts[app::Field::appVer] = "1.1";
    app::SaveProgram(folder.path(), store::EmptyProgramRecord(), texts);
    // Two successes at the same site, to show that past counts each line and not just whether the
    // version succeeded.
    folder.Write("Widget 1.1.hst",
                 "OK W 01/01/00: http://a.example/ \r\nOK W 01/02/00: http://a.example/ \r\n");
    // The version asked about is part of the answer too, and the older 1.1 comes first although it
    // was saved last.
    EXPECT_EQ(
        json::parse(
            RunOn(folder.path(), {"--json", "past", "Widget", "1.2", "http://a.example/"}).out),
        json::parse(R"([{"version": "1.1", "history": "Widget 1.1.hst", "successes": 2},
                              {"version": "1.2", "history": "Widget 1.2.hst", "successes": 1}])"));
}

}  // namespace
}  // namespace pregonix::testing
