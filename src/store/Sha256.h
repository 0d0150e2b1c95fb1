#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The SHA-256 digests the release channels publish beside each installer, from the system's
// own implementation (OpenSSL's on Linux, CNG on Windows), which uses the processor's SHA
// instructions where it has them.
namespace pregonix::store {

// The digest of a file the user names, of any size: read in large blocks, never whole. 64
// lower-case hexadecimal digits. Throws FileError naming the file when it cannot be read.
std::string Sha256OfFile(const std::filesystem::path& path);

// The digest of bytes in memory, in the same form.
std::string Sha256Of(std::string_view bytes);

}  // namespace pregonix::store
