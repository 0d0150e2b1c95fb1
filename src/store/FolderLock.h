#pragma once

#include <chrono>
#include <filesystem>

#include "store/FileError.h"
#include "store/FileIo.h"

namespace pregonix::store {

// The file whose lock every writer of a data folder takes: the window and the command line.
inline constexpr const char* kLockFileName = "pregonix.lock";

// Long enough to outlast any one command of another writer, short enough that a stuck one is
// reported rather than waited on for ever.
inline constexpr std::chrono::milliseconds kLockWait{5000};

// Another writer kept the folder locked for the whole wait; nothing was written.
class FolderBusy : public FileError {
  public:
    FolderBusy();
};

// An exclusive advisory lock on the data folder, held from construction to destruction, so
// that two writers never interleave their read, change and write of the same files. Readers do
// not take it.
//
// Not re-entrant: a second FolderLock on the same folder waits for the first even in the same
// process (and then throws FolderBusy), so a command takes it exactly once, around the call
// that writes, and never while it waits for the user.
//
// The operating system drops the lock when its holder dies, so a killed writer never leaves
// the folder locked.
class FolderLock {
  public:
    // Waits up to `wait` for the lock. Throws FolderBusy when the wait runs out, FileError when
    // the lock file cannot be opened or created (a missing or read-only folder).
    explicit FolderLock(const Folder& folder, std::chrono::milliseconds wait = kLockWait);
    ~FolderLock();

    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&&) = delete;

  private:
    std::filesystem::path path_;
#ifdef _WIN32
    void* handle_ = nullptr;  // HANDLE; the header stays free of <windows.h>
#else
    int fd_ = -1;
#endif
};

}  // namespace pregonix::store
