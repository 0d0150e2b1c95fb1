// The window's modal parts and its ties to the desktop: message boxes, file dialogs, the
// findings table, the clipboard, started programs, the guide and dates.
#include <QClipboard>
#include <QDate>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include "ui/ChannelsDialog.h"
#include "ui/FindingsDialog.h"
#include "ui/HelpWindow.h"
#include "ui/QtMainWindow.h"
#include "ui/ReleaseFactsDialog.h"
#include "ui/TextBridge.h"

namespace pregonix::ui {

namespace {

// The box title when a message comes with an empty one.
constexpr const char* kAppTitle = "Pregonix";

// None breaks out to the same return that a value outside the listed cases reaches, so the
// function has an answer for whatever it is given.
QMessageBox::Icon BoxIcon(app::Icon icon) {
    switch (icon) {
        case app::Icon::Information:
            return QMessageBox::Information;
        case app::Icon::Question:
            return QMessageBox::Question;
        case app::Icon::Critical:
            return QMessageBox::Critical;
        case app::Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

// --- message boxes, clipboard, processes, dates

app::Answer QtMainWindow::ShowMessage(const app::Message& message) {
    // Only YesNo is told apart here. SaveDiscardCancel starts as an Ok box and gets its buttons
    // replaced below, and whatever is neither stays an Ok box.
    const bool yesNo = message.buttons == app::Buttons::YesNo;
    QMessageBox box(BoxIcon(message.icon),
                    message.title.empty() ? QString(kAppTitle) : ToQString(message.title),
                    NormalizeLineBreaks(ToQString(message.text)),
                    yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, this);
    // Left to itself, Qt guesses whether a text is rich text, and a message quoting something like
    // "<b>" would lose those characters to formatting.
    box.setTextFormat(Qt::PlainText);
    if (message.buttons == app::Buttons::SaveDiscardCancel) {
        // This replaces the Ok button the box was made with. It has to come before the captions
        // are set, because button() returns null for a button the box does not have.
        box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        // Access keys, so that the answer is one key press (Escape still cancels).
        box.button(QMessageBox::Save)->setText("&Save");
        box.button(QMessageBox::Discard)->setText("&Discard");
        box.button(QMessageBox::Cancel)->setText("&Cancel");
        box.setDefaultButton(QMessageBox::Save);
        box.setEscapeButton(QMessageBox::Cancel);
        box.exec();
        // Closing the box by Escape or its title bar counts as a click on the escape button, so
        // whatever is neither Save nor Discard ends as Cancel.
        if (box.clickedButton() == box.button(QMessageBox::Save)) return app::Answer::Save;
        if (box.clickedButton() == box.button(QMessageBox::Discard)) return app::Answer::Discard;
        return app::Answer::Cancel;
    }
    if (yesNo) {
        // Enter gives the answer the message names: Yes for First, No for anything else.
        box.setDefaultButton(message.defaultButton == app::DefaultButton::First ? QMessageBox::Yes
                                                                                : QMessageBox::No);
        // Closing the box without a choice answers No, so a caller acts only on an explicit Yes.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setDefaultButton(QMessageBox::Ok);
    }
    box.exec();
    // A box with one button has one answer, however it was closed.
    if (!yesNo) return app::Answer::Ok;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? app::Answer::Yes : app::Answer::No;
}

void QtMainWindow::ClearClipboard() {
    QGuiApplication::clipboard()->clear();
}

void QtMainWindow::SetClipboardText(const std::string& text) {
    QGuiApplication::clipboard()->setText(ToQString(text));
}

// The arguments go over as a list with no shell between, so one that holds blanks stays one
// argument. The program runs detached and outlives the window; true means that it started, not
// that it succeeded.
bool QtMainWindow::StartProcess(const std::string& program, const std::vector<std::string>& args) {
    QStringList arguments;
    for (const std::string& arg : args) arguments << ToQString(arg);
    return QProcess::startDetached(ToQString(program), arguments);
}

// The window is made once and kept in help_. As a child of the main window it is deleted along
// with it, so nothing here frees it.
void QtMainWindow::ShowGuide() {
    // Made on first use, so that start-up never waits for the guide.
    if (help_ == nullptr) help_ = new HelpWindow(HelpWindow::DefaultGuideFolders(), this);
    help_->ShowGuide();
}

// Returns nothing when the user cancels, which Qt reports as an empty string. The caption and
// filter come in as Windows-1252, but the path goes out through UTF-16, so a file name with
// characters outside that code page keeps them.
std::optional<std::filesystem::path> QtMainWindow::ChooseFile(app::FileDialog kind,
                                                              const std::string& caption,
                                                              const std::string& filter) {
    // Choosing a folder makes no use of the filter.
    if (kind == app::FileDialog::Folder) {
        const QString folder = QFileDialog::getExistingDirectory(this, ToQString(caption));
        if (folder.isEmpty()) return std::nullopt;
        return std::filesystem::path(folder.toStdU16String());
    }
    // Every kind but Folder and Open ends in the save dialog, which by default asks before an
    // existing file is chosen.
    const QString chosen =
        kind == app::FileDialog::Open
            ? QFileDialog::getOpenFileName(this, ToQString(caption), QString(), ToQString(filter))
            : QFileDialog::getSaveFileName(this, ToQString(caption), QString(), ToQString(filter));
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(chosen.toStdU16String());
}

// The empty string passed to the dialog is the place where AskWithFindings gives the caption of
// its accepting button. The dialog's result is ignored here: what counts is the chosen row, read
// while the dialog still exists.
std::optional<std::size_t> QtMainWindow::ShowFindings(const std::string& title,
                                                      const std::vector<app::FindingRow>& rows) {
    FindingsDialog dialog(ToQString(title), "Double-click a finding to go to its field.", rows,
                          QString(), this);
    RunFindings(dialog);
    return dialog.ChosenRow();
}

// True only when the dialog was accepted; closing it in another way counts as a refusal.
bool QtMainWindow::AskWithFindings(const std::string& title, const std::string& intro,
                                   const std::vector<app::FindingRow>& rows,
                                   const std::string& acceptCaption) {
    FindingsDialog dialog(ToQString(title), NormalizeLineBreaks(ToQString(intro)), rows,
                          ToQString(acceptCaption), this);
    return RunFindings(dialog) == QDialog::Accepted;
}

// Returns nothing, since a save reaches the controller through the actions while the dialog is
// still open.
void QtMainWindow::EditReleaseFacts(const std::string& title, const channel::ReleaseFacts& facts,
                                    const app::ReleaseFactsActions& actions) {
    ReleaseFactsDialog dialog(ToQString(title), facts, actions, this);
    dialog.exec();
}

// An empty list stands both for a cancelled dialog and for one accepted with nothing chosen, so
// the caller need not tell them apart.
std::vector<std::size_t> QtMainWindow::ShowChannels(const std::string& title,
                                                    const std::vector<app::ChannelRow>& rows) {
    ChannelsDialog dialog(ToQString(title), rows, this);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.Chosen();
}

int QtMainWindow::RunFindings(QDialog& dialog) {
    // The size the user last gave a findings table, for as long as the window is open.
    if (findingsSize_.isValid()) dialog.resize(findingsSize_);
    // The size is read after the dialog closes, whether it was accepted or not, and ShowFindings
    // and AskWithFindings share it. While no valid size is stored, a dialog keeps its own.
    const int result = dialog.exec();
    findingsSize_ = dialog.size();
    return result;
}

store::Date QtMainWindow::Today() const {
    const QDate today = QDate::currentDate();
    return {today.year(), today.month(), today.day()};
}

// The date is written in the system's short format, then checked before the conversion, which
// would turn each character without a byte into '?'. In the fallback the ninth of March 2026 reads
// 2026-03-09. An invalid date gives an empty string.
std::string QtMainWindow::ShortDate(const store::Date& date) const {
    const QDate day(date.year, date.month, date.day);
    const QString text = QLocale::system().toString(day, QLocale::ShortFormat);
    // A format Windows-1252 cannot spell (another script's digits) falls back to ISO dates.
    if (!UnstorableCharacters(text).isEmpty()) return ToCp1252(day.toString(Qt::ISODate));
    return ToCp1252(text);
}

}  // namespace pregonix::ui
