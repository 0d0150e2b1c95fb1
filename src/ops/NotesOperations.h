#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/FileIo.h"

// The notes file without a window; errors are store::FileError, naming the file and why.
namespace pregonix::app {

inline constexpr std::string_view kNotesFile = "notes.txt";
// The most notes.txt may hold: what the notes reader reads, so that saved notes open again.
inline constexpr std::uint64_t kMaxNotesBytes = store::kMaxReadableBytes;

// Makes notes.txt, empty, when it is missing, as the window does when it opens the notes.
void CreateMissingNotes(const store::Folder& folder);
// The whole of notes.txt; "" when it is missing, which is not created.
std::string ReadNotes(const store::Folder& folder);
// Replaces notes.txt with the text and one CR LF after it; refused when that would be more
// than kMaxNotesBytes.
void SaveNotes(const store::Folder& folder, std::string_view text);

}  // namespace pregonix::app
