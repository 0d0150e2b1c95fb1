#include "ops/AnnouncementOperations.h"
#include "window/PaneModes.h"
#include "window/WindowController.h"

namespace pregonix::app {

// The frame every layout shares: refuse without a program, lock the other menus, cover the
// client area and put in fresh text, composed from the fields as they stand, unsaved edits
// included.
void WindowController::Compose(AnnouncementLayout layout) {
    if (RefuseWithoutProgram()) return;
    EnterPaneMode(window_, PaneMode::Announcement);
    ShowPaneOverClientArea(window_, Pane::Text1);
    window_.SetFieldText(Field::Text1, ComposeAnnouncement(layout, RecordFieldTexts()));
    // The pane no longer holds the notes, so "Close/Save notes" must not write it out.
    notesOpen_ = false;
}

// Tests nothing: the text stays in the hidden pane, and the titles come back whatever the
// program's status (the record items keep the state the status gave them).
void WindowController::CloseAnnouncement() {
    window_.SetPaneVisible(Pane::Text1, false);
    LeavePaneMode(window_, PaneMode::Announcement);
}

}  // namespace pregonix::app
