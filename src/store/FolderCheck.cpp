/*
 * Tells what a folder path leads to, tests whether a file can be made there, and creates missing
 * folders. The write test makes a probe file named after the process id, then closes and removes
 * it. KindOf returns its finding as a value, while the other two report failure by throwing
 * FileError with the folder's path and a reason.
 */
#include "store/FolderCheck.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "store/FileError.h"

#ifdef _WIN32
#include <process.h>

#include "store/Descriptor.h"
#include "store/WindowsError.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace pregonix::store {

namespace {

// Dotted and bearing the process id, so it is neither listed as data nor shared by two
// windows starting at once.
std::filesystem::path ProbePath(const Folder& folder) {
#ifdef _WIN32
    const std::string id = std::to_string(static_cast<unsigned long>(::_getpid()));
#else
    const std::string id = std::to_string(static_cast<long>(::getpid()));
#endif
    return folder / (".pregonix-write-check-" + id + ".tmp");
}

}  // namespace

FolderKind KindOf(const Folder& folder) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (status.type() == std::filesystem::file_type::not_found) return FolderKind::Missing;
    // Other failures, such as a parent folder that denies access, count as Missing too.
    if (error) return FolderKind::Missing;
    return std::filesystem::is_directory(status) ? FolderKind::Folder : FolderKind::NotAFolder;
}

void CheckWritableFolder(const Folder& folder) {
    const std::filesystem::path probe = ProbePath(folder);
#ifdef _WIN32
    // Gone again as soon as it is closed, even if the program is stopped in between.
    Handle file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file.valid()) throw FileError(folder.string(), WindowsErrorText(::GetLastError()));
    file.Close();
#else
    // O_EXCL makes the call fail when the name is taken, so an existing file is never opened or
    // overwritten.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Saved at once, since building the strings for the exception may change errno.
        const int error = errno;
        throw FileError(folder.string(), std::strerror(error));
    }
    ::close(fd);
#endif
    // A failed removal does not change the answer: the folder has already proved writable.
    std::error_code ignored;
    std::filesystem::remove(probe, ignored);
}

void CreateFolder(const Folder& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw FileError(folder.string(), error.message());
    // Success above is not taken as proof; the path must also be seen as a folder.
    if (KindOf(folder) != FolderKind::Folder) {
        throw FileError(folder.string(), "it exists and is not a folder");
    }
}

}  // namespace pregonix::store
