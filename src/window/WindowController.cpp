/*
 * Starts the window, limits its width, sets its caption, copies fields to the clipboard and puts
 * up its message boxes. A menu event enters through RunMenuCommand, which passes the command to
 * Handle and on to Guarded, where a thrown error becomes a message box and control returns to the
 * window. The caption and RefuseWithoutProgram both read the current program kept in the
 * controller.
 */
#include "window/WindowController.h"

#include "ops/Failures.h"
#include "ops/ProgramOperations.h"
#include "store/FixedText.h"

namespace pregonix::app {

namespace {
constexpr int kMaxOuterWidth = 8565;
}

WindowController::WindowController(WindowOps& window, store::Folder folder)
    : window_(window), folder_(std::move(folder)) {}

void WindowController::StartUp() {
    RefreshProgramFiles();
    const Rect area = window_.ClientArea();
    window_.MovePane(Pane::CompanyBox, area.left, area.top);
    LoadCompanyInfo();
    window_.MovePane(Pane::SiteBox, area.left, area.top);
}

void WindowController::KeepWidthLimit() {
    if (window_.OuterWidth() > kMaxOuterWidth) window_.SetOuterWidth(kMaxOuterWidth);
}

void WindowController::ShowCaption() {
    // The picked address carries a trailing blank, which Trim drops. With no site picked the
    // caption ends in "-> ".
    window_.SetCaption(store::Trim(currentProgram_) + " -> " + store::Trim(currentSite_));
}

void WindowController::CopyField(Field field) {
    if (!CopiesOnDoubleClick(field)) return;
    const std::string text = window_.FieldText(field);
    window_.ClearClipboard();
    window_.SetClipboardText(text);
    window_.Minimize();
}

FieldTexts WindowController::RecordFieldTexts() const {
    FieldTexts texts;
    for (const FieldRow& fieldRow : FieldRows()) {
        if (fieldRow.in == Container::ClientArea || fieldRow.in == Container::CompanyBox) {
            texts[fieldRow.field] = window_.FieldText(fieldRow.field);
        }
    }
    return texts;
}

bool WindowController::RefuseWithoutProgram() {
    // Name and version are joined by a blank, so a program with neither is " " and, once trimmed,
    // counts as none.
    if (!store::TrimView(currentProgram_).empty()) return false;
    ShowMessage("Select a program!", "Nothing to do", Icon::Information);
    return true;
}

bool WindowController::Guarded(std::string_view action, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (...) {
        // The failure is read inside the catch block, while the exception is still current.
        ShowMessage("Pregonix could not " + std::string(action) + ".\r\n\r\n" +
                        FailureText(CurrentFailure()),
                    "", Icon::Critical);
        return false;
    }
}

void WindowController::Handle(const std::function<void()>& handler) {
    Guarded("finish the command", handler);
}

void WindowController::ShowMessage(std::string text, std::string title, Icon icon) {
    window_.ShowMessage(
        {std::move(text), std::move(title), Buttons::Ok, icon, DefaultButton::First});
}

Answer WindowController::Ask(std::string text, std::string title, Icon icon,
                             DefaultButton defaultButton) {
    return window_.ShowMessage(
        {std::move(text), std::move(title), Buttons::YesNo, icon, defaultButton});
}

void WindowController::RunMenuCommand(Menu menu) {
    // Handle runs the lambda before it returns, so its reference to the local `run` is still
    // valid.
    if (const Command run = EntryOf(menu).run) Handle([&] { (this->*run)(); });
}

}  // namespace pregonix::app
