#pragma once

#include <stdexcept>
#include <string>

namespace pregonix::store {

// The one error type of the stored-data layer: which file, and why, in words a user can read.
class FileError : public std::runtime_error {
  public:
    FileError(std::string file, std::string reason)
        : std::runtime_error(file + ": " + reason),
          file_(std::move(file)),
          reason_(std::move(reason)) {}

    const std::string& file() const { return file_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string file_;
    std::string reason_;
};

// A file whose bytes are not what it should hold (a damaged document), or a value no file can
// keep: the command is refused and nothing changes. A FileError too, so every handler that
// names a failing file names this one.
class ContentError : public FileError {
  public:
    using FileError::FileError;
};

}  // namespace pregonix::store
