// Every command of pregonix-cli against what the window does with the same data: the same
// fixture goes through both, and files must come out byte for byte alike, texts exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "AppWorld.h"
#include "CliTesting.h"
#include "LayoutItems.h"
#include "compose/AnnouncementLayouts.h"
#include "ops/CompanyOperations.h"
#include "ops/HistoryOperations.h"
#include "ops/ProgramOperations.h"
#include "ops/SiteOperations.h"
#include "store/LegacyProgramRecord.h"
#include "text/Cp1252.h"

namespace pregonix::testing {
namespace {

using app::Answer;
using app::Field;
namespace fs = std::filesystem;

// The degree sign as its single Windows-1252 byte, not as UTF-8. The window's list lines read
// address, blank, this byte, blank, name, and the tests build the same text to select a line.
const std::string kDeg = "\xB0";

// The data a user has after a while: a saved program with a few facts, company data, two
// lists, and one earlier success.
void WriteFixture(const fs::path& folder) {
    app::FieldTexts texts;
    texts[Field::appName] = "Widget";
    texts[Field::appVer] = "1.2";
    texts[Field::appFileName] = "WIDGET12.ZIP";
    texts[Field::appStatus] = "Shareware";
    texts[Field::appCost] = "19.95";
    texts[Field::appKB] = "512";
    // \xE9 is e with an acute accent in Windows-1252. Records hold that byte, while the command
    // line prints the UTF-8 pair \xC3\xA9 for it.
    texts[Field::app80] = "Counts widgets, caf\xE9 included.";
    // Stored line breaks are CR LF. Plain output and JSON show them as LF, and only --raw gives
    // both bytes back.
    texts[Field::app250] = "Line one.\r\nLine two.";
    texts[Field::appPrimaryDL] = "http://example.com/w.zip";
    app::SaveProgram(folder, store::EmptyProgramRecord(), texts);
    app::SaveCompanyInfo(folder, {"Acme, Inc.", "1 Main St", "", "555", "", "http://acme.example",
                                  "Jo", "jo@acme.example"});
    // The order of the calls matters less than the split they prepare: b.example gets a success
    // below and so drops out of the pending sites, while a.example stays in them.
    app::AddSite(folder, app::SiteList::Web, {"http://b.example/submit", "Bee"});
    app::AddSite(folder, app::SiteList::Web, {"http://a.example/form", "Ay"});
    app::AddSite(folder, app::SiteList::Mail, {"news@list.example", "News"});
    // The site is recorded with a trailing blank, yet the reading commands find it with and
    // without one. The date is year, month, day: {2000, 2, 1} comes out as 02/01/00 in the history
    // and as 2000-02-01 in JSON.
    app::RecordOutcome(folder, "Widget 1.2", app::SiteList::Web, "http://b.example/submit ",
                       app::Outcome::Success, {2000, 2, 1});
}

// Byte by byte: MinGW's copy_file refuses to overwrite a file even when told to.
void CopyFolder(const fs::path& from, const fs::path& to) {
    // Only the top level is walked and the target folder must exist already, so the fixture has to
    // stay a flat folder.
    for (const auto& entry : fs::directory_iterator(from)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // Binary mode and a buffer iterator take the bytes as they are. A text stream on Windows
        // would turn CR LF into LF, and the two copies would differ before a test began.
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::ofstream out(to / entry.path().filename(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The iterator reads past the stream's state and sets no end-of-file flag on it, so
        // reaching the end of a file does not count as a failure here.
        if (!in || !out) ADD_FAILURE() << "cannot copy " << entry.path();
    }
}

// Two copies of the fixture: one the window works on, one the command line does.
class CliAgainstWindow : public ::testing::Test {
  protected:
    CliAgainstWindow() {
        // The fixture is written once and then copied, so both sides start from the same bytes.
        // StartUp has to follow the copy, or the window would start on an empty folder. Messages
        // from starting up are dropped so that a test sees only its own.
        WriteFixture(cli.path());
        CopyFolder(cli.path(), window.folder.path());
        window.app.StartUp();
        window.window.messages.clear();
    }
    // Works on the command line's copy alone. A test has to make the same change in the window
    // before it calls ExpectSameFiles; input becomes the standard input of the command.
    CliResult Run(std::vector<std::string> arguments, const std::string& input = "") {
        return RunOn(cli.path(), std::move(arguments), input);
    }
    // Success means code 0 and nothing on standard error. Standard output is left to the caller,
    // as some commands print there.
    void ExpectDone(const CliResult& result) {
        EXPECT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.err, "");
    }
    void ExpectSameFiles() {
        // Compares names and contents together, so a file that only one side writes fails the test
        // just as a differing byte does.
        EXPECT_EQ(FolderBytes(cli.path()), FolderBytes(window.folder.path()));
    }
    void LoadInWindow() {
        // The ASSERT leaves only this helper, not the test that calls it. A failed load is still
        // reported as a failure of the test.
        ASSERT_TRUE(window.Load("Widget_1.2._PI"));
        window.window.messages.clear();
    }

    // This folder belongs to the command line. The window's copy is the folder inside AppWorld.
    TempFolder cli;
    AppWorld window;
};

TEST_F(CliAgainstWindow, SetSavesWhatTheWindowSavesAfterTyping) {
    LoadInWindow();
    window.window.field(Field::appCost) = "24.95";
    // The window holds Windows-1252 with CR LF, where \x80 is the euro sign. The command below
    // gives the same text as UTF-8 with a bare LF, so equal files prove both conversions.
    window.window.field(Field::app450) = "First.\r\nSecond, with \x80.";
    // An emptied field is a change of its own: "keywords=" has to clear the field, whereas a key
    // that is not given leaves it as it was.
    window.window.field(Field::appKeywords) = "";
    // The answer is queued before the call that asks for it, since nobody can reply while
    // SaveProgram runs.
    window.window.answers.push_back(Answer::Yes);
    window.app.SaveProgram();

    ExpectDone(Run({"set", "Widget", "1.2", "cost=24.95",
                    "desc450=First.\nSecond, with \xE2\x82\xAC.", "keywords="}));
    ExpectSameFiles();
}

TEST_F(CliAgainstWindow, CreateRetireAndReactivateWriteTheWindowsBytes) {
    window.TypeProgram("Gadget", "2.0");
    // Blanks each stored field except the name and version, so that the window saves what set
    // --create builds: a record that is empty but for the values given, here the cost.
    for (const app::FieldRow& fieldRow : app::FieldRows()) {
        if (fieldRow.stored && fieldRow.field != Field::appName &&
            fieldRow.field != Field::appVer) {
            window.window.field(fieldRow.field) = "";
        }
    }
    window.window.field(Field::appCost) = "5";
    window.window.answers.push_back(Answer::Yes);
    window.app.SaveProgram();
    ExpectDone(Run({"set", "Gadget", "2.0", "cost=5", "--create"}));
    ExpectSameFiles();

    // Gadget is still on the window's screen, so Widget has to be loaded before it can be retired
    // there.
    LoadInWindow();
    window.window.answers.push_back(Answer::Yes);
    window.app.RetireProgram();
    ExpectDone(Run({"retire", "Widget", "1.2"}));
    // Compared after each step, not just at the end: reactivating could undo a wrongly written
    // retirement and hide it.
    ExpectSameFiles();
    // Works on the version that is still loaded. No answer is queued for it, unlike for retiring.
    window.app.ReactivateProgram();
    ExpectDone(Run({"reactivate", "Widget", "1.2"}));
    ExpectSameFiles();
}

TEST_F(CliAgainstWindow, RecordWritesTheLineOfASitePickedFromTheList) {
    LoadInWindow();
    window.app.ShowPendingWebSites();
    ASSERT_TRUE(window.window.SelectListLine("http://a.example/form " + kDeg + " Ay"));
    // The outcome is recorded for the picked site, so the line must be selected and picked before
    // RecordFailure or RecordSuccess.
    window.app.PickSite();
    window.window.answers.push_back(Answer::Yes);
    window.app.RecordFailure();
    // The first outcome took the date the window starts with, which the command has to name as
    // 2000-03-01. Moving the day here gives the second outcome a date of its own.
    window.window.today = {2013, 12, 31};
    window.app.ShowPendingMailSites();
    ASSERT_TRUE(window.window.SelectListLine("news@list.example " + kDeg + " News"));
    window.app.PickSite();
    window.window.answers.push_back(Answer::Yes);
    window.app.RecordSuccess();

    // The address carries two trailing blanks that the list does not have. The line written must
    // still hold the address as listed, or the files would differ.
    ExpectDone(Run({"record", "Widget", "1.2", "web", "http://a.example/form  ", "failed", "--date",
                    "2000-03-01"}));
    ExpectDone(Run(
        {"record", "Widget", "1.2", "mail", "news@list.example", "ok", "--date", "2013-12-31"}));
    ExpectSameFiles();
}

TEST_F(CliAgainstWindow, SiteMaintenanceWritesTheWindowsLists) {
    window.app.MaintainWebList();
    window.app.AddSite();
    // The blank after the address and the one before the name are typed on purpose on both sides;
    // the listing at the end shows both trimmed.
    window.window.field(Field::SiteTech) = "http://c.example/ ";
    window.window.field(Field::SiteNick) = " Sea";
    window.app.SaveSite();
    ASSERT_TRUE(window.window.SelectListLine("http://a.example/form " + kDeg + " Ay"));
    window.app.EditSite();
    // Only the address is changed and the name stays Ay. The matching command leaves out the name
    // argument to get the same result.
    window.window.field(Field::SiteTech) = "http://a2.example/form";
    window.app.SaveSite();
    ASSERT_TRUE(window.window.SelectListLine("http://b.example/submit " + kDeg + " Bee"));
    window.app.EditSite();
    window.window.answers.push_back(Answer::Yes);
    window.app.DeleteSite();

    ExpectDone(Run({"sites", "add", "web", "http://c.example/ ", " Sea"}));
    ExpectDone(Run({"sites", "edit", "web", "HTTP://A.EXAMPLE/FORM", "http://a2.example/form"}));
    ExpectDone(Run({"sites", "remove", "web", "http://b.example/submit"}));
    ExpectSameFiles();
    EXPECT_EQ(Run({"sites", "list", "web"}).out,
              "http://a2.example/form\tAy\nhttp://c.example/\tSea\n");
}

// The window stores an address that is in the list already; the command line asks for
// --duplicate first, so that a script run twice does not list a site twice.
TEST_F(CliAgainstWindow, AnAddressAlreadyListedIsAddedAgainOnlyWithDuplicate) {
    window.app.MaintainWebList();
    window.app.AddSite();
    window.window.field(Field::SiteTech) = "http://a.example/form";
    window.window.field(Field::SiteNick) = "Ay again";
    window.app.SaveSite();

    const auto before = FolderBytes(cli.path());
    // Blanks around the address do not make it a new one. Both spellings are refused, and the
    // message quotes the trimmed form.
    for (const char* url : {"http://a.example/form", " http://a.example/form  "}) {
        const CliResult refused = Run({"sites", "add", "web", url, "Ay again"});
        EXPECT_EQ(refused.code, 73) << url;
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err,
                  "pregonix-cli: http://a.example/form is in the web list already (--duplicate "
                  "adds it again)\n");
        EXPECT_EQ(FolderBytes(cli.path()), before);
    }
    // The same address in the other list is no duplicate.
    ExpectDone(Run({"sites", "add", "mail", "http://a.example/form"}));
    // The window never had this mail entry, so it has to go again before the folders are compared.
    ExpectDone(Run({"sites", "remove", "mail", "http://a.example/form"}));
    ExpectDone(Run({"sites", "add", "web", "http://a.example/form", "Ay again", "--duplicate"}));
    ExpectSameFiles();
}

TEST_F(CliAgainstWindow, CompanyAndNotesAreSavedAsTheWindowSavesThem) {
    // Only two fields are typed; the remaining company data must survive on both sides. The name
    // below adds quotation marks and a comma, which the file format has to carry.
    window.window.field(Field::CoFax) = "555-0199";
    window.window.field(Field::CoName) = "Acme \"Soft\", Ltd";
    window.app.SaveCompanyInfo();
    window.app.OpenNotes();
    window.window.field(Field::Text1) = "To do:\r\nsubmit \x80 price";
    window.app.SaveNotes();

    ExpectDone(Run({"company", "fax=555-0199", "name=Acme \"Soft\", Ltd"}));
    // The input ends in a line break that the window's text lacks, yet both files come out alike:
    // one closing line end is stored, not two.
    ExpectDone(Run({"notes", "--set", "-"}, "To do:\nsubmit \xE2\x82\xAC price\n"));
    ExpectSameFiles();
    EXPECT_EQ(Run({"notes"}).out, "To do:\nsubmit \xE2\x82\xAC price\n");
    EXPECT_EQ(Run({"notes", "--raw"}).out, "To do:\r\nsubmit \x80 price\r\n");
}

TEST_F(CliAgainstWindow, ReadingCommandsShowWhatTheWindowShows) {
    LoadInWindow();
    // The submission list, in list order on the command line.
    EXPECT_EQ(Run({"pending", "Widget", "1.2", "web"}).out, "http://a.example/form\tAy\n");
    EXPECT_EQ(Run({"pending", "Widget", "1.2", "mail"}).out, "news@list.example\tNews\n");
    // The past-submission check of a pick.
    EXPECT_EQ(Run({"past", "Widget", "1.2", "http://b.example/submit "}).out, "Widget 1.2.hst\n");
    EXPECT_EQ(Run({"past", "Widget", "1.2", "http://a.example/form"}).out, "");
    // Each layout of the table, by its word, as the window's item for it composes it from the
    // loaded version.
    for (const compose::LayoutRow& row : compose::kAnnouncementLayouts) {
        const std::string layout(row.word);
        SCOPED_TRACE(layout);
        // Runs the window's menu item for the layout. value() throws when a layout has no item, so
        // a row added to the table without one fails here.
        window.app.RunMenuCommand(ItemOf(row).value());
        // The text is read before the announcement is closed, and closing it readies the window
        // for the next layout.
        const std::string composed = window.window.field(Field::Text1);
        window.app.CloseAnnouncement();
        EXPECT_EQ(Run({"announce", "Widget", "1.2", layout, "--raw"}).out, composed);
        // Shown: UTF-8, with the platform's line ends.
        std::string lines;
        for (std::size_t at = 0; at < composed.size(); ++at) {
            // At a CR LF pair the index steps onto the LF, which is then copied: "a\r\nb" becomes
            // "a\nb". A CR without an LF is kept.
            if (composed.compare(at, 2, "\r\n") == 0) ++at;
            lines.push_back(composed[at]);
        }
        EXPECT_EQ(Run({"announce", "Widget", "1.2", layout}).out, text::Cp1252ToUtf8(lines) + "\n");
    }
    // The distribution record, dated as the window would date it in ISO form.
    const std::string record = app::DistributionRecord(
        cli.path(), "Widget 1.2",
        app::ShownProgramTexts(app::LoadProgram(cli.path(), "Widget_1.2._PI").record), "");
    // The record above was made with an empty date, so the first lines differ. The title is
    // therefore checked by its 34 characters, and the rest is compared from the first CR LF on.
    const std::string shown = Run({"history", "Widget", "1.2", "--raw"}).out;
    EXPECT_EQ(shown.substr(0, 34), "Distribution record for Widget 1.2");
    EXPECT_EQ(shown.substr(shown.find("\r\n")), record.substr(record.find("\r\n")));
    EXPECT_NE(shown.find("\r\n02/01/00: http://b.example/submit"), std::string::npos);
    ExpectSameFiles();
}

TEST_F(CliAgainstWindow, JsonDocumentsUseTheKeysAsMemberNames) {
    using nlohmann::json;
    // --json is accepted before the command, as here, and after its arguments, as with show below.
    // Parsed values are compared, so blanks and the order of members do not count.
    const json programs = json::parse(Run({"--json", "programs"}).out);
    EXPECT_EQ(programs, json::parse(R"([{"name":"Widget","version":"1.2","status":"active",
                                         "file":"Widget_1.2._PI"}])"));
    const json show = json::parse(Run({"show", "Widget", "1.2", "--json"}).out);
    EXPECT_EQ(show["desc80"], "Counts widgets, caf\xC3\xA9 included.");
    EXPECT_EQ(show["desc250"], "Line one.\nLine two.");
    EXPECT_EQ(show["requirements"], "");
    EXPECT_EQ(show["status"], "active");
    // One member per stored program field, and the status.
    const auto stored = std::ranges::count_if(
        app::FieldRows(), [](const app::FieldRow& row) { return row.stored.has_value(); });
    // Counted from the field table, so a stored field that is added later must appear in the JSON
    // too.
    EXPECT_EQ(show.size(), static_cast<std::size_t>(stored) + 1);
    EXPECT_EQ(json::parse(Run({"--json", "company"}).out)["name"], "Acme, Inc.");
    EXPECT_EQ(json::parse(Run({"--json", "pending", "Widget", "1.2", "web"}).out),
              json::parse(R"([{"url":"http://a.example/form","name":"Ay"}])"));
    EXPECT_EQ(json::parse(Run({"--json", "sites", "list", "mail"}).out),
              json::parse(R"([{"url":"news@list.example","name":"News"}])"));
    EXPECT_EQ(json::parse(Run({"--json", "past", "Widget", "1.2", "http://b.example/submit"}).out),
              json::parse(R"([{"version":"1.2","history":"Widget 1.2.hst","successes":1}])"));
    // The outcomes are grouped by result and list. A group without entries is an empty array, not
    // a missing member.
    EXPECT_EQ(json::parse(Run({"--json", "history", "Widget", "1.2"}).out),
              json::parse(R"({"ok_web":[{"date":"2000-02-01","site":"http://b.example/submit",
                                         "list":"web","outcome":"ok","stored":"02/01/00"}],
                              "ok_mail":[],"failed_web":[],"failed_mail":[]})"));
}

TEST_F(CliAgainstWindow, ShowListsEveryKeyAndOneFieldAlone) {
    const CliResult all = Run({"show", "Widget", "1.2"});
    ExpectDone(all);
    // These 36 characters pin the order of the first keys, which scripts may read line by line.
    EXPECT_EQ(all.out.substr(0, 36), "name: Widget\nversion: 1.2\nfile: WIDG");
    EXPECT_NE(all.out.find("\ndesc250: Line one.\nLine two.\n"), std::string::npos);
    EXPECT_TRUE(all.out.ends_with("status: active\n"));
    EXPECT_EQ(Run({"show", "Widget", "1.2", "--field", "desc80"}).out,
              "Counts widgets, caf\xC3\xA9 included.\n");
    // --raw adds no line break at the end, whereas the plain form above closes its output with
    // one.
    EXPECT_EQ(Run({"show", "Widget", "1.2", "--field", "desc250", "--raw"}).out,
              "Line one.\r\nLine two.");
    EXPECT_EQ(Run({"programs"}).out, "Widget\t1.2\tactive\tWidget_1.2._PI\n");
    ExpectDone(Run({"retire", "Widget", "1.2"}));
    EXPECT_EQ(Run({"programs"}).out, "");
    EXPECT_EQ(Run({"programs", "--all"}).out, "Widget\t1.2\tretired\tWidget_1.2._PI\n");
}

TEST_F(CliAgainstWindow, NewVersionCopiesAllButTheReleaseFacts) {
    ExpectDone(Run({"new-version", "Widget", "1.2", "1.3"}));
    const store::ProgramRecord from = app::LoadProgram(cli.path(), "Widget_1.2._PI").record;
    // Starts from all the texts of 1.2, so a field that is not changed below is expected to be
    // copied.
    app::FieldTexts expected = app::ShownProgramTexts(from);
    expected[Field::appVer] = "1.3";
    // The file name of 1.2 becomes the old file of 1.3, while the facts that describe one release
    // are emptied.
    expected[Field::appOldFile] = "WIDGET12.ZIP";
    for (const Field f :
         {Field::appFileName, Field::appRelease, Field::appBytes, Field::appKB, Field::appMB}) {
        expected[f] = "";
    }
    EXPECT_EQ(FolderBytes(cli.path()).at("Widget_1.3._PI"),
              store::EncodeProgramRecord(app::WithProgramTexts(from, expected)));
    // Now 1.3 exists, so the same command is refused instead of overwriting it.
    EXPECT_EQ(Run({"new-version", "Widget", "1.2", "1.3"}).code, 73);
}

TEST_F(CliAgainstWindow, SizesComeFromTheReleaseFile) {
    const fs::path release = cli.path().parent_path() / "widget-1.2.zip";
    // 1536 * 1024 + 700 is 1573564 bytes. That is 1536.7 KB, shown as 1537, and 1.5007 MB, shown
    // as 1.50.
    std::ofstream(release, std::ios::binary) << std::string(1536 * 1024 + 700, 'z');
    ExpectDone(Run({"sizes", "Widget", "1.2", release.string()}));
    // The release lies beside the program folder, not in it, so the test removes it itself. The
    // show that follows can only use what sizes stored, and gives the file name without its
    // folder.
    fs::remove(release);
    const std::string shown = Run({"show", "Widget", "1.2"}).out;
    EXPECT_NE(shown.find("\nfile: widget-1.2.zip\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\nbytes: 1573564\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\nkb: 1537\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\nmb: 1.50\n"), std::string::npos) << shown;
}

TEST_F(CliAgainstWindow, AnOldFileIsConvertedAsTheWindowConvertsIt) {
    store::LegacyProgramRecord old;
    old.name = "Old";
    old.version = "1.0";
    const std::string bytes = store::EncodeLegacyProgramRecord(old);
    std::ofstream(cli.path() / "Old_1.0._PI", std::ios::binary) << bytes;
    std::ofstream(window.folder.path() / "Old_1.0._PI", std::ios::binary) << bytes;
    // An old record is not read in passing: show refuses it, and programs lists it with name and
    // version left empty until it is converted.
    EXPECT_EQ(Run({"show", "Old", "1.0"}).code, 65);
    EXPECT_EQ(Run({"programs"}).out,
              "\t\told-format\tOld_1.0._PI\nWidget\t1.2\tactive\tWidget_1.2._PI\n");
    // Loading the old file makes the window ask before it converts, so the answer has to be
    // waiting.
    window.window.answers.push_back(Answer::Yes);
    ASSERT_TRUE(window.Load("Old_1.0._PI"));
    ExpectDone(Run({"convert", "Old", "1.0"}));
    ExpectSameFiles();
}

}  // namespace
}  // namespace pregonix::testing
