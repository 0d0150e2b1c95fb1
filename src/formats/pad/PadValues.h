#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// PAD (Portable Application Description) files: the XML download sites read. This layer works on
// bytes and Unicode text only (UTF-8 in std::string); which Pregonix field a PAD element feeds is
// the application's business.
namespace pregonix::pad {

// An element's path under XML_DIZ_INFO, e.g. "Program_Info/Program_Name".
using Path = std::string;
// Leaf elements and their text (UTF-8, entities decoded, exactly as in the file).
using Values = std::map<Path, std::string>;

// Bytes that are not a PAD file Pregonix can read; what() says why in words a user can read
// (for XML errors with the line and column).
class PadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxPadBytes = 4 * 1024 * 1024;

}  // namespace pregonix::pad
