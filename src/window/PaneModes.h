#pragma once

#include <cstdint>

#include "window/Menus.h"
#include "window/WindowOps.h"

namespace pregonix::app {

// Disables (entering) or enables again (leaving) the titles the menu table names for the mode.
void EnterPaneMode(WindowOps& window, PaneMode mode);
void LeavePaneMode(WindowOps& window, PaneMode mode);

// Shows the pane over the whole client area.
void ShowPaneOverClientArea(WindowOps& window, Pane pane);

// The loaded program's status: 1 retired, 0 active; any other value changes nothing.
void ApplyProgramStatus(WindowOps& window, std::int16_t status);

}  // namespace pregonix::app
