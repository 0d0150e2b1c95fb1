// The file helper's system part on POSIX file descriptors.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "store/FileIoPlatform.h"
#include "text/Cp1252.h"

namespace pregonix::store::platform {

namespace {

using platform::Fail;
// The using-declaration above keeps the text version of Fail visible here; without it this
// overload would hide it, and the call below would find only itself.
[[noreturn]] void Fail(std::string_view name, int error) {
    Fail(name, Reason(error));
}

// Opens without blocking (a named pipe must not hang the program) and insists on a regular file.
Descriptor OpenRegular(const std::filesystem::path& path, std::string_view name, int flags) {
    // A pipe opened for reading would otherwise wait for a writer. The mode 0666 counts only when
    // `flags` creates the file, and the umask narrows it.
    Descriptor fd(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666));
    if (fd.get() < 0) Fail(name, errno);
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the file used even if the
    // name changes hands in between.
    if (::fstat(fd.get(), &st) != 0) Fail(name, errno);
    if (!S_ISREG(st.st_mode)) Fail(name, "is not a regular file");
    // Reads and writes should block normally from here on.
    const int fl = ::fcntl(fd.get(), F_GETFL);
    // Only O_NONBLOCK is taken out; the other status flags are written back, so the O_APPEND of
    // OpenForAppend survives.
    if (fl >= 0) ::fcntl(fd.get(), F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

// Returns 0 or the errno of the failed write.
int WriteAll(int fd, std::string_view bytes, faults::Step step, const std::filesystem::path& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // 150,000 bytes go out as pieces of 65,536, 65,536 and 18,928, with a fault check before
        // each.
        std::size_t want = std::min(kChunk, bytes.size() - done);
        if (const auto fault = faults::Check(step, path)) {
            // The part before the injected fault is really written, so callers meet a half-written
            // file. It stays within this piece: bytesBefore 100,000 with 65,536 wanted writes
            // 65,536.
            const std::size_t part = std::min(fault->bytesBefore, want);
            if (part > 0 && ::write(fd, bytes.data() + done, part) < 0) return errno;
            return fault->error;
        }
        const ssize_t n = ::write(fd, bytes.data() + done, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write may take fewer bytes than asked; the next pass goes on from there.
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int Flush(int fd, const std::filesystem::path& path) {
    if (const auto fault = faults::Check(faults::Step::Flush, path)) return fault->error;
    return ::fsync(fd) != 0 ? errno : 0;
}

}  // namespace

// A byte above 0x7F takes several bytes on disk: 0xE9 becomes C3 A9.
std::filesystem::path NativeName(std::string_view name) {
    return std::filesystem::path(text::Cp1252ToUtf8(name));
}

std::optional<std::string> SpelledName(const std::filesystem::path& fileName) {
    return text::Utf8ToCp1252(fileName.native());
}

File OpenForReading(const std::filesystem::path& path, std::string_view name) {
    return OpenRegular(path, name, O_RDONLY);
}

std::uint64_t LengthOf(const File& fd, std::string_view name) {
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) Fail(name, errno);
    return static_cast<std::uint64_t>(st.st_size);
}

void SeekTo(const File& fd, std::string_view name, std::uint64_t offset) {
    if (::lseek(fd.get(), static_cast<off_t>(offset), SEEK_SET) < 0) Fail(name, errno);
}

// Reserves `count` bytes at once, then trims to what came: with 30 bytes left and a count of 100,
// the reads give 30, then 0, and the result has 30.
std::string ReadUpTo(const File& fd, std::string_view name, std::size_t count) {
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

// Repeats only an interrupted read, so fewer than `count` bytes does not mean the end; only 0
// does.
std::size_t ReadSome(const File& fd, std::string_view name, char* into, std::size_t count) {
    while (true) {
        const ssize_t n = ::read(fd.get(), into, count);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) Fail(name, errno);
    }
}

bool IsLink(const std::filesystem::path& path) {
    struct stat link {};
    return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
}

// O_EXCL makes the check and the creation one step, and a link, even one to nothing, counts as
// taken.
bool CreateEmpty(const std::filesystem::path& path, std::string_view name) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        if (errno == EEXIST) return false;
        Fail(name, errno);
    }
    if (const int err = fd.Close()) Fail(name, err);
    return true;
}

// O_APPEND puts each write at the current end, so no seek is needed. With `creates`, a file that
// appeared meanwhile makes the open fail instead of being appended to.
File OpenForAppend(const std::filesystem::path& path, std::string_view name, bool creates) {
    // Not through a link that took the name since: O_NOFOLLOW refuses it.
    return OpenRegular(path, name,
                       O_WRONLY | O_APPEND | O_NOFOLLOW | (creates ? O_CREAT | O_EXCL : 0));
}

// A failed write skips the flush and leaves the file open with what was written, for the caller to
// cut back or remove.
std::string WriteAndFlush(File& file, std::string_view bytes, faults::Step step,
                          const std::filesystem::path& path) {
    int err = WriteAll(file.get(), bytes, step, path);
    if (err == 0) err = Flush(file.get(), path);
    return err == 0 ? std::string() : Reason(err);
}

std::string CloseFile(File& file) {
    const int err = file.Close();
    return err == 0 ? std::string() : Reason(err);
}

void CutBack(File& file, std::uint64_t length) {
    if (::ftruncate(file.get(), static_cast<off_t>(length)) == 0) ::fsync(file.get());
}

void RemoveAtOnce(const std::filesystem::path& path) {
    ::unlink(path.c_str());
}

Created CreateNew(const std::filesystem::path& path) {
    Descriptor file(
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (file.get() >= 0) return {Creation::Made, std::move(file), {}};
    // Kept at once, because later calls may change errno.
    const int error = errno;
    return {error == EEXIST ? Creation::Taken : Creation::Failed, std::move(file), Reason(error)};
}

void TakePermissions(const File& file, const std::filesystem::path& modeOf) {
    struct stat old {};
    // The mask drops the file type bits: 0100644 becomes 0644. fchmod ignores the umask, and with
    // no old file the new one keeps its creation mode.
    if (::stat(modeOf.c_str(), &old) == 0) ::fchmod(file.get(), old.st_mode & 07777);
}

std::string MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::string() : Reason(errno);
}

// Takes away the name itself, so a link goes and its target stays; a missing file is reported as a
// failure.
std::string Remove(const std::filesystem::path& path) {
    return ::unlink(path.c_str()) == 0 ? std::string() : Reason(errno);
}

void RefuseUnwritable(const std::filesystem::path&, std::string_view) {
    // The folder's permissions decide a rename on POSIX, and the rename reports them.
}

void SyncRenames(const Folder& folder) {
    // Makes the rename itself durable; a failure here cannot tear any file, so it is not fatal.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace pregonix::store::platform
