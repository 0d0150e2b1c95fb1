// The real window, headless, driven through its menus and controls the way a user drives it:
// the catalogue round trip, field copy, the width limit, message boxes, and the text boundary
// between the widgets and the Windows-1252 files.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "TempFolder.h"
#include "UiTestSupport.h"
#include "ops/Fields.h"
#include "store/ProgramRecord.h"
#include "store/SiteList.h"
#include "ui/Fields.h"
#include "ui/QtMainWindow.h"
#include "ui/TextBridge.h"
#include "window/Menus.h"
#include "window/WindowOps.h"

namespace pregonix {
namespace {

using app::Field;
using app::Menu;
using app::Pane;
using uitest::BoxAnswerer;
using uitest::ChooseMenu;
using uitest::ClickRow;
using uitest::DoubleClickRow;
using uitest::EnsureApplication;
using uitest::OpenMessageBoxes;
using uitest::Type;
using uitest::WaitUntil;

// Drives a real QtMainWindow over a fresh temporary folder and checks the outcome from several
// sides: the state of the widgets, the Windows-1252 text the window reports through FieldText, and
// the bytes of the files in the folder. Input goes in as typing, clicks and menu choices, or
// straight through the window's setters where a starting state is needed. A message box holds up
// the call that raised it, so a BoxAnswerer has to exist before the step that opens the box, and
// TearDown fails a test that leaves one open. The clipboard and the tool tip belong to the
// process, not to a window, so tests put a known value there or hide the tip before they check
// them.
class WindowBehaviour : public ::testing::Test {
  protected:
    // Widgets can't be constructed before there is a QApplication, so it is set up once, before
    // the first test of the suite builds a window.
    static void SetUpTestSuite() { EnsureApplication(); }
    void TearDown() override {
        // The tool tip outlives the window that raised it; left showing, its text could satisfy a
        // notice check in the next test.
        QToolTip::hideText();
        EXPECT_EQ(OpenMessageBoxes(), 0);
    }

    // Shown and exposed, at its first width.
    void Show(ui::QtMainWindow& window) {
        // The ASSERTs below leave only this helper: a window that fails to appear is recorded as a
        // failure, but the calling test still runs on.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The width settles through the event loop, so it is polled rather than read once. 571 is
        // the outer width in pixels, frame included; the width test relies on the same number as
        // the limit.
        ASSERT_TRUE(WaitUntil([&] { return window.frameGeometry().width() == 571; }));
    }

    // A program file whose stored name and version are these.
    void WriteProgram(const std::string& file, const std::string& name,
                      const std::string& version) {
        // Starts from the empty record, so whatever is not set here keeps its empty value. The
        // file is written without going through the window, which lets a test have programs in the
        // folder before the window first reads it.
        store::ProgramRecord record = store::EmptyProgramRecord();
        store::StoreText(record, store::RecordText::name, name);
        store::StoreText(record, store::RecordText::version, version);
        folder.Write(file, store::EncodeProgramRecord(record));
    }

    // As a fixture member it outlives the windows, which are locals of the test bodies, so the
    // folder is still there while a window is being destroyed. GoogleTest builds a new fixture for
    // each test, so no files carry over.
    testing::TempFolder folder;
};

// Uses the window's own conversion, which suits comparing two texts but proves nothing about the
// byte mapping. Tests that check the mapping write the expected characters out in Unicode instead.
QString Q(const std::string& cp1252) {
    return ui::ToQString(cp1252);
}

// A QPlainTextEdit is a scroll area whose mouse events arrive at its viewport, so a click meant
// for the text has to be sent there; a single-line field takes the click itself.
QWidget* Clickable(QWidget* field) {
    auto* multi = qobject_cast<QPlainTextEdit*>(field);
    return multi != nullptr ? multi->viewport() : field;
}

// The names the file list shows, top to bottom.
std::vector<std::string> ShownFiles(const ui::QtMainWindow& window) {
    // Reads the model rather than the folder, so it works while the list is hidden and returns
    // what the last refresh found, even if files have been added since.
    const QAbstractItemModel* model = window.findChild<QListView*>("File1")->model();
    std::vector<std::string> names;
    for (int r = 0; r < model->rowCount(); ++r)
        names.push_back(ui::ToCp1252(model->index(r, 0).data().toString()));
    return names;
}

// One program goes through a first save, a refused and an accepted overwrite, and a load from the
// list. The platform changes from "Win 98" to "Linux" between the saves, so the value loaded at
// the end tells which save reached the file.
TEST_F(WindowBehaviour, SaveRetrieveClickLoadsTheProgramBackThroughTheWidgets) {
    ui::QtMainWindow window(folder.path());
    Show(window);
    Type(window.FieldWidget(Field::appName), "Widget");
    Type(window.FieldWidget(Field::appVer), "1.0");
    Type(window.FieldWidget(Field::appPlatform), "Win 98");
    Type(window.FieldWidget(Field::app250), "Line one\nLine two");

    ChooseMenu(window, "mu_savePI");
    ASSERT_TRUE(folder.Exists("Widget_1.0._PI"));
    // The typed texts come to a few dozen bytes, so this size shows that the file holds the full
    // record and not just the text entered.
    EXPECT_EQ(folder.Read("Widget_1.0._PI").size(), 5102u);
    EXPECT_EQ(ShownFiles(window), std::vector<std::string>{"Widget_1.0._PI"})
        << "the save refreshed the list";

    // Saving over a stored program asks first; No writes nothing, Yes writes.
    Type(window.FieldWidget(Field::appPlatform), "Linux");
    // Keeps the whole file, so that answering No can be checked byte for byte and answering Yes by
    // a difference.
    const std::string before = folder.Read("Widget_1.0._PI");
    {
        // Has to be in place before the menu choice, which does not return until the box is
        // closed. The scope ends the answerer before the next one, with the other answer, is set
        // up.
        BoxAnswerer answer({QMessageBox::No});
        ChooseMenu(window, "mu_savePI");
        ASSERT_EQ(answer.seen().size(), 1u);
        const uitest::SeenBox& box = answer.seen()[0];
        EXPECT_EQ(box.text, "Save changes?");
        EXPECT_EQ(box.title, "Confirm");
        EXPECT_EQ(box.icon, QMessageBox::Question);
        EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(box.defaultButton, QMessageBox::No);
    }
    EXPECT_EQ(folder.Read("Widget_1.0._PI"), before);
    {
        BoxAnswerer answer({QMessageBox::Yes});
        ChooseMenu(window, "mu_savePI");
        EXPECT_EQ(answer.seen().size(), 1u);
    }
    EXPECT_NE(folder.Read("Widget_1.0._PI"), before);

    // Overwrite the fields, then load the stored program back from the file list.
    Type(window.FieldWidget(Field::appName), "Other");
    Type(window.FieldWidget(Field::appPlatform), "none");
    Type(window.FieldWidget(Field::app250), "gone");
    // The fields now hold other texts than the file, so the values checked after the click can
    // only have come from loading it.
    ChooseMenu(window, "mu_retrievePI");
    auto* files = window.findChild<QListView*>("File1");
    ASSERT_TRUE(files->isVisible());
    ASSERT_EQ(files->model()->rowCount(), 1);
    EXPECT_EQ(files->model()->index(0, 0).data().toString(), "Widget_1.0._PI");
    ClickRow(files, 0);

    EXPECT_EQ(window.FieldText(Field::appName), "Widget");
    EXPECT_EQ(window.FieldText(Field::appVer), "1.0");
    EXPECT_EQ(window.FieldText(Field::appPlatform), "Linux");
    // The break was typed as a single newline; the field reports it in its stored form, CR LF,
    // while the widget itself holds two blocks, as the next check shows.
    EXPECT_EQ(window.FieldText(Field::app250), "Line one\r\nLine two");
    EXPECT_EQ(
        qobject_cast<QPlainTextEdit*>(window.FieldWidget(Field::app250))->document()->blockCount(),
        2);
    // The caption is name, version and an arrow, followed by the address of the picked site. No
    // site is picked here, so it ends after the arrow and its space.
    EXPECT_EQ(window.windowTitle(), "Widget 1.0 -> ");
    auto* stat = window.findChild<QWidget*>("AppStat");
    // The label is read as a Qt property by name, so the test need not know the widget's class.
    // The accessible name is checked beside it because a screen reader gets that text, not the
    // painted one.
    EXPECT_EQ(stat->property("text").toString(), "ACTIVE");
    EXPECT_EQ(stat->accessibleName(), "ACTIVE");
    EXPECT_TRUE(files->isVisible()) << "a click loads and leaves the list shown";

    // A double-click loads (its first click) and hides the list.
    Type(window.FieldWidget(Field::appName), "Again");
    DoubleClickRow(files, 0);
    EXPECT_FALSE(files->isVisible());
    EXPECT_EQ(window.FieldText(Field::appName), "Widget");
}

// Retiring locks the record: the label changes, and choosing a site, e-mail and adding history
// entries are switched off, while the History title stays enabled so that its menu can still be
// opened.
TEST_F(WindowBehaviour, RetireAndReactivateSetTheStatusLabelAndMenus) {
    ui::QtMainWindow window(folder.path());
    Show(window);
    Type(window.FieldWidget(Field::appName), "Tool");
    Type(window.FieldWidget(Field::appVer), "2");
    ChooseMenu(window, "mu_savePI");
    {
        BoxAnswerer answer({QMessageBox::Yes});
        ChooseMenu(window, "mu_Retire");
        ASSERT_EQ(answer.seen().size(), 1u);
        EXPECT_EQ(answer.seen()[0].title, "Retire (lock) record");
        // Enter accepts here, unlike the overwrite question, whose default is No.
        EXPECT_EQ(answer.seen()[0].defaultButton, QMessageBox::Yes);
    }
    auto* stat = window.findChild<QWidget*>("AppStat");
    EXPECT_EQ(stat->property("text").toString(), "RETIRED");
    EXPECT_FALSE(window.MenuAction(Menu::mu_selectsite)->isEnabled());
    EXPECT_FALSE(window.MenuAction(Menu::mu_email)->isEnabled());
    EXPECT_FALSE(window.MenuAction(Menu::mu_history_success)->isEnabled());
    EXPECT_FALSE(window.MenuAction(Menu::mu_history_failure)->isEnabled());
    EXPECT_TRUE(window.MenuAction(Menu::mu_history)->isEnabled());

    // No answerer is set up, because reactivating asks nothing; a box raised here would have
    // nobody to close it.
    ChooseMenu(window, "mu_reactivate");
    EXPECT_EQ(stat->property("text").toString(), "ACTIVE");
    EXPECT_EQ(stat->accessibleName(), "ACTIVE");
    EXPECT_TRUE(window.MenuAction(Menu::mu_selectsite)->isEnabled());
    EXPECT_TRUE(window.MenuAction(Menu::mu_history_failure)->isEnabled());
}

// Guards the difference between an item's own state and its title's. The success item is switched
// off first, then the title goes off and on again: success must still be off and failure, never
// touched, still on. The window is not shown, as the state of an action does not depend on it.
TEST_F(WindowBehaviour, DisablingATitleKeepsTheStateOfItsItems) {
    ui::QtMainWindow window(folder.path());
    window.SetMenuEnabled(Menu::mu_history_success, false);
    window.SetMenuEnabled(Menu::mu_history, false);
    // The title is found by its place in the menu bar, so putting another title before History
    // would make this index point at the wrong one.
    EXPECT_FALSE(window.menuBar()->actions()[3]->isEnabled());
    window.SetMenuEnabled(Menu::mu_history, true);
    EXPECT_TRUE(window.menuBar()->actions()[3]->isEnabled());
    EXPECT_FALSE(window.MenuAction(Menu::mu_history_success)->isEnabled());
    EXPECT_TRUE(window.MenuAction(Menu::mu_history_failure)->isEnabled());
}

// Covers both ways out of the company box: the save button writes company.dat and hides the box,
// and the close button hides it.
TEST_F(WindowBehaviour, CompanyBoxOpensFromItsTitleAndSavesFromItsButton) {
    ui::QtMainWindow window(folder.path());
    Show(window);
    auto* box = window.findChild<QWidget*>("CompanyBox");
    EXPECT_EQ(box->pos(), QPoint(0, 0));
    ChooseMenu(window, "mu_companyinfo");
    ASSERT_TRUE(box->isVisible());
    Type(window.FieldWidget(Field::CoName), "Acme Soft");
    uitest::Click(window.findChild<QPushButton*>("CompanySave"));
    EXPECT_FALSE(box->isVisible());
    // One line per company field, each ended by CR LF. Only the first was typed; Text3 to Text9
    // are what the other seven fields held beforehand, so a save writes untouched fields too and
    // keeps their order.
    EXPECT_EQ(folder.Read("company.dat"),
              "Acme Soft\r\nText3\r\nText4\r\nText5\r\nText6\r\nText7\r\nText8\r\nText9\r\n");
    ChooseMenu(window, "mu_companyinfo");
    uitest::Click(window.findChild<QPushButton*>("CompanyClose"));
    EXPECT_FALSE(box->isVisible());
}

// Every program and company field: a double-click puts its text, as shown, on the clipboard and
// minimises the window. The site box fields and the text pane copy nothing.
TEST_F(WindowBehaviour, DoubleClickOnAFieldCopiesItToTheClipboardAndMinimises) {
    ui::QtMainWindow window(folder.path());
    Show(window);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Counts the fields tested and also numbers their texts: the first gets "café 0", the next
    // "café 1". A copy taken from the wrong field therefore shows up as a wrong number.
    int copied = 0;
    for (const app::FieldRow& fieldRow : app::FieldRows()) {
        const bool company = fieldRow.in == app::Container::CompanyBox;
        // Leaves out the fields that are neither stored with a program nor in the company box; the
        // second loop checks that such fields copy nothing.
        if (!fieldRow.stored && !company) continue;
        const Field field = fieldRow.field;
        const int i = copied++;
        // The company fields are reached in the company box, which lies over the top left.
        if (company && !window.PaneVisible(Pane::CompanyBox)) ChooseMenu(window, "mu_companyinfo");
        SCOPED_TRACE(std::string(fieldRow.name));
        const bool multiLine = qobject_cast<QPlainTextEdit*>(window.FieldWidget(field)) != nullptr;
        const std::string text = multiLine ? "caf\xE9 " + std::to_string(i) + "\r\nsecond line"
                                           : "caf\xE9 " + std::to_string(i);
        window.SetFieldText(field, text);
        // A known value goes in first, so a double-click that copies nothing fails the comparison
        // instead of passing on the previous field's text.
        clipboard->setText("stale");
        // The previous round left the window minimised. It has to be back to normal before the
        // click, or the minimised check below would pass without the click doing anything.
        window.showNormal();
        ASSERT_TRUE(WaitUntil([&] { return !window.isMinimized(); }));

        uitest::DoubleClick(Clickable(window.FieldWidget(field)));

        EXPECT_EQ(clipboard->text(), Q(text));
        EXPECT_TRUE(window.isMinimized());
    }
    // Ties the loop's own filter to the rule the program uses. If CopiesOnDoubleClick starts to
    // accept more or fewer fields than were tried above, the counts part and the test fails.
    EXPECT_EQ(copied, std::ranges::count_if(app::FieldRows(),
                                            [](const app::FieldRow& row) {
                                                return app::CopiesOnDoubleClick(row.field);
                                            }))
        << "every program field and every company field";
    window.showNormal();
    window.SetPaneVisible(Pane::CompanyBox, false);
    window.SetFieldText(Field::appName, "");
    uitest::DoubleClick(window.FieldWidget(Field::appName));
    EXPECT_EQ(clipboard->text(), "") << "an empty field empties the clipboard";

    // Two site box fields and the text pane, which sit in different panes, hence the choice of
    // pane to show. The clipboard must keep its earlier text and the window must stay up.
    for (const Field field : {Field::SiteTech, Field::SiteNick, Field::Text1}) {
        SCOPED_TRACE(std::string(app::FieldName(field)));
        window.showNormal();
        ASSERT_TRUE(WaitUntil([&] { return !window.isMinimized(); }));
        window.SetPaneVisible(field == Field::Text1 ? Pane::Text1 : Pane::SiteBox, true);
        clipboard->setText("kept");
        uitest::DoubleClick(Clickable(window.FieldWidget(field)));
        EXPECT_EQ(clipboard->text(), "kept");
        EXPECT_FALSE(window.isMinimized());
    }
}

// Asks for widths above and below the limit, first in pixels through resize and then through
// SetOuterWidth, whose unit is a fifteenth of a pixel.
TEST_F(WindowBehaviour, WidthIsHeldAtTheLimitWhileHeightAndNarrowerWidthsAreFree) {
    ui::QtMainWindow window(folder.path());
    Show(window);
    // resize() sets the size without the frame, while the limit applies to the width with it.
    // Taking the frame off each request makes it an outer width of exactly 700 or 500, whatever
    // frame the platform draws.
    const int frame = window.frameGeometry().width() - window.width();
    window.resize(700 - frame, window.height());
    EXPECT_TRUE(WaitUntil([&] { return window.frameGeometry().width() == 571; }))
        << window.frameGeometry().width();
    window.resize(500 - frame, 300);
    // Waiting for the height shows that the resize has taken effect; only then does the width of
    // 500 prove that a narrower window is left alone.
    ASSERT_TRUE(WaitUntil([&] { return window.height() == 300; }));
    EXPECT_EQ(window.frameGeometry().width(), 500);
    // 8000 / 15 is 533.3, which comes down to 533 whole pixels, and 533 * 15 reads back as 7995.
    // The next request, 12000, would be 800 pixels; it is held at 571, and 571 * 15 is 8565.
    window.SetOuterWidth(8000);
    EXPECT_TRUE(WaitUntil([&] { return window.OuterWidth() == 7995; })) << window.OuterWidth();
    window.SetOuterWidth(12000);
    EXPECT_TRUE(WaitUntil([&] { return window.OuterWidth() == 8565; })) << window.OuterWidth();
}

// A message to show, the button to press, what the box must look like, and the answer ShowMessage
// must return. The cases are filled in by position, so the order of these fields matters.
struct BoxCase {
    app::Message message;
    QMessageBox::StandardButton click;
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
    app::Answer answer;
};

TEST_F(WindowBehaviour, MessageBoxesShowTheirTextTitleIconButtonsAndDefault) {
    using app::Buttons;
    using app::DefaultButton;
    using app::Icon;
    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    // In the message the text comes before the title, but in the expectations the title comes
    // first. Between them the cases show that an empty title becomes "Pregonix", that CR LF is
    // shown as a plain newline, that markup such as <b> appears as typed, that
    // DefaultButton::Second makes No the default, and that bytes such as 0x80 and 0x93 arrive as
    // the euro sign and a curly quote.
    const BoxCase cases[] = {
        {{"Select a program!", "Nothing to do", Buttons::Ok, Icon::Information,
          DefaultButton::First},
         QMessageBox::Ok,
         "Nothing to do",
         "Select a program!",
         QMessageBox::Information,
         QMessageBox::Ok,
         QMessageBox::Ok,
         app::Answer::Ok},
        {{"http://a.example/ \r\nis in the clipboard", "", Buttons::Ok, Icon::None,
          DefaultButton::First},
         QMessageBox::Ok,
         "Pregonix",
         "http://a.example/ \nis in the clipboard",
         QMessageBox::NoIcon,
         QMessageBox::Ok,
         QMessageBox::Ok,
         app::Answer::Ok},
        {{"Save changes?", "Confirm", Buttons::YesNo, Icon::Question, DefaultButton::Second},
         QMessageBox::Yes,
         "Confirm",
         "Save changes?",
         QMessageBox::Question,
         yesNo,
         QMessageBox::No,
         app::Answer::Yes},
        {{"Delete <b>x</b> ?", "Confirm", Buttons::YesNo, Icon::Question, DefaultButton::First},
         QMessageBox::No,
         "Confirm",
         "Delete <b>x</b> ?",
         QMessageBox::Question,
         yesNo,
         QMessageBox::Yes,
         app::Answer::No},
        {{"Pregonix could not save.\r\n\r\nx._PI: disk full", "", Buttons::Ok, Icon::Critical,
          DefaultButton::First},
         QMessageBox::Ok,
         "Pregonix",
         "Pregonix could not save.\n\nx._PI: disk full",
         QMessageBox::Critical,
         QMessageBox::Ok,
         QMessageBox::Ok,
         app::Answer::Ok},
        {{"caf\xE9 \x80", "\x93quoted\x94", Buttons::Ok, Icon::None, DefaultButton::First},
         QMessageBox::Ok,
         QString::fromUtf8("\u201Cquoted\u201D"),
         QString::fromUtf8("caf\u00E9 \u20AC"),
         QMessageBox::NoIcon,
         QMessageBox::Ok,
         QMessageBox::Ok,
         app::Answer::Ok},
    };
    ui::QtMainWindow window(folder.path());
    Show(window);
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.message.text);
        // A new answerer for each case, so that seen() holds just this case's box. What it
        // recorded can still be read after ShowMessage has returned and the box is gone.
        BoxAnswerer answer({c.click});
        EXPECT_EQ(window.ShowMessage(c.message), c.answer);
        ASSERT_EQ(answer.seen().size(), 1u);
        const uitest::SeenBox& box = answer.seen()[0];
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, c.buttons);
        EXPECT_EQ(box.defaultButton, c.defaultButton);
    }
}

// Setting a field and reading it back must return the same bytes, whatever the widget does to the
// text in between.
TEST_F(WindowBehaviour, FieldTextsRoundTripEveryWindows1252ByteAndLineEnd) {
    ui::QtMainWindow window(folder.path());
    std::string everyByte;
    // Byte values 1 to 255 without CR and LF, which the multi-line text below covers: 255 - 2 =
    // 253 bytes, the size checked further down.
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n') everyByte.push_back(static_cast<char>(b));
    }
    // Single line: every byte, even past the field's limit (the limit binds typing only).
    window.SetFieldText(Field::CoName, everyByte);
    EXPECT_EQ(window.FieldText(Field::CoName), everyByte);
    window.SetFieldText(Field::appKeywords, everyByte);
    EXPECT_EQ(window.FieldText(Field::appKeywords), everyByte);
    // 253 characters for 253 bytes: each byte became one character, including those to which
    // Windows-1252 assigns none, so nothing was dropped or merged on the way in.
    EXPECT_EQ(static_cast<QLineEdit*>(window.FieldWidget(Field::appKeywords))->text().size(), 253);

    // Multi-line: CR LF, a lone LF and a lone CR, the no-break space and the unassigned bytes.
    const std::string mixed =
        "one\r\ntwo\nthree\rfour\xA0"
        "five\x81\x8D\x8F\x90\x9D\r\n\r\n" +
        everyByte;
    // Qt's toPlainText() gives line breaks as a plain newline and turns a no-break space into an
    // ordinary one. The text read back must still tell CR LF, LF and CR apart and keep 0xA0, so
    // FieldText can't simply return what toPlainText() gives.
    for (const Field field : {Field::app2000, Field::Text1}) {
        SCOPED_TRACE(std::string(app::FieldName(field)));
        window.SetFieldText(field, mixed);
        EXPECT_EQ(window.FieldText(field), mixed);
    }
    window.SetFieldText(Field::app250, "a\r\nb");
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(window.FieldWidget(Field::app250))->toPlainText(),
              "a\nb");
    // 300 is past the 250 that typing allows in this field. Text set by the program, such as a
    // loaded record, must not be cut.
    const std::string longer(300, 'x');
    window.SetFieldText(Field::app250, longer);
    EXPECT_EQ(window.FieldText(Field::app250), longer);

    // The clipboard gets Unicode characters, but the line break stays CR LF, unlike in a message
    // box, where it becomes a plain newline.
    window.SetClipboardText("caf\xE9\r\n\x80");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("caf\u00E9\r\n\u20AC"));
    window.ClearClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

TEST_F(WindowBehaviour, TypingStopsAtTheLimitWhereALineBreakCountsTwo) {
    ui::QtMainWindow window(folder.path());
    Show(window);
    // 16 characters are typed and 12 stay: what comes after the limit is dropped, and the text
    // already there is not pushed out.
    Type(window.FieldWidget(Field::appVer), "1234567890ABCDEF");
    EXPECT_EQ(window.FieldText(Field::appVer), "1234567890AB");

    auto* edit = static_cast<ui::MultiLineField*>(window.FieldWidget(Field::app250));
    // Fills the field directly, which the typing limit does not affect, then puts the cursor at
    // the end so that the keys that follow append to the text.
    const auto at = [&](const std::string& text) {
        window.SetFieldText(Field::app250, text);
        edit->setFocus();
        edit->moveCursor(QTextCursor::End);
    };
    // 248 characters plus a line break counted as two make 250, so the field is full and the "b"
    // is refused.
    at(std::string(248, 'a'));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, "b");
    EXPECT_EQ(window.FieldText(Field::app250), std::string(248, 'a') + "\r\n");

    // With 249 characters one place is left. Neither Return nor Shift+Return, Qt's break within a
    // paragraph, fits in it, since either would count two; the "b" takes the place and the "c" is
    // refused.
    at(std::string(249, 'a'));
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(edit, "bc");
    EXPECT_EQ(window.FieldText(Field::app250), std::string(249, 'a') + "b");

    // A paste goes in as far as it fits, its line breaks as CR LF.
    at(std::string(244, 'a'));
    // From 244, "xy" makes 246, the first break 248 and "z" 249. The next break needs two places
    // and one is left, so the paste stops there: "rest" is not tried, although its first letter
    // would have fitted.
    QGuiApplication::clipboard()->setText("xy\nz\r\nrest");
    edit->paste();
    EXPECT_EQ(window.FieldText(Field::app250), std::string(244, 'a') + "xy\r\nz")
        << "a CR LF is never cut in two";
    EXPECT_EQ(edit->StoredLength(), 249);

    // Replacing a selection frees its room.
    window.SetFieldText(Field::app250, std::string(250, 'a'));
    // The field is full at 250, so a limit that ignored the selection about to be replaced would
    // refuse these keys.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, "new");
    EXPECT_EQ(window.FieldText(Field::app250), "new");
}

TEST_F(WindowBehaviour, ACharacterWindows1252CannotHoldIsRefusedAndNamed) {
    ui::QtMainWindow window(folder.path());
    Show(window);
    const QString han = QString::fromUtf8("\u4E2D");
    // Lies outside the Basic Multilingual Plane, so a QString holds it as two units. The notice
    // has to name the whole character, not one half of it.
    const QString emoji = QString::fromUtf8("\U0001F600");

    // Single-line: the keystroke or the whole paste is refused, with a notice naming it.
    auto* name = static_cast<QLineEdit*>(window.FieldWidget(Field::appName));
    // Each key is judged by itself, so the letters around the refused character still go in. The
    // paste below is judged as one piece: "x" and "y" could be stored, yet the field stays "ab".
    Type(name, QString("a") + han + "b");
    EXPECT_EQ(window.FieldText(Field::appName), "ab");
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(han)) << QToolTip::text().toStdString();
    // With no tip showing, QToolTip::text() is empty, so hiding this one makes the next check
    // depend on a new notice.
    QToolTip::hideText();
    QGuiApplication::clipboard()->setText("x" + emoji + "y");
    name->paste();
    EXPECT_EQ(window.FieldText(Field::appName), "ab");
    EXPECT_TRUE(QToolTip::text().contains(emoji));
    QToolTip::hideText();
    // Both can be stored: é is the byte 0xE9 and the euro sign is 0x80. The result also shows that
    // Type replaces the earlier "ab".
    Type(name, QString::fromUtf8("caf\u00E9 \u20AC"));
    EXPECT_EQ(window.FieldText(Field::appName), "caf\xE9 \x80");

    // Multi-line: the character is left out of what was typed or pasted, and named.
    for (const Field field : {Field::app2000, Field::Text1}) {
        SCOPED_TRACE(std::string(app::FieldName(field)));
        window.SetPaneVisible(Pane::Text1, true);
        auto* edit = static_cast<QPlainTextEdit*>(window.FieldWidget(field));
        Type(edit, QString("one") + han);
        EXPECT_EQ(window.FieldText(field), "one");
        EXPECT_TRUE(QToolTip::text().contains(han));
        QToolTip::hideText();
        // Pasted after "one": the newline becomes CR LF, the emoji is left out, "two" goes in, the
        // long dash becomes the byte 0x97 and the last character is left out. A single notice must
        // name both of those refused.
        QGuiApplication::clipboard()->setText(QString("\n") + emoji +
                                              QString::fromUtf8("two\u2014") + han);
        edit->paste();
        EXPECT_EQ(window.FieldText(field), "one\r\ntwo\x97");
        EXPECT_TRUE(QToolTip::text().contains(emoji));
        EXPECT_TRUE(QToolTip::text().contains(han));
        QToolTip::hideText();
    }
}

// A control character pasted would be stored and later act on a terminal: no field takes one
// but the line breaks of a multi-line field, and the tabs of the notes.
TEST_F(WindowBehaviour, AControlCharacterIsRefusedAndNamed) {
    ui::QtMainWindow window(folder.path());
    Show(window);
    // One field each from the program form, the site box and the company box, so that the rule is
    // seen to hold in all three places.
    for (const Field field : {Field::appName, Field::SiteTech, Field::CoName}) {
        SCOPED_TRACE(std::string(app::FieldName(field)));
        window.SetPaneVisible(Pane::CompanyBox, true);
        window.SetPaneVisible(Pane::SiteBox, true);
        auto* line = static_cast<QLineEdit*>(window.FieldWidget(field));
        window.SetFieldText(field, "ab");
        line->setFocus();
        // The cursor stands between "a" and "b", so anything a paste let through would show up in
        // the middle of the text.
        line->setCursorPosition(1);
        // Escape, tab, newline, delete and U+009D, which is written here as its two UTF-8 bytes.
        // The last is the byte 0x9D that SetFieldText keeps in a round trip: set by the program it
        // stays, pasted by the user it is refused.
        for (const char* pasted : {"x\x1B[2Jy", "x\ty", "x\ny", "x\x7Fy", "x\xC2\x9Dy"}) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(pasted));
            line->paste();
            EXPECT_EQ(window.FieldText(field), "ab") << pasted;
            EXPECT_TRUE(QToolTip::text().contains("control character"))
                << QToolTip::text().toStdString();
            QToolTip::hideText();
        }
    }
    // A multi-line field and the text it must hold after the same paste. They differ in the tab,
    // which the notes keep and the other field drops.
    struct Case {
        Field field;
        const char* kept;
    };
    for (const Case c :
         {Case{Field::app2000, "onetwo\r\nthree"}, Case{Field::Text1, "one\ttwo\r\nthree"}}) {
        SCOPED_TRACE(std::string(app::FieldName(c.field)));
        window.SetPaneVisible(Pane::Text1, true);
        auto* edit = static_cast<QPlainTextEdit*>(window.FieldWidget(c.field));
        window.SetFieldText(c.field, "");
        edit->setFocus();
        // Unlike a single-line field, which refuses the whole paste, a multi-line field takes the
        // rest and leaves out the characters it can't have. The notice lists these as code points
        // in the order they were met.
        QGuiApplication::clipboard()->setText(QString::fromUtf8("one\ttwo\x1B\nthree\x01"));
        edit->paste();
        EXPECT_EQ(window.FieldText(c.field), c.kept);
        EXPECT_TRUE(QToolTip::text().contains("U+001B U+0001")) << QToolTip::text().toStdString();
        QToolTip::hideText();
    }
}

// The folder starts with three names that belong in the list, differing in the case of the
// extension, and three that don't: another extension, a longer one, and a directory with the right
// ending.
TEST_F(WindowBehaviour, FileListShowsProgramFilesInAnyCaseInDisplayOrderAndRereadsOnRefresh) {
    folder.Write("beta_1._PI", "");
    folder.Write("Alpha_2._pi", "");
    folder.Write("gamma_3._Pi", "");
    folder.Write("notes.txt", "");
    folder.Write("delta_4._PIX", "");
    std::filesystem::create_directory(folder.path() / "dir._PI");
    ui::QtMainWindow window(folder.path());
    EXPECT_EQ(ShownFiles(window),
              (std::vector<std::string>{"Alpha_2._pi", "beta_1._PI", "gamma_3._Pi"}));
    EXPECT_EQ(window.SelectedFileName(), "");

    // Letter case is ignored first, so "aardvark" comes before "Alpha"; "Beta" and "beta" differ
    // only in case and go by their bytes. Nothing is read again until a refresh.
    folder.Write("aardvark_1._PI", "");
    folder.Write("Beta_1._PI", "");
    // Two more files are in the folder by now, but the list still has the three found when the
    // window was built.
    EXPECT_EQ(ShownFiles(window).size(), 3u);
    auto* files = window.findChild<QListView*>("File1");
    window.SetPaneVisible(Pane::File1, true);
    Show(window);
    {
        // Stands ready with answers so that an unexpected box fails the count below instead of
        // blocking the click.
        BoxAnswerer quiet(std::vector<QMessageBox::StandardButton>(4, QMessageBox::Ok));
        ClickRow(files, 1);
        EXPECT_EQ(window.SelectedFileName(), "beta_1._PI");
        // The refresh keeps the same name selected, and does not load it again over an edit.
        window.SetFieldText(Field::appName, "edited");
        // The selected file moves from row 1 to row 3, because "aardvark" and "Beta" now sort
        // before it. Keeping the row number would select "Alpha"; the selection has to follow the
        // name. The edited field then shows that selecting it again loaded nothing.
        window.controller().RefreshProgramFiles();
        EXPECT_EQ(quiet.seen().size(), 0u) << "an empty file loads without a message";
    }
    EXPECT_EQ(ShownFiles(window),
              (std::vector<std::string>{"aardvark_1._PI", "Alpha_2._pi", "Beta_1._PI", "beta_1._PI",
                                        "gamma_3._Pi"}));
    EXPECT_EQ(window.SelectedFileName(), "beta_1._PI");
    EXPECT_EQ(window.FieldText(Field::appName), "edited");

    // Enter does what a double-click does: hides the list.
    files->setFocus();
    QTest::keyClick(files, Qt::Key_Return);
    EXPECT_FALSE(files->isVisible());
}

// Only the primary button selects and loads: a right-click (for a context menu) or a
// middle-click on a row must not load a program over what was typed.
TEST_F(WindowBehaviour, OnlyTheLeftButtonSelectsAndLoadsInTheFileList) {
    WriteProgram("Alpha_1._PI", "Alpha", "1");
    WriteProgram("Beta_2._PI", "Beta", "2");
    ui::QtMainWindow window(folder.path());
    Show(window);
    Type(window.FieldWidget(Field::appName), "Typed");
    ChooseMenu(window, "mu_retrievePI");
    auto* files = window.findChild<QListView*>("File1");
    ASSERT_TRUE(files->isVisible());
    ASSERT_EQ(ShownFiles(window), (std::vector<std::string>{"Alpha_1._PI", "Beta_2._PI"}));
    // Loading a program changes the caption, so an unchanged caption is a second sign that the
    // other buttons loaded nothing.
    const QString caption = window.windowTitle();
    const Qt::MouseButton others[] = {Qt::RightButton, Qt::MiddleButton};

    for (const Qt::MouseButton button : others) {
        SCOPED_TRACE(button);
        ClickRow(files, 0, button);
        EXPECT_EQ(window.SelectedFileName(), "");
        EXPECT_EQ(window.FieldText(Field::appName), "Typed");
        EXPECT_EQ(window.windowTitle(), caption);
    }

    ClickRow(files, 0);
    EXPECT_EQ(window.SelectedFileName(), "Alpha_1._PI");
    EXPECT_EQ(window.FieldText(Field::appName), "Alpha");
    EXPECT_EQ(window.windowTitle(), "Alpha 1 -> ");

    // Neither on another row nor on the selected one, which a left click loads again; and a
    // double-click with them neither loads nor hides the list.
    Type(window.FieldWidget(Field::appName), "Typed again");
    for (const Qt::MouseButton button : others) {
        SCOPED_TRACE(button);
        // Row 1 is the other program, row 0 the one already selected. Trying both catches a button
        // that moves the selection as well as one that reloads the current file over the typed
        // name.
        for (const int row : {1, 0}) {
            ClickRow(files, row, button);
            EXPECT_EQ(window.SelectedFileName(), "Alpha_1._PI") << row;
            EXPECT_EQ(window.FieldText(Field::appName), "Typed again") << row;
        }
        DoubleClickRow(files, 1, button);
        EXPECT_TRUE(files->isVisible());
        EXPECT_EQ(window.SelectedFileName(), "Alpha_1._PI");
        EXPECT_EQ(window.FieldText(Field::appName), "Typed again");
    }
    EXPECT_EQ(window.windowTitle(), "Alpha 1 -> ");
}

// Checks the list pane by itself, with lines handed straight to the window and no site files
// involved.
TEST_F(WindowBehaviour, SiteListShowsTheLinesInTheOrderGivenAndSelectsNone) {
    ui::QtMainWindow window(folder.path());
    Show(window);
    auto* list = window.findChild<QListView*>("List1");
    window.SetPaneRect(Pane::List1, window.ClientArea());
    window.SetPaneVisible(Pane::List1, true);
    EXPECT_EQ(list->geometry(), window.centralWidget()->rect());
    EXPECT_TRUE(window.PaneVisible(Pane::List1));

    // The controller puts the lines in order; the window must not sort them again.
    const std::vector<std::string> lines = {"http://b.example/ \xB0 Bee", " \xB0 no address",
                                            "http://a.example/ \xB0 Ay",
                                            "http://c.example/ \xB0 Sea"};
    window.ShowListLines(lines);
    EXPECT_EQ(window.SelectedListText(), "");
    ASSERT_EQ(list->model()->rowCount(), 4);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(list->model()->index(r, 0).data().toString(),
                  Q(lines[static_cast<std::size_t>(r)]));
    }
    ClickRow(list, 2);
    // The selected line comes back as Windows-1252 bytes, the degree sign as the single byte 0xB0,
    // just as it was passed in.
    EXPECT_EQ(window.SelectedListText(), "http://a.example/ \xB0 Ay");

    // New lines replace the old ones, and the selection goes with them.
    window.ShowListLines({"http://d.example/ \xB0 Dee"});
    ASSERT_EQ(list->model()->rowCount(), 1);
    EXPECT_EQ(window.SelectedListText(), "");
    window.ShowListLines({});
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_EQ(window.SelectedListText(), "");

    // Positions use the same unit as the outer width, fifteen to a pixel: 30 / 15 = 2 and 45 / 15
    // = 3.
    window.MovePane(Pane::SiteBox, 30, 45);
    EXPECT_EQ(window.findChild<QWidget*>("SiteBox")->pos(), QPoint(2, 3));
    // The spaces around a caption are for its look on the box; the accessible name goes without
    // them.
    window.SetBoxCaption(Pane::SiteBox, " web list ");
    EXPECT_EQ(window.findChild<QWidget*>("SiteBox")->accessibleName(), "web list");
}

// A double-click in the site list reaches the picker: the address goes to the real clipboard and
// into the caption, and the list closes.
TEST_F(WindowBehaviour, DoubleClickInTheSiteListPicksTheSiteForSubmission) {
    // Stored with "b" before "a", while the list is expected to show "a" first, so the order on
    // screen does not come from the order of adding. Both go in before the window is built.
    store::AddSite(folder.path(), "web", {"http://b.example/form", "Bee"});
    store::AddSite(folder.path(), "web", {"http://a.example/form", "Ay"});
    ui::QtMainWindow window(folder.path());
    Show(window);
    Type(window.FieldWidget(Field::appName), "Widget");
    Type(window.FieldWidget(Field::appVer), "1.0");
    ChooseMenu(window, "mu_savePI");
    ChooseMenu(window, "mu_retrievePI");
    auto* files = window.findChild<QListView*>("File1");
    // Loads the saved program and hides the file list. The caption checked next is the one to
    // which the picked address is added.
    DoubleClickRow(files, 0);
    ASSERT_EQ(window.windowTitle(), "Widget 1.0 -> ");

    ChooseMenu(window, "mu_listwebs");
    auto* list = window.findChild<QListView*>("List1");
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->geometry(), window.centralWidget()->rect());
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(),
              QString::fromUtf8("http://a.example/form ° Ay"));
    {
        // More answers than the one box the test insists on, so that a further message after the
        // pick doesn't block it; just the first box is checked.
        BoxAnswerer answer(std::vector<QMessageBox::StandardButton>(3, QMessageBox::Ok));
        DoubleClickRow(list, 0);
        ASSERT_GE(answer.seen().size(), 1u);
        EXPECT_EQ(answer.seen()[0].text, "http://a.example/form \nis in the clipboard");
        EXPECT_EQ(answer.seen()[0].title, "Pregonix");
    }
    // The clipboard gets the part of the line before the degree sign, with the space that stands
    // there; the caption shows the address without that space.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "http://a.example/form ");
    EXPECT_EQ(window.windowTitle(), "Widget 1.0 -> http://a.example/form");
    EXPECT_FALSE(list->isVisible());
}

// The handlers of every command run through the real window without a crash or a box left open,
// whatever state they meet. Help > Contents has its own tests (it opens the help window, or a
// viewer where a build names one).
TEST_F(WindowBehaviour, EveryMenuCommandRunsThroughTheRealWindow) {
    // An empty site list, so that the site commands find a file with no entries in it.
    folder.Write("web.lst", "");
    ui::QtMainWindow window(folder.path());
    Show(window);
    Type(window.FieldWidget(Field::appName), "Smoke");
    Type(window.FieldWidget(Field::appVer), "1");
    ChooseMenu(window, "mu_savePI");
    ChooseMenu(window, "mu_retrievePI");
    {
        BoxAnswerer quiet(std::vector<QMessageBox::StandardButton>(4, QMessageBox::No));
        ClickRow(window.findChild<QListView*>("File1"), 0);
    }
    // Set up outside the loop, with plenty of answers for all the commands together. Answering No
    // turns down whatever they ask to confirm.
    BoxAnswerer quiet(std::vector<QMessageBox::StandardButton>(200, QMessageBox::No));
    // The file dialogs and the findings table are closed as a user who changes their mind does.
    QTimer closer;
    // A modal dialog runs its own event loop, so the timer still fires while trigger() is waiting
    // below. Message boxes are dialogs too; they are passed over here because the answerer has to
    // record and answer them.
    QObject::connect(&closer, &QTimer::timeout, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && qobject_cast<QMessageBox*>(dialog) == nullptr) dialog->reject();
    });
    closer.start(20);
    // The commands run in table order on one window, so each meets the state left by those before
    // it.
    for (const app::MenuEntry& entry : app::MenuEntries()) {
        if (entry.menu == Menu::mu_helpContents) continue;
        QAction* action = window.MenuAction(entry.menu);
        SCOPED_TRACE(std::string(entry.name));
        // Reached as the user reaches them: every title enabled for the moment.
        for (const app::MenuEntry& other : app::MenuEntries())
            window.MenuAction(other.menu)->setEnabled(true);
        // trigger() does nothing on a disabled action, and an earlier command may have disabled
        // this one, so without the enabling above some handlers would be skipped and the test
        // would still pass.
        action->trigger();
        EXPECT_EQ(OpenMessageBoxes(), 0);
    }
    for (const char* button : {"SiteSave", "SiteDelete", "SiteClose", "CompanyClose"}) {
        SCOPED_TRACE(button);
        // Both boxes are shown again for each button, since the one clicked before may have hidden
        // its box.
        window.SetPaneVisible(Pane::SiteBox, true);
        window.SetPaneVisible(Pane::CompanyBox, true);
        uitest::Click(window.findChild<QPushButton*>(button));
        EXPECT_EQ(OpenMessageBoxes(), 0);
    }
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace pregonix
