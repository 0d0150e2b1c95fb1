#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/MainWindow.h"
#include "app/PaneModes.h"
#include "store/FileError.h"
#include "store/FileNames.h"
#include "store/FixedText.h"
#include "store/History.h"
#include "store/SiteList.h"

namespace pregonix::app {

namespace {

constexpr std::int16_t kTrue = -1;

// The lines of the submission view: every site of the list whose address the program's history
// does not name, or the notice line when none is left. The history is read once and looked up
// in a set, whatever the number of sites.
std::vector<std::string> DistributionLines(const store::Folder& folder,
                                           const std::string& currentProgram,
                                           std::string_view venue) {
    if (store::TrimView(currentProgram).empty()) return {};
    const std::string history =
        store::ReadHistoryBytes(folder, store::HistoryFileName(currentProgram));
    const store::ViewSet recorded = store::RecordedSiteViews(store::HistoryFieldViews(history));
    const std::string list = store::ReadSiteListBytes(folder, venue);
    std::vector<std::string> lines;
    const std::vector<store::SiteView> sites = store::SiteViews(list);
    // Hashed first and looked up a few sites behind, so a long list does not wait on memory.
    std::vector<std::size_t> hashes(sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) hashes[i] = store::ViewSet::Hash(sites[i].tech);
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (i + kAhead < sites.size()) recorded.Prefetch(hashes[i + kAhead]);
        if (i + kAhead / 2 < sites.size()) recorded.PrefetchText(hashes[i + kAhead / 2]);
        if (!recorded.Contains(sites[i].tech, hashes[i])) {
            lines.push_back(store::JoinSite(sites[i].tech, sites[i].nick));
        }
    }
    if (lines.empty()) {
        lines.push_back(currentProgram + " has been submitted to all available " +
                        std::string(venue) + " sites!");
    }
    return lines;
}

void ShowSubmissionView(WindowOps& window, const std::vector<std::string>& lines) {
    EnterPaneMode(window, PaneMode::SubmissionList);
    window.ClearList();
    ShowPaneOverClientArea(window, Pane::List1);
    window.AddListItems(lines);
}

// The history file of the version named by a program file list entry, or "" when the entry is
// not a version of the program. `upperName` is `name` upper-cased.
std::string VersionHistoryName(std::string_view entry, std::string_view name,
                               std::string_view upperName) {
    const std::string_view trimmed = store::TrimView(entry);
    if (store::UpperAscii(trimmed).find(upperName) == std::string::npos) return {};
    const std::string_view base = trimmed.substr(0, trimmed.size() >= 4 ? trimmed.size() - 4 : 0);
    // A base no longer than the name leaves no version text to cut.
    if (base.size() <= name.size()) return {};
    const std::size_t n = base.size() - name.size() - 1;
    std::string file = std::string(name) + " " + std::string(base.substr(base.size() - n)) + ".hst";
    try {
        store::CheckFileName(file);
    } catch (const store::FileError&) {
        // This program never writes a history under a name that is not a valid file name, so
        // such a file can hold no success to report.
        return {};
    }
    return file;
}

std::string NotSubmittedText(const std::string& program, const std::string& site) {
    return program + " does not appear to have been submitted to " + site + " in the past.";
}

}  // namespace

void MainWindow::StartSubmission(std::string_view list) {
    if (store::TrimView(CurrentProgram).empty()) {
        ShowMessage("Select a program!", "Nothing to do", Icon::Information);
        return;
    }
    // Both files are read first, so a failure changes neither venue nor the mode.
    std::vector<std::string> lines;
    if (!Guarded("show the site list",
                 [&] { lines = DistributionLines(folder_, CurrentProgram, list); })) {
        return;
    }
    SubmitMode = kTrue;
    venue = list;
    ShowSubmissionView(window_, lines);
}

void MainWindow::mu_listwebs_Click() {
    StartSubmission("web");
}

void MainWindow::mu_listemails_Click() {
    StartSubmission("mail");
}

void MainWindow::PopDistList() {
    std::vector<std::string> lines;
    if (!Guarded("show the site list",
                 [&] { lines = DistributionLines(folder_, CurrentProgram, venue); })) {
        return;
    }
    ShowSubmissionView(window_, lines);
}

void MainWindow::List1_DblClick() {
    if (SubmitMode != kTrue) return;
    std::string whole = window_.SelectedListText();
    // A double-click beside the lines picks nothing: an empty site would match every success
    // in the past-submission check.
    if (store::TrimView(whole).empty()) return;
    std::string tech;
    std::string nick;
    store::SplitSite(whole, tech, nick);
    window_.ClearClipboard();
    window_.SetClipboardText(tech);
    CurrentSite = tech;
    UpdateMainCaption();
    ShowMessage(tech + "\r\nis in the clipboard", "", Icon::None);
    window_.SetPaneVisible(Pane::List1, false);
    LeavePaneMode(window_, PaneMode::SubmissionList);
    CheckPast();
}

void MainWindow::mu_closeLists_Click() {
    window_.SetPaneVisible(Pane::List1, false);
    LeavePaneMode(window_, PaneMode::SubmissionList);
}

void MainWindow::CheckPast() {
    const std::string name = store::Trim(CurrentRecord.name);
    // An empty name is part of every entry, but no version's history can be found from it.
    if (name.empty()) {
        ShowMessage(NotSubmittedText(CurrentProgram, CurrentSite), "History...", Icon::Information);
        return;
    }
    const std::string upperName = store::UpperAscii(name);
    const std::string site = store::Trim(CurrentSite);
    std::string report;
    const bool checked = Guarded("check the past submissions", [&] {
        // Entries that differ only in letter case lead to the same history: it is read once.
        std::unordered_map<std::string, std::size_t> successes;
        const int count = window_.FileCount();
        for (int i = 0; i < count; ++i) {
            const std::string history = VersionHistoryName(window_.FileItem(i), name, upperName);
            if (history.empty()) continue;
            auto [it, fresh] = successes.try_emplace(history, 0);
            if (fresh) {
                for (const std::string& field : store::ReadHistoryFields(folder_, history)) {
                    if (store::IsSuccessWith(field, site)) ++it->second;
                }
            }
            for (std::size_t k = 0; k < it->second; ++k) report += history + "\r\n";
        }
    });
    if (!checked) return;
    if (!store::TrimView(report).empty()) {
        ShowMessage("Past sucess with " + CurrentSite + " as follows: \r\n\r\n" + report,
                    "History...", Icon::Information);
    } else {
        ShowMessage(NotSubmittedText(CurrentProgram, CurrentSite), "History...", Icon::Information);
    }
}

}  // namespace pregonix::app
