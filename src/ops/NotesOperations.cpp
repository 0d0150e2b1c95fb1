/*
 * Creates, reads and replaces the one notes file in a folder, holding saves to the size that can
 * be read back.
 */
#include "ops/NotesOperations.h"

#include "store/FileError.h"
#include "store/LineFile.h"

namespace pregonix::app {

void CreateMissingNotes(const store::Folder& folder) {
    store::EnsureFileExists(folder, kNotesFile);
}

std::string ReadNotes(const store::Folder& folder) {
    return store::ReadFileOrNothing(folder, kNotesFile);
}

void SaveNotes(const store::Folder& folder, std::string_view text) {
    const std::string bytes = store::WriteLine(text);
    // Measured with the line end already added, and before the file is replaced, so a refused save
    // leaves the old notes untouched.
    if (bytes.size() > kMaxNotesBytes) {
        throw store::FileError(std::string(kNotesFile),
                               "would hold " + std::to_string(bytes.size()) +
                                   " bytes, more than the notes can be read back with (" +
                                   std::to_string(kMaxNotesBytes) + ")");
    }
    store::ReplaceFile(folder, kNotesFile, bytes);
}

}  // namespace pregonix::app
