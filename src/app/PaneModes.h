#pragma once

#include <cstdint>
#include <span>

#include "app/WindowOps.h"

namespace pregonix::app {

// The panes that cover the client area, each disabling every menu title but its own and Help.
enum class PaneMode { SubmissionList, MaintenanceList, DistributionRecord, Announcement, Notes };

// The titles a pane mode disables while it is shown, in the order the commands disable them.
std::span<const Menu> TitlesDisabledBy(PaneMode mode);

// Disables (entering) or enables again (leaving) the titles of the mode.
void EnterPaneMode(WindowOps& window, PaneMode mode);
void LeavePaneMode(WindowOps& window, PaneMode mode);

// Shows the pane over the whole client area.
void ShowPaneOverClientArea(WindowOps& window, Pane pane);

// The loaded program's status: 1 retired, 0 active; any other value changes nothing.
void ApplyProgramStatus(WindowOps& window, std::int16_t status);

}  // namespace pregonix::app
