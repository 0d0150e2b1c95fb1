#include "store/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <utility>

#include "store/Descriptor.h"
#include "store/FaultSeam.h"
#include "store/FileError.h"
#include "text/Cp1252.h"

#ifdef _WIN32
#include "store/FileNames.h"
#include "store/WindowsError.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pregonix::store {

namespace faults {
namespace {
Hook& CurrentHook() {
    static Hook hook;
    return hook;
}
}  // namespace
void SetHook(Hook hook) {
    CurrentHook() = std::move(hook);
}
void ClearHook() {
    CurrentHook() = nullptr;
}
std::optional<Injection> Check(Step step, const std::filesystem::path& file) {
    const Hook& hook = CurrentHook();
    if (!hook) return std::nullopt;
    return hook(step, file);
}
}  // namespace faults

namespace {

std::string Reason(int error) {
    if (error == 0) return "unknown error";
    return std::strerror(error);
}

[[noreturn]] void Fail(std::string_view name, std::string reason) {
    throw FileError(std::string(name), std::move(reason));
}

constexpr std::size_t kChunk = 64 * 1024;

#ifndef _WIN32

[[noreturn]] void Fail(std::string_view name, int error) {
    Fail(name, Reason(error));
}

// Opens without blocking (a named pipe must not hang the program) and insists on a regular file.
Descriptor OpenRegular(const std::filesystem::path& path, std::string_view name, int flags) {
    Descriptor fd(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666));
    if (fd.get() < 0) Fail(name, errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) Fail(name, errno);
    if (!S_ISREG(st.st_mode)) Fail(name, "is not a regular file");
    // Reads and writes should block normally from here on.
    const int fl = ::fcntl(fd.get(), F_GETFL);
    if (fl >= 0) ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

std::uint64_t LengthOf(const Descriptor& fd, std::string_view name) {
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) Fail(name, errno);
    return static_cast<std::uint64_t>(st.st_size);
}

std::string ReadUpTo(const Descriptor& fd, std::string_view name, std::size_t count) {
    std::string out(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd.get(), out.data() + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(name, errno);
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    return out;
}

// Returns 0 or the errno of the failed write.
int WriteAll(int fd, std::string_view bytes, faults::Step step, const std::filesystem::path& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        std::size_t want = std::min(kChunk, bytes.size() - done);
        if (const auto fault = faults::Check(step, path)) {
            const std::size_t part = std::min(fault->bytesBefore, want);
            if (part > 0 && ::write(fd, bytes.data() + done, part) < 0) return errno;
            return fault->error;
        }
        const ssize_t n = ::write(fd, bytes.data() + done, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int Flush(int fd, const std::filesystem::path& path) {
    if (const auto fault = faults::Check(faults::Step::Flush, path)) return fault->error;
    return ::fsync(fd) != 0 ? errno : 0;
}

void SyncFolder(const std::filesystem::path& folder) {
    // Makes the rename itself durable; a failure here cannot tear any file, so it is not fatal.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

#endif

void RejectNonRegular(const std::filesystem::path& path, std::string_view name) {
    std::error_code ec;
    const auto st = std::filesystem::status(path, ec);
    if (st.type() == std::filesystem::file_type::not_found) {
        // Creating through a link to nothing would create the link's target, wherever it is.
        std::error_code linkError;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, linkError))) {
            Fail(name, "is a link to a file that does not exist");
        }
        return;
    }
    if (ec) return;
    if (st.type() != std::filesystem::file_type::regular) Fail(name, "is not a regular file");
}

// What an append or a creation says of a link: writing through it would change whatever file it
// leads to, inside the folder or not.
constexpr const char* kLinkReason =
    "is a link to another file, and Pregonix writes no file through a link";

// A temporary file's name: the stem, cut where the whole would pass the 255 characters a file
// name may have, and a dash with eight hexadecimal digits. The file is created only where no
// file has the name, so it can never be another program's file; another try takes new digits.
constexpr std::size_t kUniqueEndingLength = 9;
constexpr int kNameAttempts = 64;

std::string UniqueName(std::string_view stem) {
    std::random_device random;
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto digits = static_cast<std::uint32_t>(random() ^ ticks ^ (ticks >> 32));
    char ending[kUniqueEndingLength + 1];
    std::snprintf(ending, sizeof ending, "-%08x", static_cast<unsigned>(digits));
    std::string name(stem.substr(0, std::min(stem.size(), 255 - kUniqueEndingLength)));
    return name + ending;
}

// The user knows the file, not its temporary copy: a failure with the copy names both.
[[noreturn]] void FailCopy(std::string_view name, std::string_view role, std::string_view copyName,
                           const std::string& reason) {
    Fail(name, "its " + std::string(role) + " " + std::string(copyName) + " cannot be created (" +
                   reason + ")");
}

}  // namespace

std::filesystem::path PathOf(const Folder& folder, std::string_view name) {
    // The last line of defence: names are checked where they are built, but no name may ever
    // reach outside the folder.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        Fail(name, "is not a valid file name");
    }
#ifdef _WIN32
    // Windows gives some names another meaning (a device, a stream, a name it silently cuts
    // short): refused here as the program's own names are refused everywhere.
    CheckFileName(name);
    std::wstring wide;
    for (const char ch : name)
        wide.push_back(static_cast<wchar_t>(text::Cp1252ToUnicode(static_cast<unsigned char>(ch))));
    return folder / std::filesystem::path(wide);
#else
    return folder / std::filesystem::path(text::Cp1252ToUtf8(name));
#endif
}

bool FileExists(const Folder& folder, std::string_view name) {
    std::error_code ec;
    return std::filesystem::exists(PathOf(folder, name), ec);
}

#ifndef _WIN32

std::uint64_t FileLength(const Folder& folder, std::string_view name) {
    const Descriptor fd = OpenRegular(PathOf(folder, name), name, O_RDONLY);
    return LengthOf(fd, name);
}

std::string ReadFileBytes(const Folder& folder, std::string_view name) {
    const Descriptor fd = OpenRegular(PathOf(folder, name), name, O_RDONLY);
    const std::uint64_t length = LengthOf(fd, name);
    if (length > kMaxReadableBytes) {
        Fail(name, "is too large to read (" + std::to_string(length) + " bytes)");
    }
    return ReadUpTo(fd, name, static_cast<std::size_t>(length));
}

FilePrefix ReadFilePrefix(const Folder& folder, std::string_view name, std::size_t count) {
    const Descriptor fd = OpenRegular(PathOf(folder, name), name, O_RDONLY);
    FilePrefix out;
    out.length = LengthOf(fd, name);
    out.bytes = ReadUpTo(fd, name, count);
    return out;
}

std::string ReadFileTail(const Folder& folder, std::string_view name, std::size_t count) {
    const Descriptor fd = OpenRegular(PathOf(folder, name), name, O_RDONLY);
    const std::uint64_t length = LengthOf(fd, name);
    const std::uint64_t start = length > count ? length - count : 0;
    if (::lseek(fd.get(), static_cast<off_t>(start), SEEK_SET) < 0) Fail(name, errno);
    return ReadUpTo(fd, name, static_cast<std::size_t>(length - start));
}

void EnsureFileExists(const Folder& folder, std::string_view name) {
    const auto path = PathOf(folder, name);
    RejectNonRegular(path, name);
    if (FileExists(folder, name)) return;
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        // Made by someone else in the moment between: it exists, as asked.
        if (errno == EEXIST) return RejectNonRegular(path, name);
        Fail(name, errno);
    }
    if (const int err = fd.Close()) Fail(name, err);
}

void AppendToFile(const Folder& folder, std::string_view name, std::string_view bytes) {
    const auto path = PathOf(folder, name);
    RejectNonRegular(path, name);
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) Fail(name, kLinkReason);
    // Not through a link that took the name since: O_NOFOLLOW refuses it.
    const bool creates = !FileExists(folder, name);
    Descriptor fd = [&] {
        try {
            return OpenRegular(path, name,
                               O_WRONLY | O_APPEND | O_NOFOLLOW | (creates ? O_CREAT | O_EXCL : 0));
        } catch (const FileError&) {
            if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) Fail(name, kLinkReason);
            throw;
        }
    }();
    const auto before = static_cast<off_t>(LengthOf(fd, name));
    int err = WriteAll(fd.get(), bytes, faults::Step::Append, path);
    if (err == 0) err = Flush(fd.get(), path);
    if (err != 0) {
        // Never leave part of the new text behind, nor a file the append made.
        if (creates) {
            fd.Close();
            ::unlink(path.c_str());
            Fail(name, err);
        }
        if (::ftruncate(fd.get(), before) == 0) ::fsync(fd.get());
        fd.Close();
        Fail(name, err);
    }
    if (const int closeErr = fd.Close()) Fail(name, closeErr);
}

namespace {

using NewFileHandle = Descriptor;

enum class Creation { Made, Taken, Failed };

struct Created {
    Creation result;
    NewFileHandle file;
    std::string reason;
};

// Creates the file only where nothing has its name, not even a link or a link to nothing.
Created CreateNew(const std::filesystem::path& path) {
    Descriptor file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.get() >= 0) return {Creation::Made, std::move(file), {}};
    const int error = errno;
    return {error == EEXIST ? Creation::Taken : Creation::Failed, std::move(file), Reason(error)};
}

// Writes and flushes the new file and closes it; "" or the reason it failed. The file takes the
// permissions the user gave `modeOf`, when that exists.
std::string WriteNew(NewFileHandle& file, std::string_view bytes, const std::filesystem::path& path,
                     const std::filesystem::path& modeOf) {
    struct stat old {};
    if (::stat(modeOf.c_str(), &old) == 0) ::fchmod(file.get(), old.st_mode & 07777);
    if (const int err = WriteAll(file.get(), bytes, faults::Step::Write, path)) return Reason(err);
    if (const int err = Flush(file.get(), path)) return Reason(err);
    if (const int err = file.Close()) return Reason(err);
    return {};
}

// One rename over the target, which is then the old file or the new one, never neither; "" or
// the reason it failed.
std::string MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::string() : Reason(errno);
}

// "" or the reason the file could not be removed.
std::string Remove(const std::filesystem::path& path) {
    return ::unlink(path.c_str()) == 0 ? std::string() : Reason(errno);
}

void RefuseUnwritable(const std::filesystem::path&, std::string_view) {
    // The folder's permissions decide a rename on POSIX, and the rename reports them.
}

void SyncRenames(const Folder& folder) {
    SyncFolder(folder);
}

}  // namespace

#else  // Windows: the same contract on the Win32 file API.

namespace {

[[noreturn]] void FailWindows(std::string_view name, DWORD error) {
    Fail(name, WindowsErrorText(error));
}

bool IsReadOnly(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool IsFolder(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Another program's brief hold on a file (a virus scanner or indexer opening what was just
// written) is waited out the way Windows' own tools do, with a few short retries, before the
// user is told. Access is denied for good, not for a moment, to a read-only file or a folder.
// Returns the last error, 0 once `attempt` succeeds.
template <typename Attempt>
DWORD RetryWhileShared(const std::filesystem::path& path, Attempt attempt) {
    static constexpr DWORD kPausesMs[] = {1, 10, 50, 100, 250, 500};
    DWORD error = attempt();
    for (const DWORD pause : kPausesMs) {
        if (error == 0 || !IsPassingSharingError(error)) break;
        if (error == ERROR_ACCESS_DENIED && (IsReadOnly(path) || IsFolder(path))) break;
        ::Sleep(pause);
        error = attempt();
    }
    return error;
}

// Opens a file that others may go on reading and writing (the program never locks its data
// files against the user's other tools) and insists on a file on disk: a device name, a pipe
// or a folder is refused. `extraFlags` may add FILE_FLAG_OPEN_REPARSE_POINT, so that a link
// is opened itself and not followed.
Handle OpenRegular(const std::filesystem::path& path, std::string_view name, DWORD access,
                   DWORD disposition, DWORD extraFlags = 0) {
    Handle file(INVALID_HANDLE_VALUE);
    const DWORD error = RetryWhileShared(path, [&]() -> DWORD {
        file = Handle(::CreateFileW(path.c_str(), access,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    disposition, FILE_ATTRIBUTE_NORMAL | extraFlags, nullptr));
        return file.valid() ? 0 : ::GetLastError();
    });
    if (error != 0) {
        if (error == ERROR_ACCESS_DENIED && IsFolder(path)) Fail(name, "is not a regular file");
        if (error == ERROR_ACCESS_DENIED && IsReadOnly(path) && (access & GENERIC_WRITE)) {
            Fail(name, "is read-only");
        }
        FailWindows(name, error);
    }
    if (::GetFileType(file.get()) != FILE_TYPE_DISK) Fail(name, "is not a regular file");
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file.get(), &info)) FailWindows(name, ::GetLastError());
    if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
        Fail(name, "is not a regular file");
    }
    return file;
}

std::uint64_t LengthOf(const Handle& file, std::string_view name) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) FailWindows(name, ::GetLastError());
    return static_cast<std::uint64_t>(size.QuadPart);
}

void SeekTo(const Handle& file, std::string_view name, std::uint64_t offset) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN)) {
        FailWindows(name, ::GetLastError());
    }
}

std::string ReadUpTo(const Handle& file, std::string_view name, std::size_t count) {
    std::string out(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        const auto want = static_cast<DWORD>(std::min<std::size_t>(count - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(file.get(), out.data() + done, want, &got, nullptr)) {
            FailWindows(name, ::GetLastError());
        }
        if (got == 0) break;
        done += got;
    }
    out.resize(done);
    return out;
}

// Injected faults carry an errno, real ones a Windows code; both end as a reason text.
struct WriteFault {
    int injected = 0;
    DWORD system = 0;
    explicit operator bool() const { return injected != 0 || system != 0; }
    std::string Reason() const {
        return injected != 0 ? pregonix::store::Reason(injected) : WindowsErrorText(system);
    }
};

WriteFault WriteChunk(const Handle& file, const char* data, std::size_t size) {
    DWORD written = 0;
    if (!::WriteFile(file.get(), data, static_cast<DWORD>(size), &written, nullptr)) {
        return {0, ::GetLastError()};
    }
    // A short write without an error is a full disk on Windows.
    if (written != size) return {0, ERROR_DISK_FULL};
    return {};
}

WriteFault WriteAll(const Handle& file, std::string_view bytes, faults::Step step,
                    const std::filesystem::path& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t want = std::min(kChunk, bytes.size() - done);
        if (const auto fault = faults::Check(step, path)) {
            const std::size_t part = std::min(fault->bytesBefore, want);
            if (part > 0) {
                if (const WriteFault failed = WriteChunk(file, bytes.data() + done, part)) {
                    return failed;
                }
            }
            return {fault->error, 0};
        }
        if (const WriteFault failed = WriteChunk(file, bytes.data() + done, want)) return failed;
        done += want;
    }
    return {};
}

// Moves the written temporary file over the target with write-through, so the new name is on
// disk when the call returns: one rename, so the target is the old file or the new one, never
// neither. What the user set on the old file (hidden, archive) is given to the new one first, as
// a save should keep it. (ReplaceFileW would keep more, the access rules and creation time too,
// but it is not one rename, and where it fails half-way it leaves files of its own behind.)
// 0, or the system's error.
DWORD PutInPlace(const std::filesystem::path& temp, const std::filesystem::path& target) {
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD old = ::GetFileAttributesW(target.c_str());
    if (old != INVALID_FILE_ATTRIBUTES && (old & kKept)) {
        ::SetFileAttributesW(temp.c_str(), old & kKept);
    }
    if (::MoveFileExW(temp.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    return ::GetLastError();
}

WriteFault Flush(const Handle& file, const std::filesystem::path& path) {
    if (const auto fault = faults::Check(faults::Step::Flush, path)) return {fault->error, 0};
    if (!::FlushFileBuffers(file.get())) return {0, ::GetLastError()};
    return {};
}

}  // namespace

std::uint64_t FileLength(const Folder& folder, std::string_view name) {
    const Handle file = OpenRegular(PathOf(folder, name), name, GENERIC_READ, OPEN_EXISTING);
    return LengthOf(file, name);
}

std::string ReadFileBytes(const Folder& folder, std::string_view name) {
    const Handle file = OpenRegular(PathOf(folder, name), name, GENERIC_READ, OPEN_EXISTING);
    const std::uint64_t length = LengthOf(file, name);
    if (length > kMaxReadableBytes) {
        Fail(name, "is too large to read (" + std::to_string(length) + " bytes)");
    }
    return ReadUpTo(file, name, static_cast<std::size_t>(length));
}

FilePrefix ReadFilePrefix(const Folder& folder, std::string_view name, std::size_t count) {
    const Handle file = OpenRegular(PathOf(folder, name), name, GENERIC_READ, OPEN_EXISTING);
    FilePrefix out;
    out.length = LengthOf(file, name);
    out.bytes = ReadUpTo(file, name, count);
    return out;
}

std::string ReadFileTail(const Folder& folder, std::string_view name, std::size_t count) {
    const Handle file = OpenRegular(PathOf(folder, name), name, GENERIC_READ, OPEN_EXISTING);
    const std::uint64_t length = LengthOf(file, name);
    const std::uint64_t start = length > count ? length - count : 0;
    SeekTo(file, name, start);
    return ReadUpTo(file, name, static_cast<std::size_t>(length - start));
}

bool IsLink(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

void EnsureFileExists(const Folder& folder, std::string_view name) {
    const auto path = PathOf(folder, name);
    RejectNonRegular(path, name);
    if (FileExists(folder, name)) return;
    Handle file(::CreateFileW(
        path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        // Made by someone else in the moment between: it exists, as asked.
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            return RejectNonRegular(path, name);
        }
        FailWindows(name, error);
    }
    if (const DWORD error = file.Close()) FailWindows(name, error);
}

void AppendToFile(const Folder& folder, std::string_view name, std::string_view bytes) {
    const auto path = PathOf(folder, name);
    RejectNonRegular(path, name);
    if (IsLink(path)) Fail(name, kLinkReason);
    if (IsReadOnly(path)) Fail(name, "is read-only");
    // A link that took the name since is opened itself, not followed, and refused.
    const bool creates = !FileExists(folder, name);
    Handle file = [&] {
        try {
            return OpenRegular(path, name, GENERIC_WRITE, creates ? CREATE_NEW : OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT);
        } catch (const FileError&) {
            if (IsLink(path)) Fail(name, kLinkReason);
            throw;
        }
    }();
    const std::uint64_t before = LengthOf(file, name);
    SeekTo(file, name, before);
    WriteFault fault = WriteAll(file, bytes, faults::Step::Append, path);
    if (!fault) fault = Flush(file, path);
    if (fault) {
        // Never leave part of the new text behind, nor a file the append made.
        if (creates) {
            file.Close();
            ::DeleteFileW(path.c_str());
            Fail(name, fault.Reason());
        }
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(before);
        if (::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.get())) {
            ::FlushFileBuffers(file.get());
        }
        file.Close();
        Fail(name, fault.Reason());
    }
    if (const DWORD error = file.Close()) FailWindows(name, error);
}

namespace {

using NewFileHandle = Handle;

enum class Creation { Made, Taken, Failed };

struct Created {
    Creation result;
    NewFileHandle file;
    std::string reason;
};

// Creates the file only where nothing has its name; a link is never followed.
Created CreateNew(const std::filesystem::path& path) {
    Handle file(::CreateFileW(
        path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file.valid()) return {Creation::Made, std::move(file), {}};
    const DWORD error = ::GetLastError();
    const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                       // a folder under the name is reported as access denied
                       (error == ERROR_ACCESS_DENIED &&
                        ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES);
    return {taken ? Creation::Taken : Creation::Failed, std::move(file), WindowsErrorText(error)};
}

// Writes and flushes the new file and closes it; "" or the reason it failed.
std::string WriteNew(NewFileHandle& file, std::string_view bytes, const std::filesystem::path& path,
                     const std::filesystem::path&) {
    if (const WriteFault fault = WriteAll(file, bytes, faults::Step::Write, path)) {
        return fault.Reason();
    }
    if (const WriteFault fault = Flush(file, path)) return fault.Reason();
    if (const DWORD error = file.Close()) return WindowsErrorText(error);
    return {};
}

// One rename over the target, waiting out another program's brief hold; "" or the reason.
std::string MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    const DWORD error = RetryWhileShared(to, [&]() { return PutInPlace(from, to); });
    if (error == 0) return {};
    if (error == ERROR_ACCESS_DENIED && IsReadOnly(to)) return "is read-only";
    // A file another program holds open without sharing its deletion cannot be replaced on
    // Windows; the system reports that as access denied or as a file it cannot remove.
    if (IsPassingSharingError(error)) return WindowsErrorText(ERROR_SHARING_VIOLATION);
    return WindowsErrorText(error);
}

// "" or the reason the file could not be removed.
std::string Remove(const std::filesystem::path& path) {
    const DWORD error = RetryWhileShared(
        path, [&]() -> DWORD { return ::DeleteFileW(path.c_str()) ? 0 : ::GetLastError(); });
    return error == 0 ? std::string() : WindowsErrorText(error);
}

// Windows refuses to replace a read-only file: said at once, before any copy is written.
void RefuseUnwritable(const std::filesystem::path& target, std::string_view name) {
    if (IsReadOnly(target)) Fail(name, "is read-only");
}

// MoveFileExW's write-through has made each rename durable already.
void SyncRenames(const Folder&) {}

}  // namespace

#endif

namespace {

// A file written beside its target under a name of its own. It is removed again when this goes
// out of scope, unless Keep says it has taken its target's name or must stay.
class NewCopy {
  public:
    // Creates the copy under `stem` and a unique ending, writes `bytes` and flushes them; the
    // copy takes `modeOf`'s permissions. Errors name `name`, the file the user knows, and for
    // a copy that cannot be created the copy as well, as its `role`.
    static NewCopy Write(const Folder& folder, std::string_view stem, std::string_view name,
                         std::string_view role, std::string_view bytes,
                         const std::filesystem::path& modeOf) {
        NewCopy copy;
        std::optional<NewFileHandle> file;
        for (int attempt = 0;; ++attempt) {
            copy.name_ = UniqueName(stem);
            copy.path_ = PathOf(folder, copy.name_);
            if (attempt == 0) {
                if (const auto fault = faults::Check(faults::Step::CreateTemp, copy.path_)) {
                    const std::string copyName = copy.name_;
                    copy.path_.clear();
                    FailCopy(name, role, copyName, Reason(fault->error));
                }
            }
            Created created = CreateNew(copy.path_);
            if (created.result == Creation::Made) {
                file.emplace(std::move(created.file));
                break;
            }
            const std::string copyName = copy.name_;
            copy.path_.clear();
            if (created.result == Creation::Failed) FailCopy(name, role, copyName, created.reason);
            if (attempt + 1 == kNameAttempts) {
                FailCopy(name, role, copyName, "every name tried is taken");
            }
        }
        if (std::string reason = WriteNew(*file, bytes, copy.path_, modeOf); !reason.empty()) {
            Fail(name, std::move(reason));
        }
        return copy;
    }
    NewCopy(NewCopy&& other) noexcept
        : name_(std::move(other.name_)), path_(std::exchange(other.path_, {})) {}
    NewCopy& operator=(NewCopy&&) = delete;
    NewCopy(const NewCopy&) = delete;
    NewCopy& operator=(const NewCopy&) = delete;
    ~NewCopy() {
        if (!path_.empty()) Remove(path_);
    }

    const std::string& name() const { return name_; }
    const std::filesystem::path& path() const { return path_; }
    void Keep() { path_.clear(); }

  private:
    NewCopy() = default;
    std::string name_;
    std::filesystem::path path_;
};

struct Change {
    std::string_view name;
    std::string_view bytes;
    std::string_view tempStem;
};

void ReplaceAll(const Folder& folder, const std::vector<Change>& changes) {
    struct Target {
        std::filesystem::path path;
        bool existed;
    };
    std::vector<Target> targets;
    targets.reserve(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const std::string_view name = changes[i].name;
        for (std::size_t j = 0; j < i; ++j) {
            if (changes[j].name == name) Fail(name, "is named twice in one change");
        }
        std::filesystem::path path = PathOf(folder, name);
        RejectNonRegular(path, name);
        RefuseUnwritable(path, name);
        std::error_code ec;
        const bool existed = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
        targets.push_back({std::move(path), existed});
    }

    // Everything that can run out of space or meet a bad disk happens before the first file
    // changes: the new files, and copies of the old ones that a failed rename would put back.
    // The last file needs none: no rename follows it. (A link among them comes back as a plain
    // file holding what the link led to.)
    std::vector<NewCopy> fresh;
    fresh.reserve(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        fresh.push_back(NewCopy::Write(folder, changes[i].tempStem, changes[i].name,
                                       "temporary copy", changes[i].bytes, targets[i].path));
    }
    std::vector<std::optional<NewCopy>> old(changes.size());
    for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
        if (!targets[i].existed) continue;
        old[i].emplace(NewCopy::Write(folder, std::string(changes[i].name) + ".old",
                                      changes[i].name, "copy of the old file",
                                      ReadFileBytes(folder, changes[i].name), targets[i].path));
    }

    for (std::size_t i = 0; i < changes.size(); ++i) {
        std::string reason;
        if (const auto fault = faults::Check(faults::Step::Rename, targets[i].path)) {
            reason = Reason(fault->error);
        } else {
            reason = MoveOver(fresh[i].path(), targets[i].path);
        }
        if (reason.empty()) {
            fresh[i].Keep();
            continue;
        }
        // Put back what was renamed before, last first.
        for (std::size_t j = i; j-- > 0;) {
            std::string undone;
            if (const auto fault = faults::Check(faults::Step::Restore, targets[j].path)) {
                undone = Reason(fault->error);
            } else {
                undone = targets[j].existed ? MoveOver(old[j]->path(), targets[j].path)
                                            : Remove(targets[j].path);
            }
            if (targets[j].existed) old[j]->Keep();
            if (undone.empty()) continue;
            reason += "; " + std::string(changes[j].name) +
                      (targets[j].existed
                           ? " stays changed, and its old bytes are kept in " + old[j]->name()
                           : " stays, as it could not be removed again") +
                      " (" + undone + ")";
        }
        Fail(changes[i].name, std::move(reason));
    }
    SyncRenames(folder);
}

}  // namespace

std::string ReadFileOrNothing(const Folder& folder, std::string_view name) {
    RejectNonRegular(PathOf(folder, name), name);
    if (!FileExists(folder, name)) return {};
    return ReadFileBytes(folder, name);
}

void ReplaceFiles(const Folder& folder, const std::vector<FileReplacement>& files) {
    std::vector<std::string> stems;
    for (const FileReplacement& file : files) {
        stems.push_back(file.tempStem.empty() ? file.name + ".tmp" : file.tempStem);
    }
    std::vector<Change> changes;
    for (std::size_t i = 0; i < files.size(); ++i) {
        changes.push_back({files[i].name, files[i].bytes, stems[i]});
    }
    ReplaceAll(folder, changes);
}

void ReplaceFile(const Folder& folder, std::string_view name, std::string_view bytes,
                 std::string_view tempStem) {
    ReplaceAll(folder, {{name, bytes, tempStem}});
}

namespace {

// The folder and the Windows-1252 name of a path the user gave.
std::pair<Folder, std::string> FolderAndName(const std::filesystem::path& path) {
    const Folder folder = path.has_parent_path() ? path.parent_path() : Folder(".");
#ifdef _WIN32
    std::string name;
    for (const wchar_t wc : path.filename().wstring()) {
        const auto byte = text::UnicodeToCp1252(static_cast<char32_t>(wc));
        if (!byte) Fail(path.string(), "its name cannot be spelled in Windows-1252");
        name.push_back(static_cast<char>(*byte));
    }
#else
    const auto spelled = text::Utf8ToCp1252(path.filename().native());
    if (!spelled) Fail(path.string(), "its name cannot be spelled in Windows-1252");
    std::string name = *spelled;
#endif
    return {folder, std::move(name)};
}

}  // namespace

std::uint64_t OutsideFileLength(const std::filesystem::path& path) {
    const auto [folder, name] = FolderAndName(path);
    return FileLength(folder, name);
}

std::string ReadOutsideFile(const std::filesystem::path& path, std::uint64_t limit) {
    const auto [folder, name] = FolderAndName(path);
    const std::uint64_t length = FileLength(folder, name);
    std::string bytes = length > limit ? std::string() : ReadFileBytes(folder, name);
    // It may have grown since its length was taken.
    const std::uint64_t size = std::max<std::uint64_t>(length, bytes.size());
    if (size > limit) {
        Fail(name, "is too large (" + std::to_string(size) + " bytes; at most " +
                       std::to_string(limit) + ")");
    }
    return bytes;
}

void ReplaceOutsideFile(const std::filesystem::path& path, std::string_view bytes) {
    const auto [folder, name] = FolderAndName(path);
    ReplaceFile(folder, name, bytes);
}

}  // namespace pregonix::store
