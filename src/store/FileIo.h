#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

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

// At most `count` bytes from the start of the file, and the file's full length.
struct FilePrefix {
    std::string bytes;
    std::uint64_t length = 0;
};
FilePrefix ReadFilePrefix(const Folder& folder, std::string_view name, std::size_t count);

// At most the last `count` bytes of the file.
std::string ReadFileTail(const Folder& folder, std::string_view name, std::size_t count);

// Opens for appending and closes again: creates an empty file when missing, changes nothing
// otherwise.
void EnsureFileExists(const Folder& folder, std::string_view name);

// Atomic replace: writes `bytes` to `tempName` in the same folder, flushes it to disk and renames
// it over `name`. A failure at any step leaves `name` as it was and removes the temporary file.
void ReplaceFile(const Folder& folder, std::string_view name, std::string_view bytes,
                 std::string_view tempName);
inline void ReplaceFile(const Folder& folder, std::string_view name, std::string_view bytes) {
    ReplaceFile(folder, name, bytes, std::string(name) + ".tmp");
}

// One append of `bytes` at the end of the file (created when missing). A failure cuts the file
// back to its old length, so it never keeps half of what was appended.
void AppendToFile(const Folder& folder, std::string_view name, std::string_view bytes);

// A file the user names outside the data folder (a PAD file, a release file), by its path. Its
// name must be one Windows-1252 can spell, so that messages can name it; errors name it.
std::uint64_t OutsideFileLength(const std::filesystem::path& path);
// The whole file, refused when it is longer than `limit`.
std::string ReadOutsideFile(const std::filesystem::path& path, std::uint64_t limit);
// Atomic replace, as ReplaceFile.
void ReplaceOutsideFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace pregonix::store
