#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/FileIo.h"

namespace pregonix::store {

// A file of fixed-length records without header: record n (from 1) at byte (n - 1) * L; the
// count is the length divided by L, rounded down, so a trailing piece is never a record.
class RecordFile {
  public:
    // Opening creates a missing file empty and never truncates an existing one.
    RecordFile(Folder folder, std::string name, std::size_t recordLength);

    std::uint64_t Length() const { return length_; }
    std::size_t Count() const { return static_cast<std::size_t>(length_ / recordLength_); }

    // Record n as stored; shorter than L (possibly empty) where the file holds it only in part.
    std::string Read(std::size_t n) const;
    // Writes record n, extending the file when n is just behind the last record. The file is
    // replaced atomically, so a failure leaves it as it was.
    void Write(std::size_t n, std::string_view record);

  private:
    Folder folder_;
    std::string name_;
    std::size_t recordLength_;
    std::uint64_t length_;
};

}  // namespace pregonix::store
