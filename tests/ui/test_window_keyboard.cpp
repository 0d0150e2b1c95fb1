// The real window driven from the keyboard alone: every title by Alt and its access key, an
// item by its key in the open menu, and Escape out of the two boxes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <QAbstractButton>
#include <QListView>
#include <QMessageBox>
#include <QTimer>

#include "TempFolder.h"
#include "UiTestSupport.h"
#include "store/ProgramRecord.h"
#include "ui/QtMainWindow.h"
#include "window/Menus.h"

namespace pregonix {
namespace {

using app::Menu;
using uitest::BoxAnswerer;
using uitest::ChooseMenu;
using uitest::EnsureApplication;
using uitest::OpenMessageBoxes;
using uitest::Type;
using uitest::WaitUntil;

// Folds a lower-case letter to its capital, since Qt has one key code for both cases, then counts
// on from Qt::Key_A: 's' becomes 'S', 18 places after 'A', which gives Qt::Key_S.
Qt::Key KeyOf(char letter) {
    const char upper =
        letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    return static_cast<Qt::Key>(Qt::Key_A + (upper - 'A'));
}

class Keyboard : public ::testing::Test {
  protected:
    // The fixture holds a widget as a member, and Qt needs its application object before the first
    // widget; this runs before any fixture object is built.
    static void SetUpTestSuite() { EnsureApplication(); }
    void SetUp() override {
        window.show();
        window.activateWindow();
        // Key presses and focus depend on an active window. A failure here skips the test body,
        // though TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override {
        // A test that stopped at a failed assertion can leave a menu open, so it is closed here
        // before the window itself goes.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        EXPECT_EQ(OpenMessageBoxes(), 0);
    }

    // Finds a pane by its object name, except Text1, which is also a field. The callers use the
    // result without a null check, so each name here must match one in the window.
    QWidget* Pane(app::Pane pane) const {
        switch (pane) {
            case app::Pane::File1:
                return window.findChild<QWidget*>("File1");
            case app::Pane::List1:
                return window.findChild<QWidget*>("List1");
            case app::Pane::Text1:
                return window.FieldWidget(app::Field::Text1);
            case app::Pane::CompanyBox:
                return window.findChild<QWidget*>("CompanyBox");
            case app::Pane::SiteBox:
                return window.findChild<QWidget*>("SiteBox");
        }
        return nullptr;
    }

    // Must stay declared before the window, which takes its path when built; members go in reverse
    // order, so the folder also outlives the window.
    testing::TempFolder folder;
    ui::QtMainWindow window{folder.path()};
};

// One row per title of the menu bar.
struct TitleCase {
    Menu title;
};
// GoogleTest finds this by argument lookup and prints the menu's name in a failure instead of the
// raw bytes of the row.
void PrintTo(const TitleCase& row, std::ostream* out) {
    *out << app::MenuName(row.title);
}

class TitleByKey : public Keyboard, public ::testing::WithParamInterface<TitleCase> {};

// Covers both shapes of title: one with a menu must open that menu, one without must carry out its
// command, seen by the company box appearing.
TEST_P(TitleByKey, AltAndTheKeyOpensTheTitle) {
    const app::MenuEntry& title = app::EntryOf(GetParam().title);
    QAction* action = window.MenuAction(title.menu);
    QTest::keyClick(&window, KeyOf(title.accessKey), Qt::AltModifier);
    if (QMenu* menu = action->menu()) {
        // Compares with the title's own menu, so a key that opens another title's menu fails and
        // the message names what opened.
        ASSERT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() == menu; }))
            << "Alt+" << title.accessKey << " opened "
            << (QApplication::activePopupWidget() != nullptr
                    ? QApplication::activePopupWidget()->objectName().toStdString()
                    : "nothing");
        // Escape closes it again.
        QTest::keyClick(menu, Qt::Key_Escape);
        EXPECT_TRUE(WaitUntil([&] { return !menu->isVisible(); }));
    } else {
        // A title that is itself the command runs it.
        EXPECT_TRUE(WaitUntil([&] { return Pane(app::Pane::CompanyBox)->isVisible(); }));
    }
}

// Runs while the tests are being registered, before SetUpTestSuite, so it may read the menu table
// but must not create widgets.
std::vector<TitleCase> Titles() {
    std::vector<TitleCase> titles;
    for (const app::MenuEntry& entry : app::MenuEntries()) {
        if (entry.kind == app::MenuKind::Title) titles.push_back({entry.menu});
    }
    return titles;
}

// A title added to the menu table gets its own test without a change here.
INSTANTIATE_TEST_SUITE_P(EveryTitle, TitleByKey, ::testing::ValuesIn(Titles()),
                         [](const ::testing::TestParamInfo<TitleCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in such a
                             // name, and each must be unique; names like mu_notes fit.
                             return std::string(app::MenuName(info.param.title));
                         });

TEST_F(Keyboard, AnItemRunsByItsKeyInTheOpenMenu) {
    QMenu* notes = window.MenuAction(Menu::mu_notes)->menu();
    QTest::keyClick(&window, KeyOf(app::EntryOf(Menu::mu_notes).accessKey), Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() == notes; }));
    // An open menu takes the bare letter, so the key goes to the menu itself and without Alt.
    QTest::keyClick(notes, KeyOf(app::EntryOf(Menu::mu_opennotes).accessKey));
    EXPECT_TRUE(WaitUntil([&] { return !notes->isVisible(); }));
    // The menu closing alone would not prove the item ran; the text pane appearing does.
    EXPECT_TRUE(WaitUntil([&] { return Pane(app::Pane::Text1)->isVisible(); }));
}

TEST_F(Keyboard, EscapeClosesTheCompanyBox) {
    ChooseMenu(window, "mu_companyinfo");
    ASSERT_TRUE(WaitUntil([&] { return Pane(app::Pane::CompanyBox)->isVisible(); }));
    QWidget* name = window.FieldWidget(app::Field::CoName);
    name->setFocus();
    // Escape is sent from inside a field, the place where a user would be typing, so the focus
    // must have arrived first.
    ASSERT_TRUE(WaitUntil([&] { return name->hasFocus(); }));
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !Pane(app::Pane::CompanyBox)->isVisible(); }));
}

TEST_F(Keyboard, EscapeClosesTheSiteBox) {
    // The web list is opened first so that there is a list for Escape to bring back.
    ChooseMenu(window, "mu_maintWeb");
    ChooseMenu(window, "mu_maintAdd");
    ASSERT_TRUE(WaitUntil([&] { return Pane(app::Pane::SiteBox)->isVisible(); }));
    QWidget* tech = window.FieldWidget(app::Field::SiteTech);
    tech->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return tech->hasFocus(); }));
    QTest::keyClick(tech, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !Pane(app::Pane::SiteBox)->isVisible(); }));
    // As its Close button does, the list it was opened from comes back.
    EXPECT_TRUE(Pane(app::Pane::List1)->isVisible());
}

QListView* FileList(const ui::QtMainWindow& window) {
    return window.findChild<QListView*>("File1");
}

// A program file written as another program (or an earlier window) would, after start-up.
void WriteProgramFile(const testing::TempFolder& folder, const std::string& name,
                      const std::string& version) {
    // Starts from the empty record so that the fields not set here have defined contents.
    store::ProgramRecord record = store::EmptyProgramRecord();
    store::StoreText(record, store::RecordText::name, name);
    store::StoreText(record, store::RecordText::version, version);
    // Name and version are joined by an underscore: "Alpha" and "1" give "Alpha_1._PI".
    folder.Write(name + "_" + version + "._PI", store::EncodeProgramRecord(record));
}

TEST_F(Keyboard, CtrlSSavesTheProgramAndTheMenuShowsIt) {
    EXPECT_EQ(window.MenuAction(Menu::mu_savePI)->shortcut(), QKeySequence("Ctrl+S"));
    Type(window.FieldWidget(app::Field::appName), "Widget");
    Type(window.FieldWidget(app::Field::appVer), "1.2");
    // Sent to a line edit, not to the window, to show that the shortcut works while a field has
    // the focus.
    QTest::keyClick(window.FieldWidget(app::Field::appVer), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(WaitUntil([&] { return folder.Exists("Widget_1.2._PI"); }));
}

TEST_F(Keyboard, TheFileListTakesTheFocusArrowsLoadAndEscapeHidesIt) {
    WriteProgramFile(folder, "Alpha", "1");
    WriteProgramFile(folder, "Beta", "2");
    // Both files were written after the window was built, so the folder is read again before the
    // list opens.
    QTest::keyClick(&window, Qt::Key_F5);
    ChooseMenu(window, "mu_retrievePI");
    QListView* files = FileList(window);
    ASSERT_TRUE(WaitUntil([&] { return files->isVisible() && files->hasFocus(); }));
    QTest::keyClick(files, Qt::Key_Down);
    // Beta is the second of two rows, so two presses reach it whether the list starts with no
    // current row or on Alpha.
    QTest::keyClick(files, Qt::Key_Down);
    EXPECT_TRUE(WaitUntil([&] { return window.FieldText(app::Field::appName) == "Beta"; }));
    QTest::keyClick(files, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !files->isVisible(); }));
    // Escape only hides the list; the program loaded by the arrows stays in the fields.
    EXPECT_EQ(window.FieldText(app::Field::appName), "Beta");
}

TEST_F(Keyboard, F5ReadsTheFolderAgain) {
    ChooseMenu(window, "mu_retrievePI");
    QListView* files = FileList(window);
    ASSERT_TRUE(WaitUntil([&] { return files->isVisible(); }));
    // The empty list is the starting point that makes the single row after F5 meaningful.
    EXPECT_EQ(files->model()->rowCount(), 0);
    WriteProgramFile(folder, "Gamma", "3");
    QTest::keyClick(files, Qt::Key_F5);
    ASSERT_TRUE(WaitUntil([&] { return files->model()->rowCount() == 1; }));
    EXPECT_EQ(files->model()->index(0, 0).data().toString(), "Gamma_3._PI");
}

// Answers the next message box by its access key, as a keyboard user does.
void PressInNextBox(Qt::Key key, QStringList* buttonTexts) {
    // Call this before the key that opens the box, as a modal box can hold up its caller until it
    // is answered. The string list must live until then.
    QTimer::singleShot(50, [key, buttonTexts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No box yet, so the timer is set again for another 50 ms.
        if (box == nullptr) return PressInNextBox(key, buttonTexts);
        // The texts are copied before the key is pressed, because the box and its buttons may be
        // gone afterwards.
        for (QAbstractButton* button : box->buttons()) buttonTexts->push_back(button->text());
        QTest::keyClick(box, key, Qt::AltModifier);
    });
}

TEST_F(Keyboard, CtrlQAsksAboutUnsavedWorkAndItsButtonsHaveAccessKeys) {
    Type(window.FieldWidget(app::Field::appName), "Widget");
    QStringList buttons;
    PressInNextBox(Qt::Key_C, &buttons);
    QTest::keyClick(window.FieldWidget(app::Field::appName), Qt::Key_Q, Qt::ControlModifier);
    // Waits for both signs: the texts were collected, and the box has closed.
    ASSERT_TRUE(WaitUntil([&] { return !buttons.isEmpty() && OpenMessageBoxes() == 0; }));
    // Qt marks the access key with an ampersand, so "&Save" also proves that Alt+S belongs to the
    // button.
    EXPECT_TRUE(buttons.contains("&Save"));
    EXPECT_TRUE(buttons.contains("&Discard"));
    EXPECT_TRUE(buttons.contains("&Cancel"));
    EXPECT_TRUE(window.isVisible());  // Alt+C cancelled

    buttons.clear();
    // The box took the activation, and the next Ctrl+Q needs the window active again.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    PressInNextBox(Qt::Key_D, &buttons);
    QTest::keyClick(window.FieldWidget(app::Field::appName), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(WaitUntil([&] { return !window.isVisible(); }));
    // With no version typed, a save would join "Widget", the underscore and nothing; its absence
    // shows that Discard wrote no such file.
    EXPECT_FALSE(folder.Exists("Widget_._PI"));
}

TEST_F(Keyboard, TheWindowCarriesItsIcon) {
    const QIcon icon = window.windowIcon();
    ASSERT_FALSE(icon.isNull());
    // An icon can be non-null and still yield no picture, so one is asked for at 48 by 48.
    EXPECT_FALSE(icon.pixmap(QSize(48, 48)).isNull());
}

}  // namespace
}  // namespace pregonix
