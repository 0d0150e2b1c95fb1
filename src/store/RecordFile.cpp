/*
 * Reads and replaces numbered records of a fixed length, keeping the file length from opening or
 * the last write.
 */
#include "store/RecordFile.h"

#include <cassert>

#include "store/FileError.h"

namespace pregonix::store {

RecordFile::RecordFile(Folder folder, std::string name, std::size_t recordLength)
    : folder_(std::move(folder)), name_(std::move(name)), recordLength_(recordLength), length_(0) {
    EnsureFileExists(folder_, name_);
    length_ = FileLength(folder_, name_);
}

// n must be at least 1. With records of 10 bytes and a file of 25, Read(3) returns the last 5
// bytes and Read(4) nothing.
std::string RecordFile::Read(std::size_t n) const {
    const std::uint64_t start = static_cast<std::uint64_t>(n - 1) * recordLength_;
    if (n == 1) return ReadFilePrefix(folder_, name_, recordLength_).bytes;
    if (start >= length_) return {};
    const std::string all = ReadFileBytes(folder_, name_);
    return all.substr(static_cast<std::size_t>(start), recordLength_);
}

void RecordFile::Write(std::size_t n, std::string_view record) {
    assert(record.size() == recordLength_);
    const std::size_t start = (n - 1) * recordLength_;
    std::string bytes = length_ == 0 ? std::string() : ReadFileBytes(folder_, name_);
    if (bytes.size() < start) {
        throw FileError(name_, "record " + std::to_string(n) + " would leave a gap in the file");
    }
    // A partial last record is filled up and then overwritten whole.
    if (bytes.size() < start + recordLength_) bytes.resize(start + recordLength_);
    bytes.replace(start, recordLength_, record);
    ReplaceFile(folder_, name_, bytes);
    // Updated only after the replacement, so an exception there leaves the old length.
    length_ = bytes.size();
}

}  // namespace pregonix::store
