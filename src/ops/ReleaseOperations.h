#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/channel/ReleaseFacts.h"
#include "store/FileIo.h"

// A version's release facts, in their own file beside its record, without a window.
namespace pregonix::app {

// "Widget_1.3._PI" gives "Widget_1.3.release.json".
std::string ReleaseFactsFileOf(std::string_view programFile);

// The facts of a version as its file holds them, and the file's bytes (kept members the
// program does not know are written back from them). No file means no facts yet.
struct StoredReleaseFacts {
    channel::ReleaseFacts facts;
    std::string kept;  // the file's bytes; "" when there is none
};
// Throws store::FileError when the file cannot be read and store::ContentError, naming the
// file, when it is not a release facts file.
StoredReleaseFacts ReadReleaseFacts(const store::Folder& folder, std::string_view programFile);

// The file that keeps `facts` for the version, written over `kept` (the file's bytes as they
// were, so that members the program does not know stay): for one store::ReplaceFiles with other
// files, or SaveProgram's `alongside`.
store::FileReplacement ReleaseFactsReplacement(std::string_view programFile,
                                               const channel::ReleaseFacts& facts,
                                               std::string_view kept);

// A text fact's change: its key ("app-id") and its new UTF-8 value ("" clears it).
struct FactChange {
    std::string key;
    std::string value;
};
// `facts` with the changes made in order, each value checked as it is set. Throws
// channel::FactsError, naming the key, for a key that is not one of channel::FactKeys() or a
// value refused.
channel::ReleaseFacts WithTextFacts(channel::ReleaseFacts facts,
                                    const std::vector<FactChange>& changes);

// Why an installer cannot be kept: its URL missing or not http(s), a word that is not one of the
// architectures, types or scopes, a SHA-256 that is not 64 hexadecimal digits, a control
// character in its silent switches. Nothing when it can.
std::optional<std::string> InstallerProblem(const channel::Installer& installer);
// `facts` with the installer after the others. Throws channel::FactsError when it is refused or
// another installer has its URL already.
channel::ReleaseFacts WithInstaller(channel::ReleaseFacts facts, channel::Installer installer);
// `facts` without the installer whose URL is `url` exactly; nothing when none has it.
std::optional<channel::ReleaseFacts> WithoutInstaller(channel::ReleaseFacts facts,
                                                      std::string_view url);

// Why facts given whole (the window's dialog) cannot be saved: the first text fact or
// installer refused, or two installers of one URL. Nothing when they can.
std::optional<std::string> ReleaseFactsProblem(const channel::ReleaseFacts& facts);

// Saves the version's facts whole, over its file as it is now (members the program does not
// know stay). Throws channel::FactsError when ReleaseFactsProblem refuses them and
// store::ContentError when the version is not saved; the caller holds the folder lock.
void SaveReleaseFacts(const store::Folder& folder, std::string_view programFile,
                      const channel::ReleaseFacts& facts);

// The facts file a new version `toProgramFile` starts with: the facts of `fromProgramFile`
// but its installers, release notes and their address, which belong to that release alone.
// None when it has no facts file. Throws as ReadReleaseFacts.
std::vector<store::FileReplacement> ReleaseFactsCopy(const store::Folder& folder,
                                                     std::string_view fromProgramFile,
                                                     std::string_view toProgramFile);

}  // namespace pregonix::app
