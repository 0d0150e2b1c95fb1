#pragma once

#ifdef _WIN32

#include <windows.h>
// <windows.h> spells ReplaceFile as a macro; the store's function is meant in the tests.
#undef ReplaceFile

#include <filesystem>
#include <utility>

namespace pregonix::testing {

// Another program's handle on a file, opened with no sharing (an editor, a backup tool): until
// it lets go, nobody else may read, change, rename or delete the file.
class HeldOpen {
  public:
    explicit HeldOpen(const std::filesystem::path& path)
        : handle_(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldOpen() {
        if (valid()) ::CloseHandle(handle_);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
};

// The read-only attribute on a file, taken off again so that the folder can be removed.
class ReadOnlyMark {
  public:
    explicit ReadOnlyMark(std::filesystem::path path)
        : path_(std::move(path)),
          set_(::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY)) {}
    ~ReadOnlyMark() { ::SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_NORMAL); }
    ReadOnlyMark(const ReadOnlyMark&) = delete;
    ReadOnlyMark& operator=(const ReadOnlyMark&) = delete;
    bool set() const { return set_; }
    // Windows refuses to open a read-only file for writing; Wine run as root does not, as root
    // on Linux writes through a file's permissions. (A replace is refused either way: the file
    // helper looks at the attribute itself, as Windows' own replace does.)
    bool Honoured() const {
        const HANDLE handle = ::CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return true;
        ::CloseHandle(handle);
        return false;
    }
    bool stillSet() const {
        const DWORD attributes = ::GetFileAttributesW(path_.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    }

  private:
    std::filesystem::path path_;
    bool set_;
};

}  // namespace pregonix::testing

#endif
