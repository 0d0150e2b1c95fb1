#pragma once

#ifndef _WIN32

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
