/*
 * Turns the command line into a StartDecision: print a text, refuse with an exit code, or open the
 * window on a folder. DecideStart reads the arguments from left to right, settles which folder is
 * meant and passes it to OpenChecked, the one place that decides to open the window. A FileError
 * from creating or checking the folder becomes a refusal with its own exit code.
 */
#include "window/StartOptions.h"

#include "store/FileError.h"
#include "store/FolderCheck.h"

namespace pregonix::app {

namespace {

constexpr const char* kUsage = "usage: pregonix [--desktop] [FOLDER] (pregonix --help says more)";

std::string HelpText(const std::filesystem::path& documentsFolder) {
    return "Usage: pregonix [--desktop] [FOLDER]\n"
           "\n"
           "Opens the Pregonix window on FOLDER, where it keeps all its files (program records,\n"
           "site lists, histories, company.dat, notes.txt); without FOLDER, on the current\n"
           "folder. The folder must exist and take new files.\n"
           "\n"
           "Options:\n"
           "  --desktop   started from the desktop menu: without FOLDER, the files are kept in\n"
           "              " +
           DesktopFolder(documentsFolder).string() +
           ", created on first use\n"
           "  --help      prints this text\n"
           "  --version   prints the version\n"
           "\n"
           "Exit codes: 0 done, 1 no display to open the window on, 64 wrong usage,\n"
           "66 no such folder (or not a folder), "
           "73 the desktop folder could not be created,\n"
           "77 the folder is read-only.\n"
           "pregonix-cli does everything the window does, without a display.\n";
}

StartDecision Refusal(int exitCode, std::string text) {
    return {StartAction::Refuse, exitCode, std::move(text), {}};
}

StartDecision UsageError(const std::string& what) {
    return Refusal(kExitUsage, what + "; " + kUsage);
}

// `shown` is the folder as the user gave it, so the message names what they typed.
StartDecision OpenChecked(const std::filesystem::path& folder, const std::string& shown) {
    switch (store::KindOf(folder)) {
        case store::FolderKind::Missing:
            return Refusal(kExitNoFolder, "There is no folder " + shown + ".");
        case store::FolderKind::NotAFolder:
            return Refusal(kExitNoFolder,
                           shown + " is not a folder: Pregonix keeps its files in a folder.");
        case store::FolderKind::Folder:
            break;
    }
    // The kind is settled first, so an error from this check can be reported as a read-only folder
    // and not as a missing one.
    try {
        store::CheckWritableFolder(folder);
    } catch (const store::FileError&) {
        return Refusal(kExitReadOnly,
                       "The folder " + shown + " is read-only: Pregonix keeps its files there.");
    }
    return {StartAction::OpenWindow, 0, {}, folder};
}

}  // namespace

std::filesystem::path DesktopFolder(const std::filesystem::path& documentsFolder) {
    return documentsFolder / "Pregonix";
}

// The first argument that settles the outcome wins: "--help --bogus" prints the help, "--bogus
// --help" is refused. Folders are counted only after the loop, so "a b --help" still prints the
// help.
StartDecision DecideStart(const std::vector<std::string>& arguments,
                          const StartEnvironment& environment) {
    bool desktop = false;
    bool optionsEnd = false;
    std::vector<std::string> folders;
    for (const std::string& argument : arguments) {
        // Has to come before front(), which is undefined on an empty string.
        if (argument.empty()) return UsageError("an empty argument names no folder");
        // After "--" a dash is part of a name: "-- -old" gives the folder "-old". A lone "-"
        // before it is refused as an unknown option.
        if (!optionsEnd && argument.front() == '-') {
            if (argument == "--help" || argument == "-h") {
                return {StartAction::PrintHelp, 0, HelpText(environment.documentsFolder), {}};
            }
            if (argument == "--version")
                return {StartAction::PrintVersion, 0, "pregonix 2.1\n", {}};
            if (argument == "--desktop") {
                desktop = true;
                continue;
            }
            // "--" ends the options, for a folder whose name starts with a dash.
            if (argument == "--") {
                optionsEnd = true;
                continue;
            }
            return UsageError("unknown option " + argument);
        }
        folders.push_back(argument);
    }
    if (folders.size() > 1) {
        return UsageError("more than one folder given (" + folders[0] + ", " + folders[1] + ")");
    }
    // A named folder wins over --desktop, so "--desktop work" opens work and creates nothing.
    if (folders.size() == 1) {
        const std::filesystem::path named(folders.front());
        // An absolute name replaces the current folder in the join. A relative one is put under
        // it: from /home/u, "a/../b" becomes /home/u/b, worked out on the text alone without
        // following links.
        return OpenChecked((environment.currentFolder / named).lexically_normal(), folders.front());
    }
    if (!desktop) {
        return OpenChecked(environment.currentFolder, environment.currentFolder.string());
    }
    const std::filesystem::path folder = DesktopFolder(environment.documentsFolder);
    try {
        store::CreateFolder(folder);
    } catch (const store::FileError& error) {
        return Refusal(kExitCannotCreate, "The folder " + folder.string() +
                                              " could not be created: " + error.reason() + ".");
    }
    // Creating it does not replace the check: the folder may have been there before and be
    // read-only.
    return OpenChecked(folder, folder.string());
}

}  // namespace pregonix::app
