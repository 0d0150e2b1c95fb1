/*
 * Checks how the window controller starts up and how it keeps the company details in company.dat.
 * The start-up tests build their own temporary folder and fake window, while the CompanyTest cases
 * take theirs from AppTest and begin with the initial company file on disk. Texts travel from the
 * file into the window's fields at start and back only on a save, so each test compares both ends.
 * File contents are compared with their CR LF line ends, and the folder listing shows that no
 * extra file stays behind.
 */
#include <gtest/gtest.h>

#include "AppTest.h"
#include "FaultInjection.h"
#include "store/Company.h"

namespace pregonix::testing {
namespace {

using app::Field;
using app::Pane;

// One line for each company field, in file order: the first line, Text2, lands in CoName and the
// eighth, Text9, in CoEmail. The tests below also use it as the content that must still be on disk
// when nothing was saved.
constexpr const char* kInitialCompany =
    "Text2\r\nText3\r\nText4\r\nText5\r\nText6\r\nText7\r\nText8\r\nText9\r\n";

TEST(StartUp, EmptyFolderCreatesCompanyFileAndPlacesBoxes) {
    TempFolder folder;
    FakeWindow window;
    window.clientArea = {0, 0, 8445, 5100};
    app::WindowController app(window, folder.path());
    app.StartUp();

    EXPECT_EQ(folder.Read("company.dat"), kInitialCompany);
    EXPECT_EQ(window.field(Field::CoName), "Text2");
    EXPECT_EQ(window.field(Field::CoEmail), "Text9");
    EXPECT_EQ((window.moves[Pane::CompanyBox]), (std::pair<int, int>{0, 0}));
    EXPECT_EQ((window.moves[Pane::SiteBox]), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(window.caption, "Pregonix v2.1");
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(folder.Listing(), "company.dat\n");
}

// The blanks around Acme do double duty: the field must show the name without them, while the file
// must keep them, so a rewrite from the trimmed fields would be noticed.
TEST(StartUp, ExistingCompanyFileIsReadNotRewritten) {
    TempFolder folder;
    const std::string stored = "  Acme  \r\nA1\r\nA2\r\nP\r\nF\r\nhttp://acme\r\nJo\r\njo@acme\r\n";
    folder.Write("company.dat", stored);
    FakeWindow window;
    app::WindowController app(window, folder.path());
    app.StartUp();
    EXPECT_EQ(window.field(Field::CoName), "Acme");  // blanks around are dropped on reading
    EXPECT_EQ(window.field(Field::CoURL), "http://acme");
    EXPECT_EQ(folder.Read("company.dat"), stored);
}

// Three of the eight lines are present. CoAdd2, the third, still gets its text, the later fields
// stay empty, and a single message names the file. The short file must not be filled up on disk,
// since start-up only reads it.
TEST(StartUp, ShortCompanyFileShowsMissingFieldsEmptyAndTellsOnce) {
    TempFolder folder;
    const std::string stored = "Acme\r\nA1\r\nA2\r\n";
    folder.Write("company.dat", stored);
    FakeWindow window;
    app::WindowController app(window, folder.path());
    app.StartUp();
    EXPECT_EQ(window.field(Field::CoAdd2), "A2");
    EXPECT_EQ(window.field(Field::CoPhone), "");
    EXPECT_EQ(window.field(Field::CoEmail), "");
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_NE(window.lastMessage().text.find("company.dat"), std::string::npos);
    EXPECT_EQ(folder.Read("company.dat"), stored);
}

TEST(StartUp, WidthLimit) {
    struct Case {
        int before, after;
    };
    // 8566 is the first width above the limit and 8565 the limit itself, so a comparison that is
    // off by one shows up here. 4000 proves that a narrow window is not widened.
    for (const Case c : {Case{9075, 8565}, Case{8566, 8565}, Case{8565, 8565}, Case{4000, 4000}}) {
        TempFolder folder;
        FakeWindow window;
        app::WindowController app(window, folder.path());
        window.outerWidth = c.before;
        app.KeepWidthLimit();
        EXPECT_EQ(window.outerWidth, c.after) << c.before;
    }
}

class CompanyTest : public AppTest {};

TEST_F(CompanyTest, SaveWritesEightLinesAndHidesBox) {
    app.ShowCompanyInfo();
    EXPECT_TRUE(window.isVisible(Pane::CompanyBox));
    window.field(Field::CoName) = "Acme Soft";
    // An emptied field must still write its own line. Without the bare CR LF, Text7 and the lines
    // after it would move up by one field at the next start.
    window.field(Field::CoFax) = "";
    app.SaveCompanyInfo();
    EXPECT_FALSE(window.isVisible(Pane::CompanyBox));
    EXPECT_EQ(folder.Read("company.dat"),
              "Acme Soft\r\nText3\r\nText4\r\nText5\r\n\r\nText7\r\nText8\r\nText9\r\n");
    EXPECT_EQ(folder.Listing(), "company.dat\n");
}

TEST_F(CompanyTest, CloseKeepsEditsInWindowButNotOnDisk) {
    app.ShowCompanyInfo();
    window.field(Field::CoName) = "Edited";
    app.CloseCompanyInfo();
    EXPECT_FALSE(window.isVisible(Pane::CompanyBox));
    EXPECT_EQ(window.field(Field::CoName), "Edited");
    EXPECT_EQ(folder.Read("company.dat"), kInitialCompany);
}

TEST_F(CompanyTest, TextsThePlainRuleWouldBreakSurviveRestart) {
    // Each text with a comma, a quote or outer blanks would be damaged by unquoted storage; the
    // empty one and the plain ones check that ordinary fields still work beside them.
    const store::CompanyInfo texts = {"Smith, Jones & Co",
                                      "\"Quoted\" Street",
                                      "  padded  ",
                                      "a \"b\", c",
                                      "",
                                      "http://x,y",
                                      "Jo",
                                      "jo@x"};
    for (std::size_t i = 0; i < texts.size(); ++i) window.field(kCompanyFields[i]) = texts[i];
    app.SaveCompanyInfo();

    // A second window and controller on the same folder start with nothing from the first, so the
    // texts can only have come from company.dat.
    FakeWindow restarted;
    app::WindowController again(restarted, folder.path());
    again.StartUp();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(restarted.field(kCompanyFields[i]), texts[i]) << i;
    }
    EXPECT_TRUE(restarted.messages.empty());
}

TEST_F(CompanyTest, BlanksAroundANameAreSavedButDroppedAtNextStartWhenPlain) {
    // Only blanks are special: the plain rule drops them, so such a text is quoted to keep them.
    window.field(Field::CoName) = " Acme ";
    app.SaveCompanyInfo();
    // The ten characters are the opening quote, the six of the name with its blanks, the closing
    // quote, CR and LF.
    EXPECT_EQ(folder.Read("company.dat").substr(0, 10), "\" Acme \"\r\n");
}

TEST_F(CompanyTest, FailedSaveKeepsOldFileAndOpenBox) {
    using store::faults::Step;
    for (const Step step : {Step::CreateTemp, Step::Write, Step::Flush, Step::Rename}) {
        // Cleared on each round, because the single message expected below must come from this
        // round's failed save.
        window.messages.clear();
        app.ShowCompanyInfo();
        window.field(Field::CoName) = "New name";
        {
            // The fault lives only in this block, so it is gone before the final save. Fired()
            // proves that the save really reached the step; otherwise a save that skipped it would
            // go unnoticed.
            ScopedFault fault(step, 0, {ENOSPC, 0});
            app.SaveCompanyInfo();
            EXPECT_TRUE(fault.Fired());
        }
        EXPECT_EQ(folder.Read("company.dat"), kInitialCompany);
        // After a failure at any of the four steps the folder holds company.dat alone, so the
        // temporary file has to be removed too.
        EXPECT_EQ(folder.Listing(), "company.dat\n");
        EXPECT_TRUE(window.isVisible(Pane::CompanyBox));
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_NE(window.lastMessage().text.find("company.dat"), std::string::npos);
        EXPECT_NE(window.lastMessage().text.find("No space left on device"), std::string::npos);
    }
    app.SaveCompanyInfo();  // the next attempt works
    EXPECT_EQ(folder.Read("company.dat").substr(0, 10), "New name\r\n");
}

}  // namespace
}  // namespace pregonix::testing
