// The real window, headless: every control where it is designed, with its name, text, limit and
// accessible name; the menu bar; the window's own size, caption and fonts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "TempFolder.h"
#include "UiTestSupport.h"
#include "ops/BuildSettings.h"
#include "ops/Fields.h"
#include "ui/Fields.h"
#include "ui/QtMainWindow.h"

namespace pregonix {
namespace {

using uitest::EnsureApplication;
using uitest::OpenMessageBoxes;
using uitest::WaitUntil;

// Each test builds its own window as a local, so the window is gone before the folder member is
// removed and no test sees another's changes.
class WindowLayout : public ::testing::Test {
  protected:
    // Qt needs the application object before the tests create their first widget.
    static void SetUpTestSuite() { EnsureApplication(); }
    // A message box left open by a test fails that test instead of disturbing the next one.
    void TearDown() override { EXPECT_EQ(OpenMessageBoxes(), 0); }

    testing::TempFolder folder;
};

// Asks the accessibility interface, which is what a screen reader reads. A missing interface gives
// an empty string, so the comparison fails instead of the test crashing.
QString AccessibleName(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

// Positions and sizes in twips, as designed, relative to the parent (the client area or the box).
struct Control {
    // The object name, by which the tests find the widget.
    const char* name;
    // The object name of the direct parent, which the position is measured from.
    const char* parent;
    // A twip is 1/1440 inch, so at 96 dots per inch 15 of them make one pixel; the tests divide by
    // 15 throughout.
    int left, top, width, height;
    const char* text;  // initial text or caption
    int limit;         // -1: not a text field; 0: none
    const char* accessible;
    const char* label;  // the label beside it, nullptr for none
    // Read only when there is a label; rows without one hold 0. The label's top is the control's
    // own.
    int labelLeft;
};

// The field takes text but the design sets no limit of its own.
constexpr int kNone = 0;
// Distinct from kNone so that a button, box or list cannot pass for an unlimited text field.
constexpr int kNotText = -1;

// The design as data, checked row by row. The first row puts appName at 1920, 120 with size 2415
// by 285 twips, which is 128, 8 and 161 by 19 pixels. The order is free, since the Tab test sorts
// its own copy.
const Control kControls[] = {
    {"appName", "ClientArea", 1920, 120, 2415, 285, "", 50, "Program Name", "Program Name", 120},
    {"appVer", "ClientArea", 5160, 120, 1335, 285, "", 12, "Version", "Version", 4440},
    {"appFileName", "ClientArea", 1920, 360, 2415, 285, "file name", 50, "File Name", "File Name",
     120},
    {"appRelease", "ClientArea", 5160, 360, 1335, 285, "release ", 10, "Date", "Date", 4440},
    {"appBytes", "ClientArea", 1920, 720, 975, 285, "size bytes", 10, "File Size (bytes)",
     "File Size (bytes)", 120},
    {"appKB", "ClientArea", 3720, 720, 615, 285, "kb", 6, "(KB)", "(KB)", 3240},
    {"appMB", "ClientArea", 4920, 720, 615, 285, "mb", 5, "(MB)", "(MB)", 4440},
    {"appOldFile", "ClientArea", 6480, 720, 1815, 285, "old file name", 50, "Replaces", "Replaces",
     5640},
    {"appStatus", "ClientArea", 1920, 1080, 2415, 285, "Shareware Freeware", 50, "Type", "Type",
     120},
    {"appCost", "ClientArea", 4920, 1080, 615, 285, "dollars", 10, "$", "$", 4440},
    {"appPlatform", "ClientArea", 6480, 1080, 1815, 285, "Win 95-98", 50, "Platform", "Platform",
     5640},
    {"appCategory", "ClientArea", 1920, 1320, 2415, 285, "i.e. Games, Finance", 100,
     "Suggested Category", "Suggested Category", 120},
    {"appSysReq", "ClientArea", 6480, 1320, 1815, 285, "8 MB RAM, Mouse", 50, "Req.", "Req.", 5640},
    {"appKeywords", "ClientArea", 1920, 1680, 6375, 285, "keywords", 200, "Keywords", "Keywords",
     120},
    {"appPrimaryDL", "ClientArea", 1920, 2040, 6375, 285, "http://www (primary download)", 100,
     "Primary Download URL", "Primary Download URL", 120},
    {"appSecondaryDL", "ClientArea", 1920, 2280, 6375, 285, "http://www (secondary download)", 100,
     "Second Download URL", "Second Download URL", 120},
    {"appInfoHTML", "ClientArea", 1920, 2520, 6375, 285, "http://www (product page .html)", 100,
     "Information Page URL", "Information Page URL", 120},
    {"appScreenShotDL", "ClientArea", 1920, 2760, 6375, 285, "http://www (screenshot file .gif)",
     100, "Screenshot File URL", "Screenshot File URL", 120},
    {"appPAD_HTML", "ClientArea", 1920, 3000, 6375, 285, "http://www (PAD html file)", 100,
     "PAD html URL", "PAD html URL", 120},
    {"appPAD_XML", "ClientArea", 1920, 3240, 6375, 285, "http://www (PAD xml file)", 100,
     "PAD xml URL", "PAD xml URL", 120},
    {"app45", "ClientArea", 1920, 3600, 6375, 285, "45 byte description", 45, "45 Byte Description",
     "45 Byte Description", 120},
    {"app80", "ClientArea", 1920, 3840, 6375, 285, "80 byte description", 80, "80 Byte Description",
     "80 Byte Description", 120},
    {"app250", "ClientArea", 1920, 4200, 6375, 525, "250 byte description\r\n", 250,
     "250 Byte Description", "250 Byte Description", 120},
    {"app450", "ClientArea", 1920, 4680, 6375, 525, "450 byte description\r\n", 450,
     "450 Byte Description", "450 Byte Description", 120},
    {"app2000", "ClientArea", 1920, 5160, 6375, 615, "2000 byte description\r\n", 2000,
     "2000 Byte Description", "2000 Byte Description", 120},
    {"AppStat", "ClientArea", 6960, 240, 1095, 255, "(SELECT)", kNotText, "(SELECT)", nullptr, 0},
    {"File1", "ClientArea", 0, 0, 2895, 1845, "", kNotText, "Program files", nullptr, 0},
    {"List1", "ClientArea", 6240, 2400, 1095, 540, "", kNotText, "Site list", nullptr, 0},
    {"Text1", "ClientArea", 5040, 2400, 1095, 495, "Text1", kNone, "Text pane", nullptr, 0},
    {"CompanyBox", "ClientArea", 0, 0, 4095, 2895, " Company Information ", kNotText,
     "Company Information", nullptr, 0},
    {"SiteBox", "ClientArea", 0, 0, 5415, 1455, " Site Information ", kNotText, "Site Information",
     nullptr, 0},
    {"CompanySave", "CompanyBox", 1080, 360, 975, 255, "Save", kNotText, "Save", nullptr, 0},
    {"CompanyClose", "CompanyBox", 2880, 360, 975, 255, "Close", kNotText, "Close", nullptr, 0},
    {"CoName", "CompanyBox", 1080, 720, 2775, 285, "Text2", kNone, "Name", "Name", 120},
    {"CoAdd1", "CompanyBox", 1080, 960, 2775, 285, "Text3", kNone, "Address 1", "Address 1", 120},
    {"CoAdd2", "CompanyBox", 1080, 1200, 2775, 285, "Text4", kNone, "Address 2", "Address 2", 120},
    {"CoPhone", "CompanyBox", 1080, 1440, 2775, 285, "Text5", kNone, "Phone", "Phone", 120},
    {"CoFax", "CompanyBox", 1080, 1680, 2775, 285, "Text6", kNone, "Fax", "Fax", 120},
    {"CoURL", "CompanyBox", 1080, 1920, 2775, 285, "Text7", kNone, "Homepage", "Homepage", 120},
    {"CoContact", "CompanyBox", 1080, 2160, 2775, 285, "Text8", kNone, "Contact", "Contact", 120},
    {"CoEmail", "CompanyBox", 1080, 2400, 2775, 285, "Text9", kNone, "Email", "Email", 120},
    {"SiteSave", "SiteBox", 1440, 240, 975, 255, "Save", kNotText, "Save", nullptr, 0},
    {"SiteDelete", "SiteBox", 2760, 240, 975, 255, "Delete", kNotText, "Delete", nullptr, 0},
    {"SiteClose", "SiteBox", 4200, 240, 975, 255, "Close", kNotText, "Close", nullptr, 0},
    {"SiteTech", "SiteBox", 1440, 600, 3735, 285, "Text2", kNone, "URL / Address", "URL / Address",
     120},
    {"SiteNick", "SiteBox", 1440, 960, 3735, 285, "Text3", kNone, "Name", "Name", 120},
};

// These lie over the program fields in the same client area: File1, for one, starts at 0, 0 and
// would cover the first rows if it were shown.
const char* const kHiddenAtStart[] = {"File1", "List1", "Text1", "CompanyBox", "SiteBox"};

// The text a control shows, as Windows-1252 text with CR LF, through the window where it is a
// field.
QString ShownText(ui::QtMainWindow& window, QWidget* widget) {
    // Fields are asked for through the window, matched by widget pointer; only widgets that are no
    // field go on to the casts below.
    for (const app::FieldRow& fieldRow : app::FieldRows()) {
        if (window.FieldWidget(fieldRow.field) == widget) {
            return QString::fromLatin1(window.FieldText(fieldRow.field));
        }
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title();
    // A list shows its rows joined by line breaks, so one without rows gives the empty string that
    // the table expects of File1 and List1.
    if (auto* list = qobject_cast<QListView*>(widget)) {
        QStringList rows;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            rows << list->model()->index(r, 0).data().toString();
        return rows.join('\n');
    }
    // No row of the table has this text, so a widget of an unexpected kind fails the comparison.
    return "?";
}

TEST_F(WindowLayout, EveryControlIsWhereDesignedWithItsNameTextLimitAndAccessibleName) {
    ui::QtMainWindow window(folder.path());
    window.show();
    // Geometry is read only once the window is on screen and its first layout has been made.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget* client = window.centralWidget();
    // The rows name "ClientArea" as a parent, so a wrong name here would fail nearly all of them;
    // stopping at once gives one clear message.
    ASSERT_EQ(client->objectName(), "ClientArea");

    for (const Control& c : kControls) {
        // Adds the control's name to each failure inside this pass of the loop.
        SCOPED_TRACE(c.name);
        // The search goes through all levels, so it also finds the fields inside the two boxes;
        // the parent check below then pins the level.
        auto* widget = window.findChild<QWidget*>(c.name);
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(widget->parentWidget(), nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), c.parent);
        // Widget geometry is relative to the parent, as the table is. CompanySave at 1080, 360
        // with 975 by 255 becomes 72, 24 with 65 by 17 pixels inside its box.
        EXPECT_EQ(widget->geometry(), QRect(c.left / 15, c.top / 15, c.width / 15, c.height / 15));
        EXPECT_EQ(ShownText(window, widget), QString::fromLatin1(c.text));
        EXPECT_EQ(widget->accessibleName(), c.accessible);
        // The line above checks the property on the widget, this one the name that reaches
        // assistive software.
        EXPECT_EQ(AccessibleName(widget), c.accessible);

        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            // 32767 is the default maximum of QLineEdit, so a row with kNone expects a line whose
            // limit was left alone.
            EXPECT_EQ(line->maxLength(), c.limit == kNone ? 32767 : c.limit);
        } else if (auto* multi = dynamic_cast<ui::MultiLineField*>(widget)) {
            // A multi-line field reports its limit as the table writes it, 0 for none, so no
            // translation is needed here.
            EXPECT_EQ(multi->limit(), c.limit);
            EXPECT_EQ(multi->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        } else {
            // Any other kind of widget must be marked as no text field. This also catches a text
            // field that turned into another class, since its limit would not be -1.
            EXPECT_EQ(c.limit, kNotText);
        }

        if (c.label != nullptr) {
            // Its label lies to its left, on its top, and shows its whole text.
            QLabel* label = nullptr;
            // A label is tied to its field by being its buddy, so it is found by that link and not
            // by its text: "Name" labels a field in both boxes.
            for (auto* candidate : widget->parentWidget()->findChildren<QLabel*>()) {
                if (candidate->buddy() == widget) label = candidate;
            }
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), c.label);
            // The search above goes down through all levels, so a label sitting in a nested box
            // would be found too; this demands the field's own parent.
            EXPECT_EQ(label->parentWidget(), widget->parentWidget());
            // A labelLeft of 120 twips is 8 pixels, one of 4440 is 296.
            EXPECT_EQ(label->x(), c.labelLeft / 15);
            EXPECT_EQ(label->y(), c.top / 15);
            // Labels are 17 pixels high, 2 fewer than the 285 twips (19 pixels) of a single-line
            // field.
            EXPECT_EQ(label->height(), 255 / 15);
            // The right edge of a QRect is its last pixel column. For appName, at x 128, the label
            // may reach column 127 at most.
            EXPECT_LT(label->geometry().right(), widget->x());
            // Measured in the label's own font, so a caption too long for its space fails instead
            // of being cut off on screen.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        }
    }

    for (const char* name : kHiddenAtStart) {
        SCOPED_TRACE(name);
        // isHidden reads the widget's own state, so it holds for a pane that was itself hidden,
        // not for one merely inside a hidden parent.
        EXPECT_TRUE(window.findChild<QWidget*>(name)->isHidden());
    }
}

// Tab takes the keyboard through the program fields as they are read, row by row and left to
// right, and from the last back to the first: the hidden panes and boxes take no turn.
TEST_F(WindowLayout, TabMovesThroughTheProgramFieldsInReadingOrder) {
    ui::QtMainWindow window(folder.path());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Pointers into kControls, which is static, so sorting moves no rows and the pointers stay
    // valid.
    std::vector<const Control*> fields;
    for (const Control& c : kControls) {
        // Having a label is what marks a program field here: AppStat and the panes have none, and
        // the fields of the boxes have another parent. The string_view makes this a comparison of
        // text, not of addresses.
        if (std::string_view(c.parent) == "ClientArea" && c.label != nullptr) fields.push_back(&c);
    }
    // Orders by top first and left second: appName (120, 1920), appVer (120, 5160), then
    // appFileName (360, 1920).
    std::stable_sort(fields.begin(), fields.end(), [](const Control* a, const Control* b) {
        return std::pair(a->top, a->left) < std::pair(b->top, b->left);
    });
    // Every labelled field of the client area in the field table, and no other control.
    ASSERT_EQ(fields.size(), static_cast<std::size_t>(std::ranges::count_if(
                                 app::FieldRows(), [](const app::FieldRow& row) {
                                     return row.in == app::Container::ClientArea &&
                                            !row.label.empty();
                                 })));

    // Gives the walk a known start; without it the first Tab would leave from wherever the focus
    // happened to be.
    window.findChild<QWidget*>(fields.front()->name)->setFocus();
    // Takes as many steps as there are fields, so the last one wraps: with 25 fields, step 25
    // gives index 0 and expects appName again.
    for (std::size_t i = 1; i <= fields.size(); ++i) {
        const char* next = fields[i % fields.size()]->name;
        // The key goes to whichever field has the focus now, so the multi-line fields must pass
        // Tab on instead of inserting it.
        QTest::keyClick(window.focusWidget(), Qt::Key_Tab);
        // Stops before the name is read from a null pointer if Tab left nothing focused.
        ASSERT_NE(window.focusWidget(), nullptr);
        EXPECT_EQ(window.focusWidget()->objectName(), next);
    }
}

TEST_F(WindowLayout, WindowStartsWithItsCaptionSizeLineAndFonts) {
    ui::QtMainWindow window(folder.path());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    EXPECT_EQ(window.windowTitle(), "Pregonix v2.1");
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Created 9075 wide, it first shows at the width limit of 8565 twips (571 pixels).
    EXPECT_TRUE(WaitUntil([&] { return window.frameGeometry().width() == 571; }))
        << window.frameGeometry().width();
    // The same width in twips: 571 times 15 is 8565.
    EXPECT_EQ(window.OuterWidth(), 8565);
    // 5820 twips are 388 pixels. Only a minimum is asked for, since the frame and menu bar differ
    // in height between platforms.
    EXPECT_GE(window.frameGeometry().height(), 5820 / 15);
    // The client area lies below the menu bar and holds the lowest field whole.
    QWidget* client = window.centralWidget();
    EXPECT_GE(client->y(), window.menuBar()->geometry().bottom());
    // The lowest field is app2000, whose top of 5160 and height of 615 end at 5775 twips, or 385
    // pixels.
    EXPECT_GE(client->height(), (5160 + 615) / 15);
    // The window reports this area in twips, so the widget's pixels are multiplied back by 15.
    EXPECT_EQ(window.ClientArea(), (app::Rect{0, 0, client->width() * 15, client->height() * 15}));

    auto* line = window.findChild<QFrame*>("Line1");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->parentWidget(), client);
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    EXPECT_EQ(line->geometry().topLeft(), QPoint(0, 0));
    // 8880 twips are 592 pixels, more than the 571 of the whole window, so the line runs past the
    // right edge and shows no gap there.
    EXPECT_EQ(line->width(), 8880 / 15);

    auto* stat = window.findChild<QLabel*>("AppStat");
    EXPECT_TRUE(stat->font().bold());
    // Read as a floating value, because the whole-number point size cannot hold 8.25.
    EXPECT_DOUBLE_EQ(stat->font().pointSizeF(), 8.25);
    EXPECT_EQ(stat->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Only the horizontal bits are compared, as the alignment of a label also carries a vertical
    // part.
    EXPECT_EQ(stat->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(stat->accessibleDescription(), "Program status");

    auto* files = window.findChild<QListView*>("File1");
    EXPECT_EQ(files->palette().color(QPalette::Base), QColor(Qt::yellow));

    auto* text1 = window.findChild<QWidget*>("Text1");
    // QFontInfo describes the font really in use, while QFont gives only what was asked for, so
    // this holds even if the wanted family was replaced.
    EXPECT_TRUE(QFontInfo(text1->font()).fixedPitch());
    EXPECT_DOUBLE_EQ(text1->font().pointSizeF(), 9.75);
    EXPECT_DOUBLE_EQ(window.findChild<QWidget*>("List1")->font().pointSizeF(), 9.75);

    // Every menu title and item enabled at start.
    for (const app::MenuEntry& entry : app::MenuEntries()) {
        EXPECT_TRUE(window.MenuAction(entry.menu)->isEnabled()) << entry.name;
    }
}

// What the test expects of one title or item. An empty caption stands for a separator, which still
// has a name.
struct MenuEntry {
    QString name;
    QString caption;
};

// An empty item list means that the title has no menu and is itself the command.
struct MenuTitleEntry {
    MenuEntry title;
    std::vector<MenuEntry> items;
};

std::vector<MenuTitleEntry> ExpectedMenus() {
    // The two names come from the build settings, so the expected captions follow when a setting
    // changes.
    const QString newReleases =
        QString("Compose %1 Format").arg(app::settings::NewReleasesSiteName);
    const QString uploadArchive =
        QString("Compose %1 format").arg(app::settings::UploadArchiveName);
    // Captions stand here without ampersands; the test strips those from the real texts before it
    // compares.
    return {
        {{"mu_programs", "Programs"},
         {{"mu_retrievePI", "Retrieve Program Information"},
          {"mu_savePI", "Save Program Information"},
          {"space1", ""},
          {"mu_Retire", "Retire this Program"},
          {"mu_reactivate", "Reactivate this Program"},
          {"space2", ""},
          {"mu_importPAD", "Import PAD File..."},
          {"mu_exportPAD", "Export PAD File..."},
          {"mu_checkPAD", "Check PAD File"},
          {"mu_releaseSizes", "Sizes From Release File..."},
          {"space3", ""},
          {"mu_releaseFacts", "Release Facts..."},
          {"mu_releaseChannels", "Release Channels..."}}},
        {{"mu_selectsite", "Select Site"},
         {{"mu_listwebs", "Website Form Submissions"},
          {"mu_listemails", "Email Submissions"},
          {"mu_closeLists", "Close Site List"}}},
        {{"mu_email", "Email Editor"},
         {{"mu_mailcompose", "Compose Pregonix Format"},
          {"mu_mailtoNewestShareware", newReleases},
          {"mu_mailtoSimtel", uploadArchive},
          {"mu_emailclose", "Close Mail Window"}}},
        {{"mu_history", "History"},
         {{"mu_history_success", "Record Success"},
          {"mu_history_failure", "Record Failure / Pass"},
          {"mu_history_show", "Display Record"},
          {"mu_history_closerecord", "Close Record"}}},
        {{"mu_sitemaint", "Maintain Site Lists"},
         {{"mu_maintWeb", "Web Site List"},
          {"mu_maintEmail", "Email List"},
          {"mu_maintEdit", "Edit Site"},
          {"mu_maintAdd", "Add Site"},
          {"mu_maintClose", "Close Site Editor"}}},
        {{"mu_companyinfo", "Company Info"}, {}},
        {{"mu_notes", "Notes"},
         {{"mu_opennotes", "Open Notes"}, {"mu_savenotes", "Close/Save notes"}}},
        {{"mu_help", "Help"}, {{"mu_helpContents", "Contents"}, {"mu_helpAbout", "About"}}},
    };
}

TEST_F(WindowLayout, MenuBarHoldsTheTitlesAndItemsInOrder) {
    ui::QtMainWindow window(folder.path());
    const std::vector<MenuTitleEntry> expected = ExpectedMenus();
    const QList<QAction*> titles = window.menuBar()->actions();
    // Equal counts are required before the loop, which uses one index for both lists.
    ASSERT_EQ(titles.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t t = 0; t < expected.size(); ++t) {
        const MenuTitleEntry& want = expected[t];
        QAction* title = titles[static_cast<qsizetype>(t)];
        SCOPED_TRACE(want.title.name.toStdString());
        EXPECT_EQ(title->objectName(), want.title.name);
        // Removes the access key marks, so this test checks the wording alone and does not depend
        // on which letter is marked.
        EXPECT_EQ(QString(title->text()).remove(u'&'), want.title.caption);
        QMenu* menu = title->menu();
        if (want.items.empty()) {
            EXPECT_EQ(menu, nullptr) << "the title is itself the command";
            // Goes on to the next title, as the checks below would use the null menu.
            continue;
        }
        ASSERT_NE(menu, nullptr);
        // The menu carries the same object name as the action that opens it.
        EXPECT_EQ(menu->objectName(), want.title.name);
        EXPECT_EQ(menu->accessibleName(), want.title.caption);
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(want.items.size()));
        for (std::size_t i = 0; i < want.items.size(); ++i) {
            QAction* item = items[static_cast<qsizetype>(i)];
            EXPECT_EQ(item->objectName(), want.items[i].name);
            // Checks both directions: a separator where a caption is expected fails, and so does
            // an ordinary item in a separator's place.
            EXPECT_EQ(item->isSeparator(), want.items[i].caption.isEmpty());
            if (!item->isSeparator()) {
                EXPECT_EQ(QString(item->text()).remove(u'&'), want.items[i].caption);
            }
        }
    }
    // The accessible menu bar names its titles by their captions.
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window.menuBar());
    // The loop below reads through this pointer, so a menu bar without an interface ends the test
    // here.
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->childCount(), static_cast<int>(expected.size()));
    for (int t = 0; t < bar->childCount(); ++t) {
        // The children come in the order of the titles, and their names hold no ampersand.
        EXPECT_EQ(bar->child(t)->text(QAccessible::Name),
                  expected[static_cast<std::size_t>(t)].title.caption);
    }
}

TEST_F(WindowLayout, AllEightTitlesStayVisibleAtTheWidthLimit) {
    ui::QtMainWindow window(folder.path());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The window must first have shrunk to its limit; at its earlier, greater width the titles
    // could fit and the check would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return window.frameGeometry().width() == 571; }));
    QMenuBar* bar = window.menuBar();
    // The bar gets its new width from the layout, which may come after the window's own change, so
    // the titles are measured only once both agree.
    ASSERT_TRUE(WaitUntil([&] { return bar->width() == window.width(); }));
    for (QAction* title : bar->actions()) {
        SCOPED_TRACE(title->text().toStdString());
        const QRect place = bar->actionGeometry(title);
        // A title that has no place in the bar has an empty rectangle, which the two edge checks
        // alone could let through.
        EXPECT_FALSE(place.isEmpty());
        EXPECT_GE(place.left(), 0);
        // The right edge is the last column covered, and columns count from 0, so the limit is the
        // width less 1.
        EXPECT_LE(place.right(), bar->width() - 1);
    }
    const QRect help = bar->actionGeometry(bar->actions().back());
    EXPECT_LT(help.right(), bar->width());
    // This is the object name Qt itself gives the button that collects titles which do not fit.
    // Either it was not made or it is hidden.
    auto* extension = bar->findChild<QToolButton*>("qt_menubar_ext_button");
    EXPECT_TRUE(extension == nullptr || !extension->isVisible());
}

}  // namespace
}  // namespace pregonix
