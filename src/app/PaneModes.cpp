/*
 * Enables and disables menu entries to suit the pane on show and the status of the loaded program.
 * EnterPaneMode and LeavePaneMode walk the same list from TitlesDisabledBy, so leaving enables
 * exactly the titles that entering disabled. No earlier state is remembered: Select Site and Email
 * Editor are set by pane modes and by ApplyProgramStatus alike, and the last call wins.
 */
#include "app/PaneModes.h"

#include <array>

namespace pregonix::app {

namespace {

using M = Menu;
// Six of the eight titles; Select Site, which owns this mode, and Help are left out. The arrays
// below follow the same pattern.
constexpr std::array<Menu, 6> kSubmission = {M::mu_programs,  M::mu_email,       M::mu_history,
                                             M::mu_sitemaint, M::mu_companyinfo, M::mu_notes};
constexpr std::array<Menu, 6> kMaintenance = {M::mu_programs, M::mu_selectsite,  M::mu_history,
                                              M::mu_email,    M::mu_companyinfo, M::mu_notes};
constexpr std::array<Menu, 6> kDistribution = {M::mu_programs,  M::mu_selectsite,  M::mu_email,
                                               M::mu_sitemaint, M::mu_companyinfo, M::mu_notes};
constexpr std::array<Menu, 6> kAnnouncement = {M::mu_programs,  M::mu_selectsite,  M::mu_history,
                                               M::mu_sitemaint, M::mu_companyinfo, M::mu_notes};
constexpr std::array<Menu, 6> kNotes = {M::mu_programs,  M::mu_selectsite,  M::mu_history,
                                        M::mu_sitemaint, M::mu_companyinfo, M::mu_email};

// Retired programs lock submission: these four follow the status.
constexpr std::array<Menu, 4> kStatusMenus = {M::mu_selectsite, M::mu_email, M::mu_history_success,
                                              M::mu_history_failure};

}  // namespace

std::span<const Menu> TitlesDisabledBy(PaneMode mode) {
    switch (mode) {
        case PaneMode::SubmissionList:
            return kSubmission;
        case PaneMode::MaintenanceList:
            return kMaintenance;
        case PaneMode::DistributionRecord:
            return kDistribution;
        case PaneMode::Announcement:
            return kAnnouncement;
        case PaneMode::Notes:
            return kNotes;
    }
    // Reached only by a value outside the enumerators; the empty span then makes entering and
    // leaving do nothing.
    return {};
}

void EnterPaneMode(WindowOps& window, PaneMode mode) {
    for (const Menu menu : TitlesDisabledBy(mode)) window.SetMenuEnabled(menu, false);
}

void LeavePaneMode(WindowOps& window, PaneMode mode) {
    for (const Menu menu : TitlesDisabledBy(mode)) window.SetMenuEnabled(menu, true);
}

void ShowPaneOverClientArea(WindowOps& window, Pane pane) {
    // Sized before it is shown, so the pane does not appear at its old place first.
    window.SetPaneRect(pane, window.ClientArea());
    window.SetPaneVisible(pane, true);
}

void ApplyProgramStatus(WindowOps& window, std::int16_t status) {
    if (status != 0 && status != 1) return;
    const bool active = status == 0;
    window.SetLabelCaption(Label::AppStat, active ? "ACTIVE" : "RETIRED");
    // Status 1 shows RETIRED and disables these four entries; status 0 shows ACTIVE and enables
    // them.
    for (const Menu menu : kStatusMenus) window.SetMenuEnabled(menu, active);
}

}  // namespace pregonix::app
