#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pregonix::store {

using Folder = std::filesystem::path;

// Every data file lives in one folder and is named by Windows-1252 text; on disk the name is
// stored in the system's own encoding (UTF-8 on Linux and macOS, UTF-16 on Windows).
std::filesystem::path PathOf(const Folder& folder, std::string_view name);

// Files bigger than this are refused rather than read whole (a sparse 5 GB file must not hang
// the program or eat the memory).
inline constexpr std::uint64_t kMaxReadableBytes = 256ull * 1024 * 1024;

bool FileExists(const Folder& folder, std::string_view name);

// Length in bytes; the file must exist and be a regular file.
std::uint64_t FileLength(const Folder& folder, std::string_view name);

// The whole file (refused above kMaxReadableBytes).
std::string ReadFileBytes(const Folder& folder, std::string_view name);

// The whole file as ReadFileBytes reads it, or "" when there is none; creates nothing. What is
// not a regular file under the name (a directory, a named pipe, a link to nothing) is refused.
std::string ReadFileOrNothing(const Folder& folder, std::string_view name);

// At most `count` bytes from the start of the file, and the file's full length.
struct FilePrefix {
    std::string bytes;
    std::uint64_t length = 0;
};
FilePrefix ReadFilePrefix(const Folder& folder, std::string_view name, std::size_t count);

// At most the last `count` bytes of the file.
std::string ReadFileTail(const Folder& folder, std::string_view name, std::size_t count);

// Creates an empty file when missing. An existing file, or a link to one, is left as it is and
// not even opened for writing (a read-only file is fine); anything else under the name (a
// directory, a named pipe, a link to nothing) is refused.
void EnsureFileExists(const Folder& folder, std::string_view name);

// One file of a change that replaces several files together.
struct FileReplacement {
    std::string name;
    std::string bytes;
    // How its temporary copy's name begins (name + ".tmp" when empty); a unique ending follows.
    std::string tempStem = {};
};

// All or nothing: every file's new bytes go to a temporary copy beside it first, created under a
// name no other file has and flushed to disk, and only then are the copies renamed into place,
// in the order given. A failure at any step leaves the folder as it was: no temporary copy stays,
// and when a rename fails the files renamed before it are put back (from copies of their old
// bytes made before the first rename) and those that did not exist are removed again. Throws
// FileError naming the file that failed; should putting one back fail too, the message says
// which file stays changed and where its old bytes are kept.
void ReplaceFiles(const Folder& folder, const std::vector<FileReplacement>& files);

// The same for files in folders below `root`: each name is a path from it, Windows-1252 names
// with "/" between them ("manifests/w/Widget.yaml"). `root` and the folders on the way are made
// where missing; a link or a file where a folder should be is refused, and a failure also
// removes again the folders the change made. Messages name the files by their paths.
void ReplaceFilesBelow(const Folder& root, const std::vector<FileReplacement>& files);
// The paths of `paths` (as ReplaceFilesBelow takes them) where something exists below `root`.
std::vector<std::string> ExistingBelow(const Folder& root, const std::vector<std::string>& paths);

// The same for one file, the atomic replace: the file is the old one or the new one, never
// neither. `tempStem` begins the temporary copy's name.
void ReplaceFile(const Folder& folder, std::string_view name, std::string_view bytes,
                 std::string_view tempStem);
inline void ReplaceFile(const Folder& folder, std::string_view name, std::string_view bytes) {
    ReplaceFile(folder, name, bytes, std::string(name) + ".tmp");
}

// One append of `bytes` at the end of the file (created when missing). A failure cuts the file
// back to its old length, so it never keeps half of what was appended. A link is refused: an
// append would write into whatever file it leads to, inside the folder or not.
void AppendToFile(const Folder& folder, std::string_view name, std::string_view bytes);

// A file the user names outside the data folder (a PAD file, a release file), by its path. Its
// name must be one Windows-1252 can spell, so that messages can name it; errors name it.
std::uint64_t OutsideFileLength(const std::filesystem::path& path);
// The whole file, refused when it is longer than `limit`.
std::string ReadOutsideFile(const std::filesystem::path& path, std::uint64_t limit);
// The whole file from start to end, however large, handed to `take` in pieces of at most
// `block` bytes as they are read; nothing of it is kept.
void ReadOutsideFileInBlocks(const std::filesystem::path& path, std::size_t block,
                             const std::function<void(std::string_view)>& take);
// Atomic replace, as ReplaceFile.
void ReplaceOutsideFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace pregonix::store
