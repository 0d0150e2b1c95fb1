#include <optional>
#include <string>
#include <vector>

#include "ops/SiteOperations.h"
#include "store/FixedText.h"
#include "window/PaneModes.h"
#include "window/WindowController.h"

namespace pregonix::app {

namespace {

constexpr std::string_view kListHidden = "The site list needs to be visible";

// The maintenance view: every site of the list, in display order.
void ShowMaintenanceView(WindowOps& window, const std::vector<std::string>& lines) {
    EnterPaneMode(window, PaneMode::MaintenanceList);
    // The site box buttons may bring this view back while another pane has disabled
    // "Maintain Site Lists"; without it "Close Site Editor" could not be reached.
    window.SetMenuEnabled(Menu::mu_sitemaint, true);
    ShowPaneOverClientArea(window, Pane::List1);
    window.ShowListLines(lines);
}

std::string SiteBoxCaption(SiteList list) {
    std::string caption(" ");
    caption.append(SiteListWord(list)).append(" list ");
    return caption;
}

}  // namespace

void WindowController::StartMaintenance(SiteList list, std::string_view caption) {
    // The list is read first, so a list that cannot be read changes neither the list in use nor
    // the caption.
    std::vector<std::string> lines;
    if (!Guarded("show the site list", [&] {
            CreateMissingSiteList(folder_, list);
            lines = SiteLinesOf(ListSites(folder_, list));
        })) {
        return;
    }
    window_.SetCaption(std::string(caption));
    submitMode_ = false;
    venue_ = list;
    ShowMaintenanceView(window_, lines);
}

void WindowController::MaintainWebList() {
    StartMaintenance(SiteList::Web, "Pregonix - Website List Maintenance");
}

void WindowController::MaintainMailList() {
    StartMaintenance(SiteList::Mail, "Pregonix - Email List Maintenance");
}

void WindowController::ShowMaintenanceList() {
    std::vector<std::string> lines;
    if (!Guarded("show the site list", [&] {
            CreateMissingSiteList(folder_, venue_);
            lines = SiteLinesOf(ListSites(folder_, venue_));
        })) {
        return;
    }
    // What the list shows now is the maintenance view, whatever showed before: a double-click
    // on it must not pick a site.
    submitMode_ = false;
    ShowMaintenanceView(window_, lines);
}

void WindowController::AddSite() {
    if (!window_.PaneVisible(Pane::List1)) {
        ShowMessage(std::string(kListHidden), "", Icon::None);
        return;
    }
    window_.SetFieldText(Field::SiteTech, "");
    window_.SetFieldText(Field::SiteNick, "");
    window_.SetBoxCaption(Pane::SiteBox, SiteBoxCaption(venue_));
    window_.SetPaneVisible(Pane::SiteBox, true);
    editedSiteTech_.clear();
    editedSiteNick_.clear();
}

void WindowController::EditSite() {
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
    window_.SetBoxCaption(Pane::SiteBox, SiteBoxCaption(venue_));
    window_.SetPaneVisible(Pane::SiteBox, true);
    editedSiteTech_ = tech;
    editedSiteNick_ = nick;
}

void WindowController::SaveSite() {
    const store::SiteRecord site{store::Trim(window_.FieldText(Field::SiteTech)),
                                 store::Trim(window_.FieldText(Field::SiteNick))};
    // What the files would read back as something else is refused; an address or name that an
    // older list already holds may stay as it is, so that the rest of the site can be changed.
    std::optional<std::string> refusal;
    if (site.tech != store::TrimView(editedSiteTech_)) refusal = AddressRefusal(site.tech);
    if (!refusal && site.nick != store::TrimView(editedSiteNick_)) {
        refusal = SiteNameRefusal(site.nick);
    }
    if (refusal) {
        // The box stays open with what was typed.
        ShowMessage("The site cannot be saved: " + *refusal + ".", "", Icon::Critical);
        return;
    }
    // On failure the box stays open with what was typed.
    const bool saved = Guarded("save the site", [&] {
        const store::FolderLock lock = LockFolder();
        if (editedSiteTech_.empty()) {
            app::AddSite(folder_, venue_, site);
        } else {
            app::EditSite(folder_, venue_, editedSiteTech_, site);
        }
    });
    if (!saved) return;
    ShowMaintenanceList();
    window_.SetPaneVisible(Pane::SiteBox, false);
}

void WindowController::DeleteSite() {
    const Answer answer = Ask("Delete " + window_.FieldText(Field::SiteTech) + " ?", "Confirm",
                              Icon::Question, DefaultButton::First);
    if (answer != Answer::Yes) return;
    // The sites named when the box was opened go, not the text now in the field.
    if (!Guarded("delete the site", [&] {
            const store::FolderLock lock = LockFolder();
            RemoveSite(folder_, venue_, editedSiteTech_);
        })) {
        return;
    }
    ShowMaintenanceList();
    window_.SetPaneVisible(Pane::SiteBox, false);
}

void WindowController::CloseSiteBox() {
    ShowMaintenanceList();
    window_.SetPaneVisible(Pane::SiteBox, false);
}

void WindowController::CloseMaintenance() {
    window_.SetPaneVisible(Pane::List1, false);
    LeavePaneMode(window_, PaneMode::MaintenanceList);
    if (!currentProgram_.empty()) {
        ShowCaption();
    } else {
        window_.SetCaption("Pregonix");
    }
}

}  // namespace pregonix::app
