#include "ops/NotesOperations.h"
#include "window/PaneModes.h"
#include "window/WindowController.h"

namespace pregonix::app {

void WindowController::OpenNotes() {
    // Chosen again while the notes are open (another pane may have been closed over them and
    // taken the pane and the menus along): the notes mode and the pane come back, but the file
    // is not read afresh, which would throw away what was typed since.
    if (notesOpen_) {
        EnterPaneMode(window_, PaneMode::Notes);
        ShowPaneOverClientArea(window_, Pane::Text1);
        return;
    }
    // The file is read before the mode is entered: if it cannot be read, the pane must not
    // pose as the notes, or the next save would write whatever it holds over them.
    std::string notes;
    if (!Guarded("open the notes in notes.txt", [&] {
            CreateMissingNotes(folder_);
            notes = ReadNotes(folder_);
        })) {
        return;
    }
    EnterPaneMode(window_, PaneMode::Notes);
    ShowPaneOverClientArea(window_, Pane::Text1);
    window_.SetFieldText(Field::Text1, notes);
    notesOpen_ = true;
}

void WindowController::SaveNotes() {
    // Outside the notes mode the pane holds something else (an announcement, a record, the
    // notes as saved): writing it would overwrite the notes.
    if (!notesOpen_) return;
    const bool saved = Guarded("save the notes in notes.txt", [&] {
        const store::FolderLock lock = LockFolder();
        app::SaveNotes(folder_, window_.FieldText(Field::Text1));
    });
    // A failed save keeps the notes mode and the typed text, so the user can try again.
    if (!saved) return;
    window_.SetPaneVisible(Pane::Text1, false);
    LeavePaneMode(window_, PaneMode::Notes);
    notesOpen_ = false;
}

}  // namespace pregonix::app
