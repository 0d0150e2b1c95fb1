#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/PaneModes.h"
#include "store/FileNames.h"
#include "store/FixedText.h"
#include "store/History.h"

namespace pregonix::app {

namespace {

constexpr std::string_view kCrLf = "\r\n";

struct Section {
    std::string_view header;
    std::string_view prefix;
};
constexpr Section kSections[] = {
    {"\r\nSuccessful website submissions: \r\n", "OK W"},
    {"\r\n\r\nSuccessful email submissions: \r\n", "OK M"},
    {"\r\n\r\nFailed / Passed Over website submissions: \r\n", "NO W"},
    {"\r\n\r\nFailed / Passed Over email submissions: \r\n", "NO M"},
};

// Each value touches its label's colon; the fields are shown as the window holds them.
struct Labelled {
    std::string_view label;
    Field field;
    std::string_view suffix = "";
};
constexpr Labelled kRecordFields[] = {
    {"Program Name:", Field::appName},
    {"Version:", Field::appVer},
    {"Type:", Field::appStatus},
    {"Release Date:", Field::appRelease},
    {"Size:", Field::appKB, "kb"},
    {"Cost:", Field::appCost},
    {"Short Description:", Field::app80},
    {"Download URL:", Field::appPrimaryDL},
    {"Screen Shot URL:", Field::appScreenShotDL, "\r\n"},
};

// The whole distribution record; the four sections come from one reading of the history.
std::string DistributionRecordText(const WindowOps& window, std::string_view program,
                                   const std::vector<std::string_view>& fields) {
    std::string text = "Distribution record for " + std::string(program) + " as of " +
                       window.ShortDate(window.Today()) + std::string(kCrLf);
    for (const Labelled& item : kRecordFields) {
        text.append(kCrLf)
            .append(item.label)
            .append(window.FieldText(item.field))
            .append(item.suffix);
    }
    for (const Section& section : kSections) {
        text.append(section.header);
        for (const std::string_view field : fields) {
            if (store::InSection(field, section.prefix)) text.append(kCrLf).append(field.substr(5));
        }
    }
    return text;
}

}  // namespace

void MainWindow::RecordOutcome(std::string_view outcome, std::string_view title) {
    if (store::TrimView(CurrentProgram).empty()) {
        ShowMessage("Select a program!", "Nothing to do", Icon::Information);
        return;
    }
    if (store::TrimView(CurrentSite).empty()) {
        ShowMessage("No site is loaded!", "Nothing to do", Icon::Information);
        return;
    }
    // A program whose name cannot name a file is refused before the question, not after Yes.
    std::string history;
    if (!Guarded("record the outcome", [&] { history = store::HistoryFileName(CurrentProgram); })) {
        return;
    }
    if (Ask(CurrentProgram + " ->\r\n" + CurrentSite, std::string(title), Icon::Question,
            DefaultButton::First) != Answer::Yes) {
        return;
    }
    // A site is only ever picked from one of the two lists, so venue is "web" or "mail".
    const std::string_view letter = venue == "web" ? "W" : "M";
    Guarded("record the outcome", [&] {
        store::AppendHistoryLine(folder_, history,
                                 store::HistoryLine(outcome, letter, window_.Today(), CurrentSite));
        // Only once the line is on disk is the site forgotten.
        CurrentSite.clear();
        UpdateMainCaption();
    });
}

void MainWindow::mu_history_success_Click() {
    RecordOutcome("OK", "Record Successfull Submission");
}

void MainWindow::mu_history_failure_Click() {
    RecordOutcome("NO", "Record Failed / Passed Over Submission");
}

void MainWindow::mu_history_show_Click() {
    if (store::TrimView(CurrentProgram).empty()) {
        ShowMessage("select a program", "", Icon::None);
        return;
    }
    const std::string program = store::Trim(CurrentProgram);
    std::string text;
    if (!Guarded("show the distribution record", [&] {
            const std::string history =
                store::ReadHistoryBytes(folder_, store::HistoryFileName(CurrentProgram));
            text = DistributionRecordText(window_, program, store::HistoryFieldViews(history));
        })) {
        return;
    }
    EnterPaneMode(window_, PaneMode::DistributionRecord);
    ShowPaneOverClientArea(window_, Pane::Text1);
    window_.SetFieldText(Field::Text1, text);
    // The pane no longer holds the notes, so "Close/Save notes" must not write it out.
    notesOpen_ = false;
}

void MainWindow::mu_history_closerecord_Click() {
    window_.SetFieldText(Field::Text1, "");
    window_.SetPaneVisible(Pane::Text1, false);
    LeavePaneMode(window_, PaneMode::DistributionRecord);
    // An emptied pane is not the notes either: saving it would wipe them.
    notesOpen_ = false;
}

}  // namespace pregonix::app
