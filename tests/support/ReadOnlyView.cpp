/*
 * Takes write access to a folder away on construction and gives it back on destruction, by file
 * attributes on Windows and by a mount or permission bits elsewhere. The members record how far
 * the constructor got, and the destructor undoes just that. An empty path_ with a text in why_
 * tells the caller that no view could be made.
 */
#include "ReadOnlyView.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace pregonix::testing {

namespace fs = std::filesystem;

#ifdef _WIN32

ReadOnlyView::ReadOnlyView(const fs::path& folder) : folder_(folder), path_(folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const DWORD attributes = ::GetFileAttributesW(entry.path().c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) continue;
        // Only files whose attribute was really set are remembered for the destructor.
        if (::SetFileAttributesW(entry.path().c_str(), attributes | FILE_ATTRIBUTE_READONLY)) {
            marked_.push_back(entry.path());
        }
    }
}

ReadOnlyView::~ReadOnlyView() {
    for (const fs::path& file : marked_) {
        const DWORD attributes = ::GetFileAttributesW(file.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            ::SetFileAttributesW(file.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
        }
    }
}

#else

ReadOnlyView::ReadOnlyView(const fs::path& folder) : folder_(folder) {
    if (::geteuid() == 0) {
        // A sibling of the folder: /tmp/x/data is mounted at /tmp/x/data-read-only.
        const fs::path point = folder.parent_path() / (folder.filename().string() + "-read-only");
        fs::create_directory(point);
        if (::mount(folder.c_str(), point.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            fs::remove(point);
            why_ =
                "the tests run as root, whom permission bits do not stop, and this system "
                "does not allow a read-only mount";
            return;
        }
        // Noted as soon as the mount stands, so that the destructor unmounts it even if the next
        // step fails.
        mountPoint_ = point;
        // Linux ignores the read-only flag on the call that makes a bind mount, so a second call,
        // a remount, has to set it.
        if (::mount(nullptr, point.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
            0) {
            why_ =
                "the tests run as root, whom permission bits do not stop, and this system "
                "does not allow a bind mount to be made read-only";
            return;
        }
        path_ = point;
        return;
    }
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        fs::permissions(entry.path(),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        marked_.push_back(entry.path());
    }
    // The files' own bits protect only their contents. Creating, renaming or deleting entries is
    // governed by the folder's.
    fs::permissions(folder,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    path_ = folder;
}

ReadOnlyView::~ReadOnlyView() {
    // The overloads taking an error code do not throw on a file system error, which would end the
    // program in a destructor.
    std::error_code ec;
    if (!mountPoint_.empty()) {
        ::umount(mountPoint_.c_str());
        // Possible only after the unmount, as a directory in use as a mount point cannot be
        // removed.
        fs::remove(mountPoint_, ec);
        return;
    }
    // Empty here means that the bind mount failed and no permissions were touched.
    if (path_.empty()) return;
    fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add, ec);
    for (const fs::path& file : marked_) {
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
    }
}

#endif

}  // namespace pregonix::testing
