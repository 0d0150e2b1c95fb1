#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace pregonix::cli {

// Runs pregonix-cli on its arguments (the program's own name first) and returns the exit code.
int RunCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
           std::ostream& err);

}  // namespace pregonix::cli
