#pragma once

// What the file helper needs from the system, below FileIo.cpp, which builds the store's whole
// contract (atomic replace, append, the checks on names and kinds of file) on it once.
// FileIoPosix.cpp and FileIoWindows.cpp give it; the build takes the one for its system. Only
// the store's file helper includes this.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/Descriptor.h"
#include "store/FaultSeam.h"
#include "store/FileIo.h"

namespace pregonix::store::platform {

// One open file, closed when it goes out of scope.
#ifdef _WIN32
using File = Handle;
#else
using File = Descriptor;
#endif

// Given by FileIo.cpp to both systems: an errno in words, and the failure naming a file.
std::string Reason(int error);
[[noreturn]] void Fail(std::string_view name, std::string reason);

// Writes go out in pieces of this size, so that an injected fault can stop one part-way.
inline constexpr std::size_t kChunk = 64 * 1024;

// The name as the system spells it on disk. Separators and the dot names are refused before.
std::filesystem::path NativeName(std::string_view name);
// A file name in Windows-1252, or nothing when it cannot be spelled so.
std::optional<std::string> SpelledName(const std::filesystem::path& fileName);

// Reading: an existing regular file (anything else is refused), its length, a move of the
// read position and a read of up to `count` bytes (fewer at the end). Errors name `name`.
File OpenForReading(const std::filesystem::path& path, std::string_view name);
std::uint64_t LengthOf(const File& file, std::string_view name);
void SeekTo(const File& file, std::string_view name, std::uint64_t offset);
std::string ReadUpTo(const File& file, std::string_view name, std::size_t count);
// One read of up to `count` bytes into `into`: how many came, 0 at the end of the file.
std::size_t ReadSome(const File& file, std::string_view name, char* into, std::size_t count);

// Whether the name is itself a link (followed or not).
bool IsLink(const std::filesystem::path& path);
// Creates an empty file where nothing has the name, without following a link; false when
// something was there first.
bool CreateEmpty(const std::filesystem::path& path, std::string_view name);

// Appending: opens the regular file for writing at its end (creating it only where nothing has
// the name), without following a link.
File OpenForAppend(const std::filesystem::path& path, std::string_view name, bool creates);
// Writes all of `bytes` and flushes them to disk; "" or the reason it failed.
std::string WriteAndFlush(File& file, std::string_view bytes, faults::Step step,
                          const std::filesystem::path& path);
// "" or the reason the close failed.
std::string CloseFile(File& file);
// Cuts the file back to `length` bytes after a failed append, as far as the system lets it.
void CutBack(File& file, std::uint64_t length);
// Removes a file the failed append made; nothing more can be done should that fail too.
void RemoveAtOnce(const std::filesystem::path& path);

// Replacing: a new file created only where nothing has its name, not even a link.
enum class Creation { Made, Taken, Failed };
struct Created {
    Creation result;
    File file;
    std::string reason;
};
Created CreateNew(const std::filesystem::path& path);
// Gives a new copy the permissions the user gave `modeOf`, where the system keeps them.
void TakePermissions(const File& file, const std::filesystem::path& modeOf);
// One rename over the target, which is then the old file or the new one, never neither; "" or
// the reason it failed.
std::string MoveOver(const std::filesystem::path& from, const std::filesystem::path& to);
// "" or the reason the file could not be removed.
std::string Remove(const std::filesystem::path& path);
// Refuses, before any copy is written, a target the system would refuse to replace.
void RefuseUnwritable(const std::filesystem::path& target, std::string_view name);
// Makes the renames in the folder durable, where they are not already.
void SyncRenames(const Folder& folder);

}  // namespace pregonix::store::platform
