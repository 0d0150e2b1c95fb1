#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace pregonix::testing {

struct CliResult {
    int code = -1;
    std::string out;
    std::string err;
};

// pregonix-cli run in this process on the folder, as a script would call it.
inline CliResult RunOn(const std::filesystem::path& folder, std::vector<std::string> arguments,
                       const std::string& input = "") {
    arguments.insert(arguments.begin(), {"pregonix-cli", "--folder", folder.string()});
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int code = cli::RunCli(arguments, in, out, err);
    return {code, out.str(), err.str()};
}

// Every file of the folder with its bytes, to see that a refused command wrote nothing.
inline std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        files[entry.path().filename().string()] = bytes.str();
    }
    return files;
}

}  // namespace pregonix::testing
