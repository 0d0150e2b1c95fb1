#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/channel/Finding.h"
#include "formats/channel/ReleaseRecord.h"
#include "ops/Channels.h"
#include "ops/Formats.h"
#include "store/Date.h"
#include "store/FileIo.h"

// The release channels of one version without a window: its record made into a channel's
// files, what the channels' checks find, the files written, and channel files read back.
namespace pregonix::app {

// Everything the channels are made from, for the version kept in `programFile`: its program
// fields and the company in UTF-8 (a field still holding its initial text empty), its release
// facts, every version of the same program with a release date (newest first, each with its own
// release notes), the PAD file written from the same fields, and `today`. Throws
// store::FileError as the files are read, store::ContentError for a version in the old format.
channel::ReleaseRecord ReleaseRecordOf(const store::Folder& folder, std::string_view programFile,
                                       store::Date today);

// What the checks of one channel found.
struct ChannelFindings {
    std::string_view channel;
    std::vector<channel::Finding> findings;
};
// The findings of each channel, in the order given.
std::vector<ChannelFindings> CheckChannels(const channel::ReleaseRecord& record,
                                           std::span<const Channel* const> channels);
// Whether any channel found an error, or with `strict` a warning.
bool FindsFaults(const std::vector<ChannelFindings>& checked, bool strict);
// A finding as one line: channel::FindingLine, with the channel's name first when the rule is
// not the channel's own ("winget error all/url ...").
std::string ChannelFindingLine(std::string_view channel, const channel::Finding& finding);

// What writing channels' files did.
struct ChannelsWritten {
    std::vector<ChannelFindings> checked;   // every channel's findings
    std::vector<std::string_view> refused;  // channels not written: their checks found an error
    // Files there already, as paths below the folder; without `replace` nothing was written.
    std::vector<std::string> existing;
    std::vector<std::string> written;  // the files written, as paths below the folder
};
// Writes the channels' files below `dir` (made when missing) in one change, all or nothing:
// with `subfolders` each channel into a folder of its name ("winget/manifests/..."), else the
// one channel's layout into `dir` itself. A channel whose checks find an error is not written;
// nothing is written when an existing file would be replaced without `replace`. Nothing is
// written through a link. Throws store::FileError, store::ContentError for a path the system
// cannot spell.
ChannelsWritten WriteChannels(const channel::ReleaseRecord& record,
                              std::span<const Channel* const> channels,
                              const std::filesystem::path& dir, bool replace, bool subfolders);
// The one channel of the version in `programFile`, written into `dir`.
ChannelsWritten ExportChannel(const store::Folder& folder, std::string_view programFile,
                              const Channel& channel, const std::filesystem::path& dir,
                              bool replace, store::Date today);

// The files of one path the user names: a file, named by its file name, or every regular file
// below a folder (a channel's folder, a winget manifest folder), each named by its path from
// that folder.
struct NamedFiles {
    bool folder = false;
    channel::ChannelFiles files;
};
// Each at most channel::kMaxChannelFileBytes. Throws store::FileError.
std::vector<NamedFiles> ReadChannelPaths(const std::vector<std::filesystem::path>& paths);

// Files of one channel, as the channel recognised them.
struct RecognisedFiles {
    const Channel* channel;
    channel::ChannelFiles files;
};
// The files grouped by the first channel that recognises each, in the channels' order. A file
// of a folder that no channel recognises goes with the folder's channel (the PAD file beside a
// product page). Throws FormatError naming a file no channel recognises, given alone or in a
// folder of no channel or of several.
std::vector<RecognisedFiles> RecogniseChannelFiles(const std::vector<NamedFiles>& named,
                                                   std::span<const Channel> channels);
// What each channel's checks find on its files as they stand.
std::vector<ChannelFindings> CheckChannelFiles(const std::vector<RecognisedFiles>& recognised);

// Channel files read for import: the fields as the record would take them (Windows-1252, CR LF
// in a multi-line field), what does not fit (ImportProblem, as a PAD import says it), the
// release facts and what the readers noticed (a licence that is not an SPDX expression, kept
// as found). Where several channels give a field or a fact, the first one's stands.
struct ChannelImport {
    FileImport import;
    channel::ReleaseFacts facts;
    std::vector<ChannelFindings> findings;
};
// Throws FormatError for files a channel cannot read (malformed, too large, hostile) or a
// channel that is only written.
ChannelImport ReadChannelImport(const std::vector<RecognisedFiles>& recognised);
// The stored facts with those the import found set over them: each text fact it holds, and its
// installers when it has any.
channel::ReleaseFacts MergedFacts(channel::ReleaseFacts stored,
                                  const channel::ReleaseFacts& imported);

}  // namespace pregonix::app
