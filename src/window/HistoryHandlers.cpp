#include <string>

#include "ops/HistoryOperations.h"
#include "store/FixedText.h"
#include "window/PaneModes.h"
#include "window/WindowController.h"

namespace pregonix::app {

void WindowController::Record(Outcome outcome, std::string_view title) {
    if (RefuseWithoutProgram()) return;
    if (store::TrimView(currentSite_).empty()) {
        ShowMessage("No site is loaded!", "Nothing to do", Icon::Information);
        return;
    }
    // A program whose name cannot name a file is refused before the question, not after Yes.
    if (!Guarded("record the outcome", [&] { HistoryFileOf(currentProgram_); })) return;
    if (Ask(currentProgram_ + " ->\r\n" + currentSite_, std::string(title), Icon::Question,
            DefaultButton::First) != Answer::Yes) {
        return;
    }
    Guarded("record the outcome", [&] {
        {
            const store::FolderLock lock = LockFolder();
            RecordOutcome(folder_, currentProgram_, venue_, currentSite_, outcome, window_.Today());
        }
        // Only once the line is on disk is the site forgotten.
        currentSite_.clear();
        ShowCaption();
    });
}

void WindowController::RecordSuccess() {
    Record(Outcome::Success, "Record Successfull Submission");
}

void WindowController::RecordFailure() {
    Record(Outcome::Failure, "Record Failed / Passed Over Submission");
}

void WindowController::ShowDistributionRecord() {
    if (store::TrimView(currentProgram_).empty()) {
        ShowMessage("select a program", "", Icon::None);
        return;
    }
    std::string text;
    if (!Guarded("show the distribution record", [&] {
            CreateMissingHistory(folder_, currentProgram_);
            text = DistributionRecord(folder_, currentProgram_, RecordFieldTexts(),
                                      window_.ShortDate(window_.Today()));
        })) {
        return;
    }
    EnterPaneMode(window_, PaneMode::DistributionRecord);
    ShowPaneOverClientArea(window_, Pane::Text1);
    window_.SetFieldText(Field::Text1, text);
    // The pane no longer holds the notes, so "Close/Save notes" must not write it out.
    notesOpen_ = false;
}

void WindowController::CloseDistributionRecord() {
    window_.SetFieldText(Field::Text1, "");
    window_.SetPaneVisible(Pane::Text1, false);
    LeavePaneMode(window_, PaneMode::DistributionRecord);
    // An emptied pane is not the notes either: saving it would wipe them.
    notesOpen_ = false;
}

}  // namespace pregonix::app
