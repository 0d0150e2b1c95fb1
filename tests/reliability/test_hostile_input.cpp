// Hostile names and damaged histories through the real commands, and files that a load and an
// unchanged save must leave byte for byte as they were.
#include <gtest/gtest.h>

#include "AppWorld.h"
#include "FakeWindow.h"
#include "TempFolder.h"
#include "store/FixedText.h"
#include "store/History.h"
#include "store/ProgramRecord.h"
#include "store/SiteList.h"
#include "window/WindowController.h"

namespace pregonix::testing {
namespace {

using app::Answer;
using app::Field;
using app::Menu;

struct World : AppWorld {
    // A program file with an ordinary file name whose stored name and version are `name` and
    // `version`, loaded from the file list.
    void LoadStored(const std::string& file, const std::string& name, const std::string& version) {
        ASSERT_TRUE(AppWorld::LoadStored(file, name, version));
    }
    std::size_t Failures() const { return FailuresSince(0); }
};

// Names that must never become a file name, as a loaded record's name and version bring them
// into the history file's name. Each command that names the history refuses with a message and
// creates nothing.
TEST(HostileNames, StoredNamesNeverEscapeOrMakeInvalidHistoryNames) {
    struct Case {
        const char* name;
        const char* version;
    };
    // ("." and ".." with no version are not among them: their histories, "..hst" and "...hst",
    // are ordinary names inside the folder, as ".NET Helper 1.0.hst" is.)
    const Case cases[] = {{"../x", "1"},    {"..", "/"},  {".", "\\"},  {"a/b", "1"},
                          {"a\\b", "1"},    {"C:x", "1"}, {"a:b", "1"}, {"CON", ""},
                          {"con", ".txt"},  {"COM1", ""}, {"NUL", ""},  {"tab\there", "1"},
                          {"q\"uote", "1"}, {"w*ld", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.version);
        World w;
        store::AddSite(w.folder.path(), "web", {"http://a.example/", "A"});
        w.LoadStored("Evil_1._PI", c.name, c.version);
        const std::string listing = w.folder.Listing();

        w.app.ShowPendingWebSites();
        EXPECT_EQ(w.Failures(), 1u);
        EXPECT_FALSE(w.window.isVisible(app::Pane::List1));
        w.app.ShowDistributionRecord();
        EXPECT_EQ(w.Failures(), 2u);
        EXPECT_TRUE(w.window.menu(Menu::mu_programs)) << "no pane mode entered";
        w.app.AssumePickedSite("http://a.example/ ");
        w.window.answers.push_back(Answer::Yes);
        w.app.RecordSuccess();
        EXPECT_EQ(w.Failures(), 3u);
        EXPECT_EQ(w.app.CurrentSite(), "http://a.example/ ") << "the site stays loaded";
        EXPECT_EQ(w.folder.Listing(), listing) << "nothing created";
        EXPECT_FALSE(std::filesystem::exists(w.folder.path().parent_path() / "x 1.hst"));
    }
}

TEST(HostileNames, ThePastSubmissionCheckSkipsEntriesThatMakeNoValidName) {
#ifdef _WIN32
    GTEST_SKIP() << "a Windows folder cannot hold a file whose name has a ':', the entry this "
                    "test plants";
#endif
    World w;
    store::AddSite(w.folder.path(), "web", {"http://a.example/", "A"});
    // The stored name reaches every history name the check builds.
    w.LoadStored("Good_1._PI", "Good", "1");
    w.folder.Write("Good 1.hst", "");
    w.folder.Write("Good_:2._PI", store::EncodeProgramRecord(store::DecodeProgramRecord("")));
    w.app.RefreshProgramFiles();
    w.app.ShowPendingWebSites();
    w.window.SelectListLine(store::JoinSite({"http://a.example/", "A"}));
    w.app.PickSite();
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

        w.app.ShowPendingWebSites();
        const std::string line = store::JoinSite({site, "A"});
        EXPECT_EQ(
            std::find(w.window.list.begin(), w.window.list.end(), line) == w.window.list.end(),
            c.siteRecorded);
        w.app.CloseSiteList();
        w.app.ShowDistributionRecord();
        EXPECT_TRUE(w.window.isVisible(app::Pane::Text1));
        w.app.CloseDistributionRecord();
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
    w.app.RefreshProgramFiles();
    w.window.SelectFile("Widget Pro_1.2._PI");
    w.app.LoadSelectedProgram();
    w.window.answers.push_back(Answer::Yes);
    w.app.SaveProgram();
    EXPECT_EQ(w.folder.Read("Widget Pro_1.2._PI"), program);

    // A site opened for editing and saved unchanged.
    store::AddSite(w.folder.path(), "web", {"http://a.example/form", "A site"});
    store::AddSite(w.folder.path(), "web", {"http://b.example/", "B"});
    const std::string list = w.folder.Read("web.lst");
    w.app.MaintainWebList();
    ASSERT_TRUE(w.window.SelectListLine(store::JoinSite({"http://a.example/form", "A site"})));
    w.app.EditSite();
    w.app.SaveSite();
    EXPECT_EQ(w.folder.Read("web.lst"), list);
    w.app.CloseMaintenance();

    // The company record saved unchanged.
    const std::string company =
        "Acme Soft\r\n1 Main St\r\n\r\n555-1234\r\n\r\nhttp://acme.example\r\nJo "
        "Smith\r\njo@acme.example\r\n";
    w.folder.Write("company.dat", company);
    World again;
    again.folder.Write("company.dat", company);
    again.app.StartUp();
    again.app.SaveCompanyInfo();
    EXPECT_EQ(again.folder.Read("company.dat"), company);
}

}  // namespace
}  // namespace pregonix::testing
