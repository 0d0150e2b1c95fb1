#pragma once

#include <stdexcept>
#include <string>

namespace pregonix::cli {

// The exit codes of pregonix-cli, after the BSD sysexits a script may already test for.
enum class ExitCode {
    Done = 0,
    Findings = 1,  // pad check found an error
    Usage = 64,    // wrong usage: unknown command or key, missing arguments
    // A value is refused: over the limit, not Windows-1252, an invalid name, a version whose
    // history another version keeps, a retired version's submission.
    Refused = 65,
    Missing = 66,    // the program version, site, file or folder does not exist
    Exists = 73,     // what was to be created already exists
    Internal = 70,   // an error Pregonix did not foresee, or the memory ran out
    FileFault = 74,  // a file could not be read or written
    Busy = 75,       // another writer held the folder past the wait
};

// A command's failure with its exit code; the message is shown on standard error.
class CliError : public std::runtime_error {
  public:
    CliError(ExitCode code, const std::string& message)
        : std::runtime_error(message), code_(code) {}
    ExitCode code() const { return code_; }

  private:
    ExitCode code_;
};

}  // namespace pregonix::cli
