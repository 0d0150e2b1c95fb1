#pragma once

#include "store/FileIo.h"

namespace pregonix::store {

// What a path names, following symbolic links: a link to a folder is a folder, a link to a
// file or a dangling link is not.
enum class FolderKind { Missing, NotAFolder, Folder };
FolderKind KindOf(const Folder& folder);

// Makes a file in the folder and removes it again, so the answer is the system's own (access
// rights, read-only mounts, quotas), not a guess from the permission bits. Throws FileError
// naming the folder when the file cannot be made.
void CheckWritableFolder(const Folder& folder);

// Creates the folder and any missing parents; an existing folder is left as it is. Throws
// FileError naming the folder.
void CreateFolder(const Folder& folder);

}  // namespace pregonix::store
