// Whole tasks as a user does them in the real window, headless: one submission from keeping the
// site list to recording the outcome, and the announcements through the Email Editor menu.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QListView>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "TempFolder.h"
#include "UiTestSupport.h"
#include "ops/BuildSettings.h"
#include "store/SiteList.h"
#include "ui/QtMainWindow.h"
#include "ui/TextBridge.h"

namespace pregonix {
namespace {

using app::Field;
using app::Menu;
using app::Pane;
using uitest::BoxAnswerer;
using uitest::ChooseMenu;
using uitest::ClickRow;
using uitest::DoubleClickRow;

// The lines as an announcement holds them: CR LF between lines, none after the last.
std::string Lines(std::initializer_list<std::string> lines) {
    // Each line but the first is preceded by the break, so "a", "" and "b" give "a", CR LF, CR LF,
    // "b": an empty string stands for a blank line, and no lines at all give an empty text.
    std::string text;
    bool first = true;
    for (const std::string& line : lines) {
        if (!first) text += "\r\n";
        first = false;
        text += line;
    }
    return text;
}

// Keeps one window and one folder for a whole test, so each step works on what the earlier ones
// left on screen and on disk.
class Workflow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { uitest::EnsureApplication(); }
    void TearDown() override { EXPECT_EQ(uitest::OpenMessageBoxes(), 0); }

    // Returns void because ASSERT_TRUE leaves the function by a plain return, as it also does in
    // Press.
    void Show() {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Hides the free function of the same name inside the fixture, so the call has to name its
    // namespace.
    void Type(Field field, const QString& text) { uitest::Type(window.FieldWidget(field), text); }
    QListView* List(const char* name) { return window.findChild<QListView*>(name); }
    // Finds the first row with exactly this text, or gives -1 when there is none, so the tests
    // need not rely on the sort order of a list.
    int Row(QListView* list, const QString& text) {
        for (int r = 0; r < list->model()->rowCount(); ++r) {
            if (list->model()->index(r, 0).data().toString() == text) return r;
        }
        return -1;
    }
    void Press(const char* button) {
        auto* b = window.findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    bool Enabled(Menu menu) { return window.MenuAction(menu)->isEnabled(); }

    // Declared before the window so that it exists when the window is given its path and is
    // removed only after the window has gone.
    testing::TempFolder folder;
    ui::QtMainWindow window{folder.path()};
};

// One long test on purpose of its order: the saved sites feed the listing, the chosen site feeds
// the history, and the history in turn shortens the next listing.
TEST_F(Workflow, OneWholeSubmission) {
    Show();
    // Keep the web list: two sites.
    ChooseMenu(window, "mu_maintWeb");
    EXPECT_EQ(window.windowTitle(), "Pregonix - Website List Maintenance");
    for (const auto& [tech, nick] : {std::pair{"http://one.example/form", "One"},
                                     std::pair{"http://two.example/submit", "Two"}}) {
        ChooseMenu(window, "mu_maintAdd");
        Type(Field::SiteTech, tech);
        Type(Field::SiteNick, nick);
        Press("SiteSave");
    }
    // Two sites make 400 bytes, which works out at 200 a site although their addresses differ in
    // length.
    EXPECT_EQ(folder.Read("web.lst").size(), 400u);
    ChooseMenu(window, "mu_maintClose");
    EXPECT_EQ(window.windowTitle(), "Pregonix");

    // Type a program, save it and load it from the file list.
    Type(Field::appName, "Widget");
    Type(Field::appVer, "1.2");
    ChooseMenu(window, "mu_savePI");
    ChooseMenu(window, "mu_retrievePI");
    QListView* files = List("File1");
    ASSERT_TRUE(files->isVisible());
    // One click only selects: the title names the program, and nothing follows the arrow because
    // no site is chosen yet. The double click below loads the program and hides the list.
    ClickRow(files, Row(files, "Widget_1.2._PI"));
    EXPECT_EQ(window.windowTitle(), "Widget 1.2 -> ");
    DoubleClickRow(files, Row(files, "Widget_1.2._PI"));
    EXPECT_FALSE(files->isVisible());

    // Pick the first site: its address with the blank before the separator goes everywhere.
    ChooseMenu(window, "mu_listwebs");
    QListView* sites = List("List1");
    ASSERT_TRUE(sites->isVisible());
    EXPECT_EQ(sites->model()->rowCount(), 2);
    // Programs is off while the sites are listed, but Select Site must stay on, since its menu
    // holds the item that closes the list.
    EXPECT_FALSE(Enabled(Menu::mu_programs));
    EXPECT_TRUE(Enabled(Menu::mu_selectsite));
    // Builds the row with the store's own function, so the test does not repeat how address and
    // name are joined.
    const QString line =
        ui::ToQString(store::JoinSite(store::SiteRecord{"http://one.example/form", "One"}));
    {
        // Set up before the double click that brings up the boxes, with one answer for each. The
        // block ends its life before the next step needs other answers.
        BoxAnswerer answer({QMessageBox::Ok, QMessageBox::Ok});
        DoubleClickRow(sites, Row(sites, line));
        // Checked before seen() is indexed, so a missing box fails cleanly.
        ASSERT_EQ(answer.seen().size(), 2u);
        // The box shows the CR LF as its line break.
        EXPECT_EQ(answer.seen()[0].text, "http://one.example/form \nis in the clipboard");
        EXPECT_EQ(answer.seen()[0].title, "Pregonix");
        EXPECT_EQ(answer.seen()[1].title, "History...");
        // The two blanks before "in" are the one that ends the address and the one that belongs to
        // the sentence.
        EXPECT_EQ(
            answer.seen()[1].text,
            "Widget 1.2 does not appear to have been submitted to http://one.example/form  in "
            "the past.");
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://one.example/form ");
    // The title drops the trailing blank that the clipboard keeps.
    EXPECT_EQ(window.windowTitle(), "Widget 1.2 -> http://one.example/form");
    EXPECT_FALSE(sites->isVisible());
    EXPECT_TRUE(Enabled(Menu::mu_programs));

    // Record the success after the question.
    {
        BoxAnswerer answer({QMessageBox::Yes});
        ChooseMenu(window, "mu_history_success");
        ASSERT_EQ(answer.seen().size(), 1u);
        EXPECT_EQ(answer.seen()[0].title, "Record Successfull Submission");
        EXPECT_EQ(answer.seen()[0].text, "Widget 1.2 ->\nhttp://one.example/form ");
    }
    const QString date = QDate::currentDate().toString("MM/dd/yy");
    // The history file joins name and version with a blank, unlike the underscore of the program
    // file. Its line keeps the blank after the address and ends in CR LF.
    EXPECT_EQ(folder.Read("Widget 1.2.hst"),
              "OK W " + date.toStdString() + ": http://one.example/form \r\n");
    // Recording uses up the choice: the site is gone from the title, and another must be picked
    // before the next record.
    EXPECT_EQ(window.windowTitle(), "Widget 1.2 -> ");

    // The next listing leaves the recorded site out.
    ChooseMenu(window, "mu_listwebs");
    // The site just recorded for this program is left out, so one of two remains; the count is
    // required before row 0 is read.
    ASSERT_EQ(sites->model()->rowCount(), 1);
    EXPECT_EQ(
        sites->model()->index(0, 0).data().toString(),
        ui::ToQString(store::JoinSite(store::SiteRecord{"http://two.example/submit", "Two"})));
    ChooseMenu(window, "mu_closeLists");

    // The distribution record shows it in its first section, and closes again.
    ChooseMenu(window, "mu_history_show");
    auto* pane = window.findChild<QPlainTextEdit*>("Text1");
    ASSERT_TRUE(pane->isVisible());
    // The pane holds plain line feeds, and the record is reworded for reading: the "OK W" of the
    // file gives way to the heading, and the blank after the address is gone.
    EXPECT_TRUE(pane->toPlainText().contains("Successful website submissions: \n\n" + date +
                                             ": http://one.example/form\n"));
    ChooseMenu(window, "mu_history_closerecord");
    EXPECT_FALSE(pane->isVisible());
    // Closing empties the pane as well as hiding it, so the record does not remain in the widget.
    EXPECT_TRUE(pane->toPlainText().isEmpty());
}

// Fills in the company and some of the program fields and leaves the others at their starting
// texts, such as "80 byte description", which then turn up in the expected announcements.
TEST_F(Workflow, AnnouncementsThroughTheEmailEditorMenu) {
    Show();
    ChooseMenu(window, "mu_companyinfo");
    Type(Field::CoName, "Acme Soft");
    Type(Field::CoAdd1, "1 Main Street");
    Type(Field::CoAdd2, "Springfield");
    Type(Field::CoPhone, "555-0100");
    Type(Field::CoFax, "555-0101");
    Type(Field::CoURL, "http://acme.example/");
    Type(Field::CoContact, "Jo Smith");
    Type(Field::CoEmail, "jo@acme.example");
    // The company details are saved before the formats are composed, as all three quote them.
    Press("CompanySave");

    Type(Field::appName, "Clip");
    Type(Field::appVer, "2.1");
    Type(Field::appFileName, "CLIP21.ZIP");
    Type(Field::appOldFile, "CLIP20.ZIP");
    Type(Field::app45, "Keeps a history of every text you copy or cut");
    // The line break typed here comes out as CR LF in the announcements, where the expected texts
    // hold it as two separate lines.
    Type(Field::app450, "Clip keeps what you copy.\nPick a text to paste it again.");
    ChooseMenu(window, "mu_savePI");
    ChooseMenu(window, "mu_retrievePI");
    QListView* files = List("File1");
    // Loading the saved file back is what trims the blanks: "release " in the field becomes
    // "release" in the text.
    DoubleClickRow(files, Row(files, "Clip_2.1._PI"));
    // An edit not saved yet is announced as well.
    Type(Field::appCost, "19.95");

    auto* pane = window.findChild<QPlainTextEdit*>("Text1");
    // In twips, so the pane's pixels are multiplied by 15 before the comparison below.
    const app::Rect area = window.ClientArea();
    struct Format {
        const char* item;
        std::string expected;
    };
    // The rule of 52 dots that opens and closes the new releases format.
    const std::string dots(52, '.');
    // The fields as loaded and shown: blanks trimmed, a multi-line field's own last line break
    // kept, so "250 byte description" is followed by an empty line before the blank one.
    const std::string own = Lines({
        "Acme Soft is pleased to announce the release of Clip v.2.1",
        "80 byte description",
        "",
        "Company Name:Acme Soft",
        "Address 1:1 Main Street",
        "Address 2:Springfield",
        "Phone:555-0100",
        "Fax:555-0101",
        "Company's URL:http://acme.example/",
        "Contact Person:Jo Smith",
        "Contact EMail:jo@acme.example",
        "",
        "",
        "Program Name:Clip",
        "",
        "Version:2.1",
        "",
        "Type:Shareware Freeware",
        "",
        "Release Date:release",
        "",
        "Size:kbkb",
        "",
        "Cost:19.95",
        "",
        "Suggested Category:i.e. Games, Finance",
        "",
        "45 Byte Description:Keeps a history of every text you copy or cut",
        "",
        "80 Byte Description:80 byte description",
        "",
        "250 Byte Description:250 byte description",
        "",
        "",
        "450 Byte Description:Clip keeps what you copy.",
        "Pick a text to paste it again.",
        "",
        "2000 Byte Description:2000 byte description",
        "",
        "",
        "Primary Download URL:http://www (primary download)",
        "",
        "Secondary Download URL:http://www (secondary download)",
        "",
        "Screen Shot URL:http://www (screenshot file .gif)",
        "",
        "Supported Platform(s):Win 95-98",
        "",
        "System Requirements:8 MB RAM, Mouse",
        "",
        "PAD XML URL:http://www (PAD xml file)",
        "",
        "PAD HTML URL:http://www (PAD html file)",
    });
    // "kb kb" is the untouched starting text of the size field followed by the unit; the first
    // format writes the same pair without a blank.
    const std::string newReleases = Lines({
        dots,
        "Program Name - Supported Platforms - Type - Category:",
        "Clip v.2.1 - Win 95-98 - Shareware Freeware - i.e. Games, Finance",
        "",
        "Company/Author: Acme Soft",
        "EMail: jo@acme.example",
        "Price: 19.95",
        "Download file size: kb kb",
        "Installed Size: THIS IS FILES IN INSTALLATION DIR (ONLY). FILL THIS IN!!!!!!!!!!!",
        "Program Homepage/Download url: ",
        "http://www (product page .html)",
        "",
        "Description",
        "Clip keeps what you copy.",
        "Pick a text to paste it again.",
        "",
        std::string("Changes: New to ") + app::settings::NewReleasesSiteName +
            "  -  FILL THIS IN IF DIFFERENT!!!!!!!!",
        dots,
    });
    // "CLIP21.ZIP" has 10 characters and is padded with 6 blanks to 16. "Clip: " then takes 6 of
    // the 46 and leaves 40 for the description, so the last 5 of its 45 characters are lost.
    const std::string uploadArchive = Lines({
        "THIS TEMPLATE IS FOR SIMTEL UPLOAD ANNOUNCEMENTS. IT IS CURRENT AS OF JULY '99. YOU "
        "SHOULD CHECK THEIR CURRENT REQUIREMENTS BEFORE PROCEEDING! NOTE THAT THE DESCRIPTION "
        "LINE HAS BEEN TRUNCATED TO A MAXIMUM OF 46 CHARACTERS; YOU MAY NEED TO EDIT IT TO FIT. "
        "ALSO NOTE THAT THE DESCRIPTION MUST START AT COLUMN 17, JUST AS THE TEMPLATE HAS DONE.",
        "",
        std::string("I have uploaded to ") + app::settings::UploadArchiveName + ":",
        "",
        "/pub/simtelnet/win95/inet/ FILL IN THE CORRECT PATH!!!! ",
        // The name fills columns 1 to 16; "Clip: " and the 45-byte description are cut to 46.
        "CLIP21.ZIP      Clip: Keeps a history of every text you copy o",
        "12345678.123____123456789.123456789.123456789.123456789.123456",
        "",
        "Clip keeps what you copy.",
        "Pick a text to paste it again.",
        "",
        "Special requirements: 8 MB RAM, Mouse",
        "",
        "Changes: FILL THIS IN OR DELETE LINE IF NOT APPLICABLE!!!!!!",
        "",
        "CLIP21.ZIP has replaced CLIP20.ZIP",
        "",
        "Shareware Freeware. Uploaded by the author.",
        "",
        "Jo Smith, Acme Soft",
        "jo@acme.example",
        "http://acme.example/",
    });
    const Format formats[] = {
        {"mu_mailcompose", own},
        {"mu_mailtoNewestShareware", newReleases},
        {"mu_mailtoSimtel", uploadArchive},
    };
    // The mail pane is not closed between the formats, so each pass also shows that a new text
    // replaces the one before it.
    for (const Format& format : formats) {
        ChooseMenu(window, format.item);
        ASSERT_TRUE(pane->isVisible()) << format.item;
        // Read through the window, which gives CR LF between lines as Lines does; the pane's own
        // plain text would have bare line feeds.
        EXPECT_EQ(window.FieldText(Field::Text1), format.expected) << format.item;
        // The pane grows from its designed 1095 by 495 twips to fill the whole client area.
        EXPECT_EQ(pane->geometry().width() * 15, area.width);
        EXPECT_EQ(pane->geometry().height() * 15, area.height);
        // These six are off while an announcement is open, and the same six must come back when it
        // closes.
        for (const Menu m : {Menu::mu_programs, Menu::mu_selectsite, Menu::mu_history,
                             Menu::mu_sitemaint, Menu::mu_companyinfo, Menu::mu_notes}) {
            EXPECT_FALSE(Enabled(m)) << app::MenuName(m);
        }
        // Email Editor has to stay on, as it holds both the other formats and the item that closes
        // the pane.
        EXPECT_TRUE(Enabled(Menu::mu_email));
        EXPECT_TRUE(Enabled(Menu::mu_help));
    }
    ChooseMenu(window, "mu_emailclose");
    EXPECT_FALSE(pane->isVisible());
    for (const Menu m : {Menu::mu_programs, Menu::mu_selectsite, Menu::mu_history,
                         Menu::mu_sitemaint, Menu::mu_companyinfo, Menu::mu_notes}) {
        EXPECT_TRUE(Enabled(m)) << app::MenuName(m);
    }
}

}  // namespace
}  // namespace pregonix
