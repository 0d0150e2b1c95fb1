#pragma once

// The system's SHA-256 below Sha256.cpp: Sha256Posix.cpp (OpenSSL's libcrypto) and
// Sha256Windows.cpp (CNG) give it; the build takes the one for its system. Only Sha256.cpp
// includes this.

#include <array>
#include <cstddef>
#include <memory>
#include <string_view>

namespace pregonix::store::platform {

// One digest being computed, fed in pieces. A failure of the system's implementation (which
// has no reason to fail but memory) is thrown as std::runtime_error.
class Sha256 {
  public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Add(std::string_view bytes);
    // The digest of everything added; the object is spent.
    std::array<unsigned char, 32> Finish();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pregonix::store::platform
