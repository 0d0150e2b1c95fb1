#include "store/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <windows.h>

#include <optional>

#include "store/Descriptor.h"
#include "store/WindowsError.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "store/Descriptor.h"
#endif

// The lock file is opened here directly, not through the file helper's fault seam: it holds no
// data, and the tests that fail the helper's steps count only the data files' steps.
namespace pregonix::store {

namespace {

// Often enough that a writer queued behind a short command hardly notices the wait, seldom
// enough that waiting costs nothing.
constexpr std::chrono::milliseconds kPoll{10};

[[noreturn]] void Fail(std::string reason) {
    throw FileError(kLockFileName, std::move(reason));
}

#ifndef _WIN32

[[noreturn]] void Fail(int error) {
    Fail(error == 0 ? "unknown error" : std::strerror(error));
}

// Opens the lock file, creating it when missing. A link is never followed (it could point
// anywhere) and anything but a plain file under the name is refused, as for the data files.
// A file left by another user's crashed writer may be read-only for us: flock needs no write
// access, so it is then opened for reading (network file systems that lock by byte range want
// the write access wherever it is allowed).
Descriptor OpenLockFile(const std::filesystem::path& path) {
    constexpr int kFlags = O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int opened = ::open(path.c_str(), O_RDWR | kFlags, 0666);
    if (opened < 0 && errno == EACCES) opened = ::open(path.c_str(), O_RDONLY | kFlags, 0666);
    Descriptor fd(opened);
    if (fd.get() < 0) {
        if (errno == ELOOP || errno == EISDIR) Fail("is not a regular file");
        Fail(errno);
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) Fail(errno);
    if (!S_ISREG(st.st_mode)) Fail("is not a regular file");
    return fd;
}

// True when the lock was taken, false while another open file holds it.
bool TryLock(const Descriptor& fd) {
    for (;;) {
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        Fail(errno);
    }
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the lock file's name still leads to the file this descriptor has open. A holder
// removes the file just before it lets go, so a waiter may win the lock on a file that no
// longer has a name, while the next writer creates and locks a new one.
bool StillNamed(const Descriptor& fd, const std::filesystem::path& path) {
    struct stat held {};
    if (::fstat(fd.get(), &held) != 0) Fail(errno);
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0) {
        if (errno == ENOENT) return false;
        Fail(errno);
    }
    return SameFile(held, named);
}

#else

[[noreturn]] void Fail(DWORD error) {
    Fail(WindowsErrorText(error));
}

#endif

}  // namespace

FolderBusy::FolderBusy()
    : FileError(kLockFileName,
                "another Pregonix (a window or the command line) is still changing the files in "
                "this folder; nothing was written, try again in a moment") {}

#ifndef _WIN32

FolderLock::FolderLock(const Folder& folder, std::chrono::milliseconds wait)
    : path_(PathOf(folder, kLockFileName)) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Opened afresh on every try: the file locked last time may have been removed since.
        // flock belongs to the open file, so a second lock in this process waits like another
        // process would.
        Descriptor fd = OpenLockFile(path_);
        if (TryLock(fd) && StillNamed(fd, path_)) {
            fd_ = fd.Release();
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) throw FolderBusy();
        std::this_thread::sleep_for(kPoll);
    }
}

FolderLock::~FolderLock() {
    if (fd_ < 0) return;
    // The file is removed so that it does not linger in the user's folder, and removed while
    // still locked: removed after, a writer could lock it in the moment between and then guard
    // a file that has lost its name, beside the new one the next writer makes. A writer that
    // locks the removed file finds its name gone and tries again. Removed only while the name
    // still leads to this file, never another writer's; a file that cannot be removed does no
    // harm, the next writer locks it as it finds it.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && SameFile(held, named)) {
        ::unlink(path_.c_str());
    }
    ::close(fd_);  // lets go of the lock
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)) {}

#else  // Windows

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Handle OnlyAPlainFile(Handle file) {
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) Fail("is not a regular file");
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info)) Fail(::GetLastError());
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
        Fail("is not a regular file");
    }
    return file;
}

// Opens the lock file, creating it when missing. Delete-on-close makes it vanish once its last
// opener, holder or waiter, lets go, so it does not linger in the user's folder; a waiter keeps
// it alive by having it open. A link is opened itself, never followed, and refused. Empty when
// the file is being deleted at this moment (its last opener just closed it): the caller tries
// again.
std::optional<Handle> OpenLockFile(const std::filesystem::path& path) {
    constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    // A read-only lock file, as another user's crashed writer may leave it, is locked as it is
    // and stays: a lock needs no write access, and the user's mark is not undone. Asked first,
    // since an account that may write anyway would otherwise open and delete it.
    const DWORD found = ::GetFileAttributesW(path.c_str());
    if (found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_READONLY) &&
        !(found & FILE_ATTRIBUTE_DIRECTORY)) {
        Handle file(::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  kFlags, nullptr));
        if (!file.valid()) Fail(::GetLastError());
        return OnlyAPlainFile(std::move(file));
    }
    Handle file(::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                              OPEN_ALWAYS, kFlags | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED) Fail(error);
        const DWORD attributes = ::GetFileAttributesW(path.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            // Nothing there, yet it cannot be made: the folder is closed to us.
            if (::GetLastError() == ERROR_FILE_NOT_FOUND) Fail(error);
            return std::nullopt;
        }
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) Fail("is not a regular file");
        // Being deleted by its last opener at this moment, or just marked read-only: either
        // way the next try sees it as it now is.
        return std::nullopt;
    }
    return OnlyAPlainFile(std::move(file));
}

}  // namespace

// A byte-range lock over the whole file belongs to the handle, so a second lock in this process
// waits like another process would; the system drops it when its holder dies.
FolderLock::FolderLock(const Folder& folder, std::chrono::milliseconds wait)
    : path_(PathOf(folder, kLockFileName)) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::optional<Handle> file;
    for (;;) {
        if (!file) file = OpenLockFile(path_);
        if (file) {
            OVERLAPPED whole{};
            if (::LockFileEx(file->get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                             MAXDWORD, MAXDWORD, &whole)) {
                handle_ = file->Release();
                return;
            }
            const DWORD error = ::GetLastError();
            if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) Fail(error);
        }
        if (std::chrono::steady_clock::now() >= deadline) throw FolderBusy();
        std::this_thread::sleep_for(kPoll);
    }
}

FolderLock::~FolderLock() {
    if (handle_ == nullptr) return;
    // Unlocked before closing: the system may release a closed handle's locks only later.
    OVERLAPPED whole{};
    ::UnlockFileEx(handle_, 0, MAXDWORD, MAXDWORD, &whole);
    ::CloseHandle(handle_);
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, nullptr)) {}

#endif

}  // namespace pregonix::store
