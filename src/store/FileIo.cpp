#include "store/FileIo.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "store/Cp1252.h"
#include "store/Descriptor.h"
#include "store/FaultSeam.h"
#include "store/FileError.h"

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

[[noreturn]] void Fail(std::string_view name, int error) {
    throw FileError(std::string(name), Reason(error));
}

[[noreturn]] void Fail(std::string_view name, std::string reason) {
    throw FileError(std::string(name), std::move(reason));
}

constexpr std::size_t kChunk = 64 * 1024;

#ifndef _WIN32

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

// The temporary file may be replaced when it is a plain file left by an earlier run; anything
// else under its name (a directory, a named pipe, a link) is neither opened nor removed.
void RejectNonRegularTemp(const std::filesystem::path& path, std::string_view name) {
    std::error_code ec;
    const auto st = std::filesystem::symlink_status(path, ec);
    if (ec || st.type() == std::filesystem::file_type::not_found) return;
    if (st.type() != std::filesystem::file_type::regular) Fail(name, "is not a regular file");
}

// The user knows the file, not its temporary copy: a failure with the copy names both.
[[noreturn]] void FailTemp(std::string_view name, std::string_view tempName,
                           const std::string& reason) {
    Fail(name,
         "its temporary copy " + std::string(tempName) + " cannot be created (" + reason + ")");
}

// What a replace checks before it writes anything: the target must be a plain file (or none),
// the temporary name free for a plain file, and the fault seam's creation step must pass.
void CheckReplaceable(const std::filesystem::path& target, const std::filesystem::path& temp,
                      std::string_view name, std::string_view tempName) {
    RejectNonRegular(target, name);
    try {
        RejectNonRegularTemp(temp, tempName);
    } catch (const FileError& error) {
        FailTemp(name, tempName, error.reason());
    }
    if (const auto fault = faults::Check(faults::Step::CreateTemp, temp)) {
        FailTemp(name, tempName, Reason(fault->error));
    }
}

// Opens the temporary copy with the platform's `open`, naming both files when that fails.
template <typename Open>
auto OpenTemp(std::string_view name, std::string_view tempName, Open open) {
    try {
        return open();
    } catch (const FileError& error) {
        FailTemp(name, tempName, error.reason());
    }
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
        wide.push_back(static_cast<wchar_t>(Cp1252ToUnicode(static_cast<unsigned char>(ch))));
    return folder / std::filesystem::path(wide);
#else
    return folder / std::filesystem::path(Cp1252ToUtf8(name));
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
    Descriptor fd = OpenRegular(path, name, O_WRONLY | O_CREAT | O_APPEND);
    if (const int err = fd.Close()) Fail(name, err);
}

void ReplaceFile(const Folder& folder, std::string_view name, std::string_view bytes,
                 std::string_view tempName) {
    const auto target = PathOf(folder, name);
    const auto temp = PathOf(folder, tempName);
    CheckReplaceable(target, temp, name, tempName);
    // A temporary file left by an earlier, interrupted run is discarded. Opened without blocking
    // and checked again, in case something else took the name in between.
    Descriptor fd = OpenTemp(name, tempName, [&] {
        return OpenRegular(temp, tempName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
    });

    const auto discard = [&](int error) {
        fd.Close();
        ::unlink(temp.c_str());
        Fail(name, error);
    };
    // The new file keeps the permissions the user gave the old one.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) ::fchmod(fd.get(), old.st_mode & 07777);
    if (const int err = WriteAll(fd.get(), bytes, faults::Step::Write, temp)) discard(err);
    if (const int err = Flush(fd.get(), temp)) discard(err);
    if (const int err = fd.Close()) discard(err);
    if (const auto fault = faults::Check(faults::Step::Rename, target)) {
        ::unlink(temp.c_str());
        Fail(name, fault->error);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail(name, err);
    }
    SyncFolder(folder);
}

void AppendToFile(const Folder& folder, std::string_view name, std::string_view bytes) {
    const auto path = PathOf(folder, name);
    RejectNonRegular(path, name);
    Descriptor fd = OpenRegular(path, name, O_WRONLY | O_CREAT | O_APPEND);
    const auto before = static_cast<off_t>(LengthOf(fd, name));
    int err = WriteAll(fd.get(), bytes, faults::Step::Append, path);
    if (err == 0) err = Flush(fd.get(), path);
    if (err != 0) {
        // Never leave part of the new text behind.
        if (::ftruncate(fd.get(), before) == 0) ::fsync(fd.get());
        fd.Close();
        Fail(name, err);
    }
    if (const int closeErr = fd.Close()) Fail(name, closeErr);
}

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

void EnsureFileExists(const Folder& folder, std::string_view name) {
    const auto path = PathOf(folder, name);
    RejectNonRegular(path, name);
    Handle file = OpenRegular(path, name, FILE_APPEND_DATA, OPEN_ALWAYS);
    if (const DWORD error = file.Close()) FailWindows(name, error);
}

void ReplaceFile(const Folder& folder, std::string_view name, std::string_view bytes,
                 std::string_view tempName) {
    const auto target = PathOf(folder, name);
    const auto temp = PathOf(folder, tempName);
    CheckReplaceable(target, temp, name, tempName);
    // Windows refuses to replace a read-only file: say so at once rather than after the copy.
    if (IsReadOnly(target)) Fail(name, "is read-only");
    // A temporary file left by an earlier, interrupted run is discarded; a link under its name
    // is opened itself, never followed, and then refused.
    Handle file = OpenTemp(name, tempName, [&] {
        return OpenRegular(temp, tempName, GENERIC_WRITE, CREATE_ALWAYS,
                           FILE_FLAG_OPEN_REPARSE_POINT);
    });

    const auto discard = [&](const std::string& reason) {
        file.Close();
        ::DeleteFileW(temp.c_str());
        Fail(name, reason);
    };
    if (const WriteFault fault = WriteAll(file, bytes, faults::Step::Write, temp)) {
        discard(fault.Reason());
    }
    if (const WriteFault fault = Flush(file, temp)) discard(fault.Reason());
    if (const DWORD error = file.Close()) discard(WindowsErrorText(error));
    if (const auto fault = faults::Check(faults::Step::Rename, target)) {
        ::DeleteFileW(temp.c_str());
        Fail(name, fault->error);
    }
    const DWORD error = RetryWhileShared(target, [&]() { return PutInPlace(temp, target); });
    if (error != 0) {
        ::DeleteFileW(temp.c_str());
        if (error == ERROR_ACCESS_DENIED && IsReadOnly(target)) Fail(name, "is read-only");
        // A file another program holds open without sharing its deletion cannot be replaced on
        // Windows; the system reports that as access denied or as a file it cannot remove.
        if (IsPassingSharingError(error)) FailWindows(name, ERROR_SHARING_VIOLATION);
        FailWindows(name, error);
    }
}

void AppendToFile(const Folder& folder, std::string_view name, std::string_view bytes) {
    const auto path = PathOf(folder, name);
    RejectNonRegular(path, name);
    if (IsReadOnly(path)) Fail(name, "is read-only");
    Handle file = OpenRegular(path, name, GENERIC_WRITE, OPEN_ALWAYS);
    const std::uint64_t before = LengthOf(file, name);
    SeekTo(file, name, before);
    WriteFault fault = WriteAll(file, bytes, faults::Step::Append, path);
    if (!fault) fault = Flush(file, path);
    if (fault) {
        // Never leave part of the new text behind.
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

#endif

namespace {

// The folder and the Windows-1252 name of a path the user gave.
std::pair<Folder, std::string> FolderAndName(const std::filesystem::path& path) {
    const Folder folder = path.has_parent_path() ? path.parent_path() : Folder(".");
#ifdef _WIN32
    std::string name;
    for (const wchar_t wc : path.filename().wstring()) {
        const auto byte = UnicodeToCp1252(static_cast<char32_t>(wc));
        if (!byte) Fail(path.string(), "its name cannot be spelled in Windows-1252");
        name.push_back(static_cast<char>(*byte));
    }
#else
    const auto spelled = Utf8ToCp1252(path.filename().native());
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
    if (length > limit) {
        Fail(name, "is too large (" + std::to_string(length) + " bytes; at most " +
                       std::to_string(limit) + ")");
    }
    return ReadFileBytes(folder, name);
}

void ReplaceOutsideFile(const std::filesystem::path& path, std::string_view bytes) {
    const auto [folder, name] = FolderAndName(path);
    ReplaceFile(folder, name, bytes);
}

}  // namespace pregonix::store
