#pragma once

#ifdef _WIN32

#include <windows.h>
// <windows.h> spells ReplaceFile as a macro for its own function; the store's ReplaceFile is
// meant wherever the store's headers are included.
#undef ReplaceFile

#include <utility>

namespace pregonix::store {

// Owns one Windows file handle, for the store's own files and its lock. Closing is checked
// where it matters (after writing); Release hands the handle on.
class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    ~Handle() {
        if (valid()) ::CloseHandle(handle_);
    }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }
    // 0, or the system's error code for a failed close.
    DWORD Close() {
        const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
        if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return 0;
        return ::CloseHandle(handle) ? 0 : ::GetLastError();
    }
    HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

  private:
    HANDLE handle_;
};

}  // namespace pregonix::store

#else

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace pregonix::store {

// Owns one POSIX file descriptor, for the store's own files and its lock. Closing is checked
// where it matters (after writing); Release hands the descriptor on.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int Close() {
        const int fd = std::exchange(fd_, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }
    int Release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

}  // namespace pregonix::store

#endif
