/*
 * Switches menu titles, panes and the status caption as the window changes mode or program. The
 * rows of MenuEntries() decide which titles are touched, so entering and leaving a mode walk the
 * same rows with opposite flags.
 */
#include "window/PaneModes.h"

namespace pregonix::app {

namespace {

void SetTitlesOfMode(WindowOps& window, PaneMode mode, bool enabled) {
    for (const MenuEntry& entry : MenuEntries()) {
        if (entry.disabledBy.Has(mode)) window.SetMenuEnabled(entry.menu, enabled);
    }
}

}  // namespace

void EnterPaneMode(WindowOps& window, PaneMode mode) {
    SetTitlesOfMode(window, mode, false);
}

void LeavePaneMode(WindowOps& window, PaneMode mode) {
    SetTitlesOfMode(window, mode, true);
}

void ShowPaneOverClientArea(WindowOps& window, Pane pane) {
    // Placed before it is shown, so the pane does not appear at its old size first.
    window.SetPaneRect(pane, window.ClientArea());
    window.SetPaneVisible(pane, true);
}

void ApplyProgramStatus(WindowOps& window, std::int16_t status) {
    if (status != 0 && status != 1) return;
    const bool active = status == 0;
    window.SetLabelCaption(Label::AppStat, active ? "ACTIVE" : "RETIRED");
    // Retired programs lock submission.
    for (const MenuEntry& entry : MenuEntries()) {
        if (entry.followsStatus) window.SetMenuEnabled(entry.menu, active);
    }
}

}  // namespace pregonix::app
