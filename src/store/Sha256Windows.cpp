// SHA-256 on Windows' own cryptography (CNG), so that the Windows program needs no library
// beside it.
#include <windows.h>
#undef ReplaceFile
#include <bcrypt.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "store/Sha256Platform.h"

namespace pregonix::store::platform {

namespace {

// An NTSTATUS carries failure in its top bit, so it is negative then. The cast prints the code
// unsigned: 0xC0000017 reads 3221225495.
void Require(NTSTATUS status, const char* step) {
    if (status < 0) {
        throw std::runtime_error(std::string("SHA-256: Windows could not ") + step + " (status " +
                                 std::to_string(static_cast<unsigned long>(status)) + ")");
    }
}

}  // namespace

struct Sha256::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    // The hash goes before the provider it was created from. A handle is still null when the
    // constructor failed before opening it, hence the tests.
    ~State() {
        if (hash != nullptr) ::BCryptDestroyHash(hash);
        if (algorithm != nullptr) ::BCryptCloseAlgorithmProvider(algorithm, 0);
    }
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    Require(::BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0),
            "open its SHA-256");
    // With no buffer given for the hash object, CNG allocates and frees that memory itself.
    Require(::BCryptCreateHash(state_->algorithm, &state_->hash, nullptr, 0, nullptr, 0, 0),
            "start a digest");
}

Sha256::~Sha256() = default;

// BCryptHashData takes a 32-bit length, so larger input goes in pieces of at most 1 GiB: 2.5 GiB
// makes two full pieces and one of half a GiB. Empty input makes no call.
void Sha256::Add(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t piece = std::min<std::size_t>(bytes.size(), 1u << 30);
        Require(::BCryptHashData(state_->hash,
                                 reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                                 static_cast<ULONG>(piece), 0),
                "take the bytes");
        bytes.remove_prefix(piece);
    }
}

std::array<unsigned char, 32> Sha256::Finish() {
    std::array<unsigned char, 32> digest{};
    // CNG wants the buffer to be exactly the digest's length, 32 bytes here. The hash was not
    // created reusable, so nothing can be added afterwards.
    Require(::BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0),
            "finish the digest");
    return digest;
}

}  // namespace pregonix::store::platform
