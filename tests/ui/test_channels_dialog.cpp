// The release channels' dialog: each channel with its check result, the findings of the one
// selected, and Export leaving with the ticked channels, never one whose check finds an error.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "NorthwindFolder.h"
#include "TempFolder.h"
#include "UiTestSupport.h"
#include "ops/Channels.h"
#include "ui/QtMainWindow.h"

namespace pregonix {
namespace {

// Three cases: a channel with only a warning, one with errors and one without findings. The last
// flag is false just for the one with errors, which the dialog must not let the user tick. A
// finding's strings are not in column order: the second appears in the table's column 2 and the
// third, the file, in column 1.
std::vector<app::ChannelRow> Rows() {
    return {
        {"winget",
         "passes, 1 warning",
         {{"warning winget/tags", "17 tags; at most 16", "x.yaml"}},
         true},
        {"chocolatey",
         "2 errors",
         {{"error chocolatey/description", "fill desc2000", "widget/widget.nuspec"},
          {"error all/no-installer", "fill installer.url", "widget/widget.nuspec"}},
         false},
        {"web", "passes", {}, true},
    };
}

// Runs `inDialog` on the channels dialog once it is open; it leaves the dialog itself.
void WhenOpen(const std::function<void(QDialog&)>& inDialog) {
    // Has to be called before the dialog is opened, because ShowChannels does not return until the
    // dialog closes; the timer fires inside the dialog's event loop. The lambda holds its own copy
    // of inDialog, as the caller's may be gone by then.
    QTimer::singleShot(20, [inDialog] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Not open yet, so it tries again in another 20 ms, with no limit on the number of tries.
        if (dialog == nullptr) return WhenOpen(inDialog);
        inDialog(*dialog);
        // Closes a dialog that the callback left open, also when a failed ASSERT ended the
        // callback early; otherwise ShowChannels would never return.
        if (dialog->isVisible()) dialog->reject();
    });
}

class ChannelsDialog : public ::testing::Test {
  protected:
    // Runs before the first fixture object is made, which matters because the window member is a
    // widget and needs the QApplication.
    static void SetUpTestSuite() { uitest::EnsureApplication(); }
    // Declared before the window so that the folder exists when the window is built and is removed
    // only after the window is gone.
    testing::TempFolder folder;
    ui::QtMainWindow window{folder.path()};
};

TEST_F(ChannelsDialog, ListsEachChannelWithItsResultAndShowsTheFindingsOfTheOneSelected) {
    WhenOpen([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "ChannelsDialog");
        auto* list = dialog.findChild<QListWidget*>("Channels");
        auto* table = dialog.findChild<QTableWidget*>("ChannelFindings");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->item(0)->text(), "winget \u2014 passes, 1 warning");
        EXPECT_EQ(table->rowCount(), 1) << "the first channel's findings at once";
        // Changing the row refills the table within the call, so the checks that follow need no
        // waiting.
        list->setCurrentRow(1);
        ASSERT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->item(0, 0)->text(), "error chocolatey/description");
        EXPECT_EQ(table->item(0, 1)->text(), "widget/widget.nuspec");
        EXPECT_EQ(table->item(0, 2)->text(), "fill desc2000");
        // A channel with an error cannot be ticked.
        EXPECT_FALSE(list->item(1)->flags() & Qt::ItemIsEnabled);
        EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
        list->setCurrentRow(2);
        EXPECT_EQ(table->rowCount(), 0);
    });
    EXPECT_TRUE(window.ShowChannels("Release Channels", Rows()).empty()) << "closed";
}

TEST_F(ChannelsDialog, ExportLeavesWithTheTickedChannels) {
    WhenOpen([](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("Channels");
        list->item(0)->setCheckState(Qt::Unchecked);
        dialog.findChild<QPushButton*>("ChannelsExport")->click();
    });
    // The result holds positions in Rows(), so the third channel comes back as 2. It was never
    // ticked here, which shows that a channel without errors starts out ticked, and the one with
    // errors is missing.
    EXPECT_EQ(window.ShowChannels("Release Channels", Rows()), (std::vector<std::size_t>{2}));

    WhenOpen([](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>("Channels");
        list->item(0)->setCheckState(Qt::Unchecked);
        list->item(2)->setCheckState(Qt::Unchecked);
        // The disabled button leaves closing as the only way out, so WhenOpen rejects the dialog
        // and the result below is empty.
        EXPECT_FALSE(dialog.findChild<QPushButton*>("ChannelsExport")->isEnabled())
            << "nothing to export";
    });
    EXPECT_TRUE(window.ShowChannels("Release Channels", Rows()).empty());
}

// The menu item on the real window: the saved version's channels, one line each.
TEST_F(ChannelsDialog, TheProgramsMenuOpensItForTheLoadedVersion) {
    // The window lists the folder's files as it starts.
    const testing::TempFolder data;
    const std::string file = testing::WriteNorthwindWidget(data.path());
    // Hides the fixture's window of the same name, whose folder is empty. This one must be built
    // after the file is written.
    ui::QtMainWindow window{data.path()};
    window.show();
    // The menu clicks are sent to the native window, so it has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    uitest::ChooseMenu(window, "mu_retrievePI");
    auto* files = window.findChild<QListView*>("File1");
    // Stays -1 if no row shows the file's name, and the ASSERT_GE below then stops the test before
    // a click on a row that does not exist.
    int row = -1;
    for (int r = 0; r < files->model()->rowCount(); ++r) {
        if (files->model()->index(r, 0).data().toString().toStdString() == file) row = r;
    }
    ASSERT_GE(row, 0) << file;
    uitest::DoubleClickRow(files, row);
    // Doubles as the sign that the dialog was seen: -1 means not yet, and any count, even 0, ends
    // the wait below.
    int listed = -1;
    WhenOpen([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "ChannelsDialog");
        listed = dialog.findChild<QListWidget*>("Channels")->count();
    });
    uitest::ChooseMenu(window, "mu_releaseChannels");
    ASSERT_TRUE(uitest::WaitUntil([&] { return listed >= 0; }));
    EXPECT_EQ(static_cast<std::size_t>(listed), app::Channels().size());
}

}  // namespace
}  // namespace pregonix
