#include "store/FileIo.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "store/Cp1252.h"
#include "store/Descriptor.h"
#include "store/FaultSeam.h"
#include "store/FileError.h"

#ifdef _WIN32
#include <fstream>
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

}  // namespace

std::filesystem::path PathOf(const Folder& folder, std::string_view name) {
    // The last line of defence: names are checked where they are built, but no name may ever
    // reach outside the folder.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) {
        Fail(name, "is not a valid file name");
    }
#ifdef _WIN32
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
    RejectNonRegular(target, name);

    // The user knows the file, not its temporary copy: a failure here names both.
    const auto failTemp = [&](const std::string& reason) {
        Fail(name,
             "its temporary copy " + std::string(tempName) + " cannot be created (" + reason + ")");
    };
    try {
        RejectNonRegularTemp(temp, tempName);
    } catch (const FileError& error) {
        failTemp(error.reason());
    }
    if (const auto fault = faults::Check(faults::Step::CreateTemp, temp))
        failTemp(Reason(fault->error));
    // A temporary file left by an earlier, interrupted run is discarded. Opened without blocking
    // and checked again, in case something else took the name in between.
    Descriptor fd = [&]() -> Descriptor {
        try {
            return OpenRegular(temp, tempName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW);
        } catch (const FileError& error) {
            failTemp(error.reason());
            throw;
        }
    }();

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

#else  // Windows: the same contract on the standard library.

std::uint64_t FileLength(const Folder& folder, std::string_view name) {
    const auto path = PathOf(folder, name);
    RejectNonRegular(path, name);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) Fail(name, ec.message());
    return size;
}

std::string ReadFileBytes(const Folder& folder, std::string_view name) {
    const auto length = FileLength(folder, name);
    if (length > kMaxReadableBytes) Fail(name, "is too large to read");
    return ReadFilePrefix(folder, name, static_cast<std::size_t>(length)).bytes;
}

FilePrefix ReadFilePrefix(const Folder& folder, std::string_view name, std::size_t count) {
    FilePrefix out;
    out.length = FileLength(folder, name);
    std::ifstream in(PathOf(folder, name), std::ios::binary);
    if (!in) Fail(name, "cannot be opened");
    out.bytes.resize(count);
    in.read(out.bytes.data(), static_cast<std::streamsize>(count));
    out.bytes.resize(static_cast<std::size_t>(in.gcount()));
    return out;
}

std::string ReadFileTail(const Folder& folder, std::string_view name, std::size_t count) {
    const auto length = FileLength(folder, name);
    const auto start = length > count ? length - count : 0;
    std::ifstream in(PathOf(folder, name), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(start));
    std::string out(static_cast<std::size_t>(length - start), '\0');
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    if (!in) Fail(name, "cannot be read");
    return out;
}

void EnsureFileExists(const Folder& folder, std::string_view name) {
    const auto path = PathOf(folder, name);
    RejectNonRegular(path, name);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out) Fail(name, "cannot be created");
}

void ReplaceFile(const Folder& folder, std::string_view name, std::string_view bytes,
                 std::string_view tempName) {
    const auto target = PathOf(folder, name);
    const auto temp = PathOf(folder, tempName);
    RejectNonRegular(target, name);
    RejectNonRegularTemp(temp, tempName);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp);
            Fail(name, "its temporary copy " + std::string(tempName) + " cannot be written");
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);  // MoveFileEx with MOVEFILE_REPLACE_EXISTING
    if (ec) {
        std::filesystem::remove(temp);
        Fail(name, ec.message());
    }
}

void AppendToFile(const Folder& folder, std::string_view name, std::string_view bytes) {
    const auto path = PathOf(folder, name);
    RejectNonRegular(path, name);
    std::error_code ec;
    const auto before = std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        out.close();
        std::filesystem::resize_file(path, before, ec);
        Fail(name, "cannot be written");
    }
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
