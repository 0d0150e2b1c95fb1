#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pregonix::app {

// What `pregonix [--desktop] [FOLDER]` was asked to do, decided before any window exists.
enum class StartAction { PrintHelp, PrintVersion, Refuse, OpenWindow };

// Exit codes of the window program, those of pregonix-cli where they mean the same.
inline constexpr int kExitUsage = 64;         // an unknown option, two folders, an empty argument
inline constexpr int kExitNoFolder = 66;      // the folder is missing or is not a folder
inline constexpr int kExitCannotCreate = 73;  // the desktop folder could not be created
inline constexpr int kExitReadOnly = 77;      // the folder is there but takes no new files

// The surroundings the decision depends on, passed in so that it reads nothing of the process.
struct StartEnvironment {
    std::filesystem::path currentFolder;    // where the program was started
    std::filesystem::path documentsFolder;  // the user's documents folder
};

struct StartDecision {
    StartAction action = StartAction::OpenWindow;
    int exitCode = 0;
    // PrintHelp and PrintVersion: the text for standard output. Refuse: the one line that says
    // why, without a program-name prefix (the caller adds one for standard error). Paths in it
    // are spelled as the arguments came, in the system's encoding, not Windows-1252.
    std::string text;
    std::filesystem::path folder;  // OpenWindow: the data folder, absolute
};

// The folder `--desktop` keeps the files in when no FOLDER is named.
std::filesystem::path DesktopFolder(const std::filesystem::path& documentsFolder);

// Reads the arguments (without the program's own name). With --desktop and no FOLDER the
// desktop folder is created on first use; every folder is checked for being one and for taking
// new files, so the window never opens on a place where saving would fail.
StartDecision DecideStart(const std::vector<std::string>& arguments,
                          const StartEnvironment& environment);

}  // namespace pregonix::app
