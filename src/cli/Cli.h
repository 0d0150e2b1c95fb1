#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace pregonix::cli {

// Runs pregonix-cli on its arguments (the program's own name first) and returns the exit code.
int RunCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
           std::ostream& err);

// The commands as a user types them, in the order of the tool's help: "programs", "show", ...,
// "sites list", ..., "pad check". The documentation and the completion are checked against it.
std::vector<std::string> CommandNames();

}  // namespace pregonix::cli
