/*
 * Keeps the notes in a single file of the given folder, created when missing, read whole and
 * replaced whole on each save.
 */
#include "app/NotesOperations.h"

#include "store/LineFile.h"

namespace pregonix::app {

void CreateMissingNotes(const store::Folder& folder) {
    store::EnsureFileExists(folder, kNotesFile);
}

std::string ReadNotes(const store::Folder& folder) {
    return store::ReadFileOrNothing(folder, kNotesFile);
}

void SaveNotes(const store::Folder& folder, std::string_view text) {
    store::ReplaceFile(folder, kNotesFile, store::WriteLine(text));
}

}  // namespace pregonix::app
