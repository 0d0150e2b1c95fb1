// Hostile names and damaged histories through the real commands, and files that a load and an
// unchanged save must leave byte for byte as they were.
#include <gtest/gtest.h>

#include "FakeWindow.h"
#include "TempFolder.h"
#include "app/MainWindow.h"
#include "store/FixedText.h"
#include "store/History.h"
#include "store/ProgramRecord.h"
#include "store/SiteList.h"

namespace pregonix::testing {
namespace {

using app::Answer;
using app::Field;
using app::Menu;

struct World {
    TempFolder folder;
    FakeWindow window{folder.path()};
    app::MainWindow app{window, folder.path()};
    World() { app.Form_Load(); }

    // A program file with an ordinary file name whose stored name and version are `name` and
    // `version`, loaded from the file list.
    void LoadStored(const std::string& file, const std::string& name, const std::string& version) {
        store::ProgramRecord record = store::DecodeProgramRecord("");
        record.name = name;
        record.version = version;
        folder.Write(file, store::EncodeProgramRecord(record));
        window.RefreshFiles();
        ASSERT_TRUE(window.SelectFile(file));
        app.File1_Click();
    }
    std::size_t Failures() const {
        std::size_t n = 0;
        for (const auto& m : window.messages) n += m.icon == app::Icon::Critical ? 1 : 0;
        return n;
    }
};

// Names that must never become a file name, as a loaded record's name and version bring them
// into the history file's name. Each command that names the history refuses with a message and
// creates nothing.
TEST(HostileNames, StoredNamesNeverEscapeOrMakeInvalidHistoryNames) {
    struct Case {
        const char* name;
        const char* version;
    };
    const Case cases[] = {{"../x", "1"},    {"..", ""},   {".", ""},    {"a/b", "1"},
                          {"a\\b", "1"},    {"C:x", "1"}, {"a:b", "1"}, {"CON", ""},
                          {"con", ".txt"},  {"COM1", ""}, {"NUL", ""},  {"tab\there", "1"},
                          {"q\"uote", "1"}, {"w*ld", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.version);
        World w;
        store::AddSite(w.folder.path(), "web", {"http://a.example/", "A"});
        w.LoadStored("Evil_1._PI", c.name, c.version);
        const std::string listing = w.folder.Listing();

        w.app.mu_listwebs_Click();
        EXPECT_EQ(w.Failures(), 1u);
        EXPECT_FALSE(w.window.isVisible(app::Pane::List1));
        w.app.mu_history_show_Click();
        EXPECT_EQ(w.Failures(), 2u);
        EXPECT_TRUE(w.window.menu(Menu::mu_programs)) << "no pane mode entered";
        w.app.CurrentSite = "http://a.example/ ";
        w.window.answers.push_back(Answer::Yes);
        w.app.mu_history_success_Click();
        EXPECT_EQ(w.Failures(), 3u);
        EXPECT_EQ(w.app.CurrentSite, "http://a.example/ ") << "the site stays loaded";
        EXPECT_EQ(w.folder.Listing(), listing) << "nothing created";
        EXPECT_FALSE(std::filesystem::exists(w.folder.path().parent_path() / "x 1.hst"));
    }
}

TEST(HostileNames, ThePastSubmissionCheckSkipsEntriesThatMakeNoValidName) {
    World w;
    store::AddSite(w.folder.path(), "web", {"http://a.example/", "A"});
    // The stored name reaches every history name the check builds.
    w.LoadStored("Good_1._PI", "Good", "1");
    w.folder.Write("Good 1.hst", "");
    w.folder.Write("Good_:2._PI", store::EncodeProgramRecord(store::DecodeProgramRecord("")));
    w.window.RefreshFiles();
    w.app.mu_listwebs_Click();
    w.window.SelectListLine(store::JoinSite({"http://a.example/", "A"}));
    w.app.List1_DblClick();
    EXPECT_EQ(w.Failures(), 0u);
    EXPECT_EQ(w.window.lastMessage().title, "History...");
    EXPECT_FALSE(w.folder.Exists("Good :2.hst"));
}

// Damaged history files, read by the picker, the past-submission check and the distribution
// record: what is sound is used, nothing hangs or crashes, and the file is never rewritten.
TEST(DamagedFiles, HistoryVariants) {
    const std::string site = "http://a.example/";
    const std::string ok = "OK W 03/01/00: " + site + " \r\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool siteRecorded;  // the picker leaves the site out
    };
    const Case cases[] = {
        {"NUL bytes", std::string("OK W 03/01/00: \0\0\r\n", 19) + ok, true},
        {"unterminated last line", "NO M 03/01/00: " + site, true},
        {"1 MB line", std::string(1 << 20, 'x') + "\r\n" + ok, true},
        {"only commas", std::string(1000, ','), false},
        {"only quotes", std::string(999, '"'), false},
        {"lone CR and LF", "\rOK W 03/01/00: " + site + "\n\n", true},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        store::AddSite(w.folder.path(), "web", {site, "A"});
        store::AddSite(w.folder.path(), "web", {"http://b.example/", "B"});
        w.LoadStored("Widget_1.2._PI", "Widget", "1.2");
        w.folder.Write("Widget 1.2.hst", c.bytes);

        w.app.mu_listwebs_Click();
        const std::string line = store::JoinSite({site, "A"});
        EXPECT_EQ(
            std::find(w.window.list.begin(), w.window.list.end(), line) == w.window.list.end(),
            c.siteRecorded);
        w.app.mu_closeLists_Click();
        w.app.mu_history_show_Click();
        EXPECT_TRUE(w.window.isVisible(app::Pane::Text1));
        w.app.mu_history_closerecord_Click();
        EXPECT_EQ(w.Failures(), 0u);
        EXPECT_EQ(w.folder.Read("Widget 1.2.hst"), c.bytes);
    }
}

TEST(RoundTrip, LoadingAndSavingUnchangedLeavesEveryFileByteIdentical) {
    World w;
    // A program file as the program writes it: texts without surrounding blanks.
    store::ProgramRecord record = store::DecodeProgramRecord("");
    record.name = store::FixedAssign("Widget Pro", 50);
    record.version = store::FixedAssign("1.2", 12);
    record.description250 = store::FixedAssign("two\r\nlines", 250);
    record.keywords = store::FixedAssign("clip, board, tool", 200);
    record.status = 1;
    record.reservedText1 = std::string(8, '\0');
    record.reservedInt2 = 42;
    const std::string program = store::EncodeProgramRecord(record);
    w.folder.Write("Widget Pro_1.2._PI", program);
    w.window.RefreshFiles();
    w.window.SelectFile("Widget Pro_1.2._PI");
    w.app.File1_Click();
    w.window.answers.push_back(Answer::Yes);
    w.app.mu_savePI_Click();
    EXPECT_EQ(w.folder.Read("Widget Pro_1.2._PI"), program);

    // A site opened for editing and saved unchanged.
    store::AddSite(w.folder.path(), "web", {"http://a.example/form", "A site"});
    store::AddSite(w.folder.path(), "web", {"http://b.example/", "B"});
    const std::string list = w.folder.Read("web.lst");
    w.app.mu_maintWeb_Click();
    ASSERT_TRUE(w.window.SelectListLine(store::JoinSite({"http://a.example/form", "A site"})));
    w.app.mu_maintEdit_Click();
    w.app.SiteSave_Click();
    EXPECT_EQ(w.folder.Read("web.lst"), list);
    w.app.mu_maintClose_Click();

    // The company record saved unchanged.
    const std::string company =
        "Acme Soft\r\n1 Main St\r\n\r\n555-1234\r\n\r\nhttp://acme.example\r\nJo "
        "Smith\r\njo@acme.example\r\n";
    w.folder.Write("company.dat", company);
    World again;
    again.folder.Write("company.dat", company);
    FakeWindow window(again.folder.path());
    app::MainWindow app(window, again.folder.path());
    app.Form_Load();
    app.CompanySave_Click();
    EXPECT_EQ(again.folder.Read("company.dat"), company);
}

}  // namespace
}  // namespace pregonix::testing
