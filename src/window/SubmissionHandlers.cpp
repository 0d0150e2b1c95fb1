#include <string>
#include <vector>

#include "ops/HistoryOperations.h"
#include "ops/SiteOperations.h"
#include "store/FixedText.h"
#include "window/PaneModes.h"
#include "window/WindowController.h"

namespace pregonix::app {

namespace {

// The lines of the submission view: the sites still to do, or the notice line when none is
// left.
std::vector<std::string> PendingLines(const store::Folder& folder, const std::string& program,
                                      SiteList list) {
    // The view makes the history and the list when they are missing, and then reads them.
    CreateMissingHistory(folder, program);
    CreateMissingSiteList(folder, list);
    std::vector<std::string> lines = PendingSiteLines(folder, program, list);
    if (lines.empty()) {
        lines.push_back(program + " has been submitted to all available " +
                        std::string(SiteListWord(list)) + " sites!");
    }
    return lines;
}

void ShowSubmissionView(WindowOps& window, const std::vector<std::string>& lines) {
    EnterPaneMode(window, PaneMode::SubmissionList);
    ShowPaneOverClientArea(window, Pane::List1);
    window.ShowListLines(lines);
}

std::string NotSubmittedText(const std::string& program, const std::string& site) {
    return program + " does not appear to have been submitted to " + site + " in the past.";
}

}  // namespace

void WindowController::StartSubmission(SiteList list) {
    if (RefuseWithoutProgram()) return;
    // Both files are read first, so a failure changes neither the list in use nor the mode.
    std::vector<std::string> lines;
    if (!Guarded("show the site list",
                 [&] { lines = PendingLines(folder_, currentProgram_, list); })) {
        return;
    }
    submitMode_ = true;
    venue_ = list;
    ShowSubmissionView(window_, lines);
}

void WindowController::ShowPendingWebSites() {
    StartSubmission(SiteList::Web);
}

void WindowController::ShowPendingMailSites() {
    StartSubmission(SiteList::Mail);
}

void WindowController::PickSite() {
    if (!submitMode_) return;
    const std::string line = window_.SelectedListText();
    // A double-click beside the lines picks nothing: an empty site would match every success
    // in the past-submission check.
    if (store::TrimView(line).empty()) return;
    const std::string address = PickedAddress(line);
    window_.ClearClipboard();
    window_.SetClipboardText(address);
    currentSite_ = address;
    ShowCaption();
    ShowMessage(address + "\r\nis in the clipboard", "", Icon::None);
    window_.SetPaneVisible(Pane::List1, false);
    LeavePaneMode(window_, PaneMode::SubmissionList);
    ShowPastSuccesses();
}

void WindowController::CloseSiteList() {
    window_.SetPaneVisible(Pane::List1, false);
    LeavePaneMode(window_, PaneMode::SubmissionList);
}

void WindowController::ShowPastSuccesses() {
    std::vector<std::string> successes;
    const bool checked = Guarded("check the past submissions", [&] {
        const std::string name = store::ShownText(currentRecord_, store::RecordText::name);
        // Every history the check reads is made first when missing, as the check always has,
        // even one under a name no version uses.
        for (const std::string& history : PastHistoryFiles(folder_, name)) {
            store::EnsureFileExists(folder_, history);
        }
        successes = PastSuccesses(folder_, name, currentSite_);
    });
    if (!checked) return;
    if (successes.empty()) {
        ShowMessage(NotSubmittedText(currentProgram_, currentSite_), "History...",
                    Icon::Information);
        return;
    }
    std::string report;
    for (const std::string& history : successes) report += history + "\r\n";
    ShowMessage("Past sucess with " + currentSite_ + " as follows: \r\n\r\n" + report, "History...",
                Icon::Information);
}

}  // namespace pregonix::app
