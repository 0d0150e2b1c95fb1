// The file helper's system part on the Win32 file API: the same contract as on POSIX.

#include <algorithm>

#include "store/FileIoPlatform.h"
#include "store/FileNames.h"
#include "store/WindowsError.h"
#include "text/Cp1252.h"

namespace pregonix::store::platform {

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

// Injected faults carry an errno, real ones a Windows code; both end as a reason text.
struct WriteFault {
    int injected = 0;
    DWORD system = 0;
    explicit operator bool() const { return injected != 0 || system != 0; }
    std::string Reason() const {
        return injected != 0 ? platform::Reason(injected) : WindowsErrorText(system);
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

std::filesystem::path NativeName(std::string_view name) {
    // Windows gives some names another meaning (a device, a stream, a name it silently cuts
    // short): refused here as the program's own names are refused everywhere.
    CheckFileName(name);
    std::wstring wide;
    for (const char ch : name)
        wide.push_back(static_cast<wchar_t>(text::Cp1252ToUnicode(static_cast<unsigned char>(ch))));
    return std::filesystem::path(wide);
}

std::optional<std::string> SpelledName(const std::filesystem::path& fileName) {
    std::string name;
    for (const wchar_t wc : fileName.wstring()) {
        const auto byte = text::UnicodeToCp1252(static_cast<char32_t>(wc));
        if (!byte) return std::nullopt;
        name.push_back(static_cast<char>(*byte));
    }
    return name;
}

File OpenForReading(const std::filesystem::path& path, std::string_view name) {
    return OpenRegular(path, name, GENERIC_READ, OPEN_EXISTING);
}

std::uint64_t LengthOf(const File& file, std::string_view name) {
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size)) FailWindows(name, ::GetLastError());
    return static_cast<std::uint64_t>(size.QuadPart);
}

void SeekTo(const File& file, std::string_view name, std::uint64_t offset) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN)) {
        FailWindows(name, ::GetLastError());
    }
}

std::string ReadUpTo(const File& file, std::string_view name, std::size_t count) {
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

std::size_t ReadSome(const File& file, std::string_view name, char* into, std::size_t count) {
    const auto want = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
    DWORD got = 0;
    if (!::ReadFile(file.get(), into, want, &got, nullptr)) FailWindows(name, ::GetLastError());
    return got;
}

bool IsLink(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool CreateEmpty(const std::filesystem::path& path, std::string_view name) {
    Handle file(::CreateFileW(
        path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return false;
        FailWindows(name, error);
    }
    if (const DWORD error = file.Close()) FailWindows(name, error);
    return true;
}

File OpenForAppend(const std::filesystem::path& path, std::string_view name, bool creates) {
    // A link that took the name since is opened itself, not followed, and refused.
    Handle file = OpenRegular(path, name, GENERIC_WRITE, creates ? CREATE_NEW : OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT);
    SeekTo(file, name, LengthOf(file, name));
    return file;
}

std::string WriteAndFlush(File& file, std::string_view bytes, faults::Step step,
                          const std::filesystem::path& path) {
    WriteFault fault = WriteAll(file, bytes, step, path);
    if (!fault) fault = Flush(file, path);
    return fault ? fault.Reason() : std::string();
}

std::string CloseFile(File& file) {
    const DWORD error = file.Close();
    return error == 0 ? std::string() : WindowsErrorText(error);
}

void CutBack(File& file, std::uint64_t length) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(length);
    if (::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.get())) {
        ::FlushFileBuffers(file.get());
    }
}

void RemoveAtOnce(const std::filesystem::path& path) {
    ::DeleteFileW(path.c_str());
}

// A link is never followed.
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

void TakePermissions(const File&, const std::filesystem::path&) {
    // A new file takes the folder's access rules on Windows; PutInPlace keeps the attributes.
}

// Waits out another program's brief hold on the target.
std::string MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    const DWORD error = RetryWhileShared(to, [&]() { return PutInPlace(from, to); });
    if (error == 0) return {};
    if (error == ERROR_ACCESS_DENIED && IsReadOnly(to)) return "is read-only";
    // A file another program holds open without sharing its deletion cannot be replaced on
    // Windows; the system reports that as access denied or as a file it cannot remove.
    if (IsPassingSharingError(error)) return WindowsErrorText(ERROR_SHARING_VIOLATION);
    return WindowsErrorText(error);
}

std::string Remove(const std::filesystem::path& path) {
    const DWORD error = RetryWhileShared(
        path, [&]() -> DWORD { return ::DeleteFileW(path.c_str()) ? 0 : ::GetLastError(); });
    return error == 0 ? std::string() : WindowsErrorText(error);
}

// Windows refuses to replace a read-only file: said at once.
void RefuseUnwritable(const std::filesystem::path& target, std::string_view name) {
    if (IsReadOnly(target)) Fail(name, "is read-only");
}

// MoveFileExW's write-through has made each rename durable already.
void SyncRenames(const Folder&) {}

}  // namespace pregonix::store::platform
