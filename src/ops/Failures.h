#pragma once

#include <string>

// What an error that ends a command means to the user, decided once for the window and the
// command line: every handler turns whatever it catches into one Failure and shows that.
namespace pregonix::app {

enum class FailureKind {
    Refused,    // a file's content or a value cannot be taken: a damaged document, a bad name
    FileFault,  // a file could not be read or written
    Busy,       // another writer held the folder past the wait
    Internal,   // none of these: a fault of Pregonix itself, or the memory ran out
};

struct Failure {
    FailureKind kind = FailureKind::Internal;
    std::string file;    // Windows-1252; empty when no file is known
    std::string reason;  // Windows-1252
};

// The exception now being handled, as a Failure. Call it only inside a catch block.
Failure CurrentFailure() noexcept;

// One line for the user: "file: reason", the reason alone when no file is known, and for an
// internal error "internal error: " first.
std::string FailureText(const Failure& failure);

}  // namespace pregonix::app
