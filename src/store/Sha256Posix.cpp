// SHA-256 on OpenSSL's libcrypto, through its EVP interface (which picks the processor's SHA
// instructions when it has them).
#include <openssl/evp.h>

#include <stdexcept>

#include "store/Sha256Platform.h"

namespace pregonix::store::platform {

// The deleter ties the context to the State, so it is freed wherever the State goes, also when the
// constructor below throws after the allocation.
struct Sha256::State {
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    std::unique_ptr<EVP_MD_CTX, Free> context{EVP_MD_CTX_new()};
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    // The null test comes first, since EVP_DigestInit_ex needs a context to work on. EVP calls
    // report success as 1.
    if (!state_->context || EVP_DigestInit_ex(state_->context.get(), EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256: OpenSSL could not start a digest");
    }
}

// Defaulted here and not in the header because unique_ptr can delete a State only where the type
// is complete.
Sha256::~Sha256() = default;

void Sha256::Add(std::string_view bytes) {
    if (EVP_DigestUpdate(state_->context.get(), bytes.data(), bytes.size()) != 1) {
        throw std::runtime_error("SHA-256: OpenSSL could not take the bytes");
    }
}

// Finalizing closes the context: it takes no further bytes without a new init, so this is called
// once, after the last Add.
std::array<unsigned char, 32> Sha256::Finish() {
    std::array<unsigned char, 32> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(state_->context.get(), digest.data(), &length) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("SHA-256: OpenSSL could not finish the digest");
    }
    return digest;
}

}  // namespace pregonix::store::platform
