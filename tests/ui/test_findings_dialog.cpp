// The findings dialog: a table the user can widen, whose long values wrap, and whose size the
// window keeps for the next time it opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "TempFolder.h"
#include "UiTestSupport.h"
#include "ui/FindingsDialog.h"
#include "ui/QtMainWindow.h"

namespace pregonix {
namespace {

std::string LongValue() {
    std::string text;
    while (text.size() < 400) text += "Counts widgets faster than before. ";
    return text;
}

std::vector<app::FindingRow> Rows() {
    return {{"appName", "is empty", ""}, {"app250", "longer than 250 characters", LongValue()}};
}

// Runs `inDialog` on the findings dialog once it is open, then closes it.
void WhenOpen(const std::function<void(QDialog&)>& inDialog) {
    QTimer::singleShot(20, [inDialog] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return WhenOpen(inDialog);
        inDialog(*dialog);
        dialog->reject();
    });
}

class Findings : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { uitest::EnsureApplication(); }
    testing::TempFolder folder;
    ui::QtMainWindow window{folder.path()};
};

TEST_F(Findings, TheTableWrapsLongValuesAndTheDialogResizes) {
    WhenOpen([](QDialog& dialog) {
        EXPECT_TRUE(dialog.isSizeGripEnabled());
        EXPECT_LT(dialog.minimumWidth(), dialog.maximumWidth());
        auto* table = dialog.findChild<QTableWidget*>("Findings");
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Field");
        EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Value");
        EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "Finding");
        EXPECT_TRUE(table->wordWrap());
        EXPECT_EQ(table->item(1, 1)->text().toStdString(), LongValue());  // whole, never cut
        // The long value runs over several lines of its row.
        EXPECT_GT(table->rowHeight(1), 2 * table->rowHeight(0));
    });
    window.ShowFindings("Check PAD File", Rows());
}

TEST_F(Findings, TheSizeTheUserGaveIsKeptForTheNextTime) {
    WhenOpen([](QDialog& dialog) { dialog.resize(900, 500); });
    window.ShowFindings("Check PAD File", Rows());
    QSize seen;
    WhenOpen([&](QDialog& dialog) { seen = dialog.size(); });
    window.ShowFindings("Check PAD File", Rows());
    EXPECT_EQ(seen, QSize(900, 500));
}

TEST(FindingsDialog, WithAnAcceptCaptionItAsks) {
    uitest::EnsureApplication();
    ui::FindingsDialog dialog("Import PAD File", "Import?", Rows(), "Import", nullptr);
    QTimer::singleShot(20, [&] { dialog.findChild<QPushButton*>("FindingsAccept")->click(); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    ui::FindingsDialog again("Import PAD File", "Import?", Rows(), "Import", nullptr);
    QTimer::singleShot(20, [&] { again.findChild<QPushButton*>("FindingsCancel")->click(); });
    EXPECT_EQ(again.exec(), QDialog::Rejected);
}

}  // namespace
}  // namespace pregonix
