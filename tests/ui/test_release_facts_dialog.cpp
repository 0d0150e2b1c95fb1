// The release facts dialog on Qt: it shows the loaded version's facts, Add Installer takes a
// file from the file dialog and fills in its SHA-256, and Save writes what the user typed,
// in UTF-8, while a refused value keeps the dialog open with what was typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <nlohmann/json.hpp>

#include "TempFolder.h"
#include "UiTestSupport.h"
#include "ops/ProgramOperations.h"
#include "ui/QtMainWindow.h"
#include "ui/ReleaseFactsDialog.h"

namespace pregonix {
namespace {

constexpr const char* kAbcDigest =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

class ReleaseFactsDialogTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { uitest::EnsureApplication(); }
    ReleaseFactsDialogTest() {
        app::FieldTexts texts;
        texts[app::Field::appName] = "Widget";
        texts[app::Field::appVer] = "1.2";
        const store::ProgramRecord record =
            app::SaveProgram(folder.path(), store::EmptyProgramRecord(), texts);
        folder.Write("Widget_1.2.release.json", "{\"license\": \"MIT\", \"x-kept\": 1}\n");
        outside.Write("setup.exe", "abc");
        window.controller().AssumeLoadedRecord(record);
        window.controller().AssumeLoadedProgram("Widget 1.2");
    }
    // Runs the menu item, giving each modal window in turn to `step` (its number from 0) until
    // the dialog is gone.
    void Run(const std::function<void(QWidget&, int)>& step) {
        int steps = 0;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible()) return;
            // Each step's clicks come from the event loop, as a user's do, so that a dialog they
            // open is met by the next tick.
            QTimer::singleShot(0, modal, [&step, modal, n = steps] { step(*modal, n); });
            ++steps;
        });
        poll.start(50);
        window.controller().RunMenuCommand(app::Menu::mu_releaseFacts);
    }
    testing::TempFolder folder;
    testing::TempFolder outside;
    ui::QtMainWindow window{folder.path()};
};

TEST_F(ReleaseFactsDialogTest, AnInstallerFromItsFileAndTheTypedFactsAreSaved) {
    QString title;
    int installersShown = -1;
    QString licenceShown;
    bool saveClicked = false;
    Run([&](QWidget& modal, int step) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            ADD_FAILURE() << box->text().toStdString();
            return box->accept();
        }
        if (auto* files = qobject_cast<QFileDialog*>(&modal)) {
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            name->setText(QString::fromStdU16String((outside.path() / "setup.exe").u16string()));
            QTest::keyClick(name, Qt::Key_Return);
            return;
        }
        auto* dialog = qobject_cast<ui::ReleaseFactsDialog*>(&modal);
        ASSERT_NE(dialog, nullptr) << modal.metaObject()->className();
        auto* installers = dialog->findChild<QTableWidget*>("releaseInstallers");
        if (step == 0) {
            title = dialog->windowTitle();
            licenceShown = dialog->findChild<QLineEdit*>("fact_license")->text();
            installersShown = installers->rowCount();
            uitest::Type(dialog->findChild<QLineEdit*>("fact_app-id"), "io.github.example.Widget");
            uitest::Type(dialog->findChild<QLineEdit*>("fact_copyright"),
                         QString::fromUtf8("\xC2\xA9 2026 Acme \xE2\x82\xAC"));
            dialog->findChild<QPlainTextEdit*>("fact_release-notes")->setPlainText("One.\nTwo.");
            dialog->findChild<QPushButton*>("addInstaller")->click();
            return;
        }
        // Left open after a refusal, which the box has reported.
        if (saveClicked) return dialog->reject();
        ASSERT_EQ(installers->rowCount(), 1);
        EXPECT_EQ(installers->item(0, 3)->text(), kAbcDigest);
        // The new row waits with its URL cell open: what is typed there counts without Enter.
        auto* editor = installers->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "https://example.com/setup.exe");
        installers->item(0, 1)->setText("x64");
        saveClicked = true;
        dialog->findChild<QPushButton*>("saveReleaseFacts")->click();
    });
    EXPECT_EQ(title, "Release Facts: Widget 1.2");
    EXPECT_EQ(licenceShown, "MIT");
    EXPECT_EQ(installersShown, 0);
    const nlohmann::json saved = nlohmann::json::parse(folder.Read("Widget_1.2.release.json"));
    EXPECT_EQ(saved.at("app-id"), "io.github.example.Widget");
    EXPECT_EQ(saved.at("copyright"), "\xC2\xA9 2026 Acme \xE2\x82\xAC");
    EXPECT_EQ(saved.at("release-notes"), "One.\nTwo.");
    EXPECT_EQ(saved.at("x-kept"), 1);
    EXPECT_EQ(saved.at("installers"),
              nlohmann::json::parse(R"([{"url": "https://example.com/setup.exe", "arch": "x64",
                                         "sha256": ")" +
                                    std::string(kAbcDigest) + "\"}]"));
    EXPECT_EQ(uitest::OpenMessageBoxes(), 0);
}

TEST_F(ReleaseFactsDialogTest, ARefusedValueIsSaidAndTheDialogKeepsWhatWasTyped) {
    QString boxText;
    QString typedAfterRefusal;
    Run([&](QWidget& modal, int step) {
        if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
            boxText = box->text();
            box->accept();
            return;
        }
        auto* dialog = qobject_cast<ui::ReleaseFactsDialog*>(&modal);
        ASSERT_NE(dialog, nullptr);
        auto* licence = dialog->findChild<QLineEdit*>("fact_license");
        if (step == 0) {
            uitest::Type(licence, "MIT License");
            dialog->findChild<QPushButton*>("saveReleaseFacts")->click();
            return;
        }
        typedAfterRefusal = licence->text();
        dialog->reject();
    });
    EXPECT_NE(boxText.indexOf("SPDX"), -1) << boxText.toStdString();
    EXPECT_EQ(typedAfterRefusal, "MIT License");
    EXPECT_EQ(folder.Read("Widget_1.2.release.json"), "{\"license\": \"MIT\", \"x-kept\": 1}\n");
}

}  // namespace
}  // namespace pregonix
