#include "store/Sha256.h"

#include "store/FileIo.h"
#include "store/Sha256Platform.h"

namespace pregonix::store {

namespace {

// Large enough that the system calls cost nothing beside the hashing, small enough to stay in
// the processor's cache.
constexpr std::size_t kBlock = 1024 * 1024;

std::string Hex(const std::array<unsigned char, 32>& digest) {
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (const unsigned char byte : digest) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0x0F]);
    }
    return hex;
}

}  // namespace

std::string Sha256OfFile(const std::filesystem::path& path) {
    platform::Sha256 digest;
    ReadOutsideFileInBlocks(path, kBlock, [&](std::string_view block) { digest.Add(block); });
    return Hex(digest.Finish());
}

std::string Sha256Of(std::string_view bytes) {
    platform::Sha256 digest;
    digest.Add(bytes);
    return Hex(digest.Finish());
}

}  // namespace pregonix::store
