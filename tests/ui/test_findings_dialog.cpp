// The findings dialog: a table the user can widen, whose long values wrap, and whose size the
// window keeps for the next time it opens.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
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

// The import preview through the real window: the file dialog chooses a PAD file, and the
// preview that follows is the findings table (at the size last given to one), whose Cancel
// changes nothing and whose Import fills the fields.
TEST_F(Findings, TheImportPreviewIsTheFindingsTableAndItsButtonsAnswer) {
    testing::TempFolder outside;
    const std::filesystem::path pad = outside.path() / "tidy.xml";
    {
        std::ifstream fixture(std::filesystem::path(PREGONIX_PAD_FIXTURES) / "full-3.11.xml",
                              std::ios::binary);
        std::ostringstream bytes;
        bytes << fixture.rdbuf();
        std::ofstream(pad, std::ios::binary) << bytes.str();
    }
    struct Seen {
        bool preview = false;
        QString title, accept;
        int rows = 0;
        QSize size;
    };
    // Chooses the file in the file dialog, then answers the preview with `button`.
    const auto importAnswering = [&](const char* button, Seen& seen) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                // Typed into the name field and confirmed, as a user would.
                auto* name = files->findChild<QLineEdit*>("fileNameEdit");
                name->setText(QString::fromStdU16String(pad.u16string()));
                QTest::keyClick(name, Qt::Key_Return);
            } else if (auto* preview = qobject_cast<ui::FindingsDialog*>(modal)) {
                seen.preview = true;
                seen.title = preview->windowTitle();
                seen.accept = preview->findChild<QPushButton*>("FindingsAccept")->text();
                seen.rows = preview->findChild<QTableWidget*>("Findings")->rowCount();
                seen.size = preview->size();
                preview->resize(880, 470);
                preview->findChild<QPushButton*>(button)->click();
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                box->done(QMessageBox::Cancel);  // not the preview: the checks below say so
            }
        });
        poll.start(20);
        window.controller().RunMenuCommand(app::Menu::mu_importPAD);
    };

    Seen cancelled;
    importAnswering("FindingsCancel", cancelled);
    ASSERT_TRUE(cancelled.preview);
    EXPECT_EQ(cancelled.title, "Import PAD File");
    EXPECT_EQ(cancelled.accept, "Import");
    EXPECT_GT(cancelled.rows, 0);
    EXPECT_EQ(window.FieldText(app::Field::appName), "");
    EXPECT_EQ(uitest::OpenMessageBoxes(), 0) << "no message box beside the table";

    Seen imported;
    importAnswering("FindingsAccept", imported);
    ASSERT_TRUE(imported.preview);
    EXPECT_EQ(imported.size, QSize(880, 470)) << "the size the user gave the table last time";
    EXPECT_EQ(window.FieldText(app::Field::appName), "Tidy Clocks");
    EXPECT_EQ(window.FieldText(app::Field::CoName), "Northwind Softworks");
}

}  // namespace
}  // namespace pregonix
