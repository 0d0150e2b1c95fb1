#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/PaneModes.h"
#include "store/FixedText.h"
#include "store/SiteList.h"

namespace pregonix::app {

namespace {

constexpr std::string_view kListHidden = "The site list needs to be visible";

std::vector<std::string> SiteLines(const store::Folder& folder, std::string_view venue) {
    std::vector<std::string> lines;
    for (const store::SiteRecord& site : store::ReadSites(folder, venue)) {
        lines.push_back(store::JoinSite(site));
    }
    return lines;
}

// The maintenance view: every site of the list, sorted by the list itself.
void ShowMaintenanceView(WindowOps& window, const std::vector<std::string>& lines) {
    EnterPaneMode(window, PaneMode::MaintenanceList);
    // The site box buttons may bring this view back while another pane has disabled
    // "Maintain Site Lists"; without it "Close Site Editor" could not be reached.
    window.SetMenuEnabled(Menu::mu_sitemaint, true);
    window.ClearList();
    ShowPaneOverClientArea(window, Pane::List1);
    window.AddListItems(lines);
}

std::string SiteBoxCaption(std::string_view venue) {
    std::string caption(" ");
    caption.append(venue).append(" list ");
    return caption;
}

}  // namespace

void MainWindow::StartMaintenance(std::string_view list, std::string_view caption) {
    // The list is read first, so a list that cannot be read changes neither venue nor caption.
    std::vector<std::string> lines;
    if (!Guarded("show the site list", [&] { lines = SiteLines(folder_, list); })) return;
    window_.SetCaption(std::string(caption));
    SubmitMode = 0;
    venue = list;
    ShowMaintenanceView(window_, lines);
}

void MainWindow::mu_maintWeb_Click() {
    StartMaintenance("web", "Pregonix - Website List Maintenance");
}

void MainWindow::mu_maintEmail_Click() {
    StartMaintenance("mail", "Pregonix - Email List Maintenance");
}

void MainWindow::PopSiteList() {
    std::vector<std::string> lines;
    if (!Guarded("show the site list", [&] { lines = SiteLines(folder_, venue); })) return;
    // What the list shows now is the maintenance view, whatever showed before: a double-click
    // on it must not pick a site.
    SubmitMode = 0;
    ShowMaintenanceView(window_, lines);
}

void MainWindow::mu_maintAdd_Click() {
    if (!window_.PaneVisible(Pane::List1)) {
        ShowMessage(std::string(kListHidden), "", Icon::None);
        return;
    }
    window_.SetFieldText(Field::SiteTech, "");
    window_.SetFieldText(Field::SiteNick, "");
    window_.SetBoxCaption(Pane::SiteBox, SiteBoxCaption(venue));
    window_.SetPaneVisible(Pane::SiteBox, true);
    EditedSiteTech.clear();
}

void MainWindow::mu_maintEdit_Click() {
    if (!window_.PaneVisible(Pane::List1)) {
        ShowMessage(std::string(kListHidden), "", Icon::None);
        return;
    }
    std::string whole = window_.SelectedListText();
    if (store::TrimView(whole).empty()) {
        ShowMessage("select a site to edit", "", Icon::None);
        return;
    }
    std::string tech;
    std::string nick;
    store::SplitSite(whole, tech, nick);
    window_.SetFieldText(Field::SiteTech, tech);
    window_.SetFieldText(Field::SiteNick, nick);
    window_.SetBoxCaption(Pane::SiteBox, SiteBoxCaption(venue));
    window_.SetPaneVisible(Pane::SiteBox, true);
    EditedSiteTech = tech;
}

void MainWindow::SiteSave_Click() {
    const store::SiteRecord site{store::Trim(window_.FieldText(Field::SiteTech)),
                                 store::Trim(window_.FieldText(Field::SiteNick))};
    // On failure the box stays open with what was typed.
    const bool saved = Guarded("save the site", [&] {
        if (EditedSiteTech.empty()) {
            store::AddSite(folder_, venue, site);
        } else {
            store::ReplaceSite(folder_, venue, EditedSiteTech, site);
        }
    });
    if (!saved) return;
    PopSiteList();
    window_.SetPaneVisible(Pane::SiteBox, false);
}

void MainWindow::SiteDelete_Click() {
    const Answer answer = Ask("Delete " + window_.FieldText(Field::SiteTech) + " ?", "Confirm",
                              Icon::Question, DefaultButton::First);
    if (answer != Answer::Yes) return;
    // The records named when the site was opened go, not the text now in the field.
    if (!Guarded("delete the site", [&] { store::DeleteSite(folder_, venue, EditedSiteTech); })) {
        return;
    }
    PopSiteList();
    window_.SetPaneVisible(Pane::SiteBox, false);
}

void MainWindow::SiteClose_Click() {
    PopSiteList();
    window_.SetPaneVisible(Pane::SiteBox, false);
}

void MainWindow::mu_maintClose_Click() {
    window_.SetPaneVisible(Pane::List1, false);
    LeavePaneMode(window_, PaneMode::MaintenanceList);
    if (!CurrentProgram.empty()) {
        UpdateMainCaption();
    } else {
        window_.SetCaption("Pregonix");
    }
}

}  // namespace pregonix::app
