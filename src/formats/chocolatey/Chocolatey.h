#pragma once

#include <string_view>
#include <vector>

#include "formats/channel/Finding.h"
#include "formats/channel/ReleaseRecord.h"

// Chocolatey: a package folder `<id>/` with the package's manifest `<id>.nuspec` (UTF-8, CR LF)
// and its install script `tools/chocolateyinstall.ps1` (UTF-8 with a BOM, CR LF), the script
// downloading the record's installers and running them silently.
namespace pregonix::chocolatey {

// The package folder's two files, and every finding: the checks all channels share, then the
// community repository's rules run on the files as made.
channel::ChannelExport Export(const channel::ReleaseRecord& record);

// The same rules on existing files: a nuspec, alone or with its install script (paths relative
// to the channel's folder, or bare file names). Throws channel::ChannelError for a file that
// cannot be read as a nuspec, naming the file and the reason.
std::vector<channel::Finding> CheckFiles(const channel::ChannelFiles& files);

// A nuspec (by its extension, or an XML file whose root is a package's manifest), or a
// Chocolatey install script.
bool Recognises(std::string_view path, std::string_view bytes);

// The record's values and release facts a nuspec holds, and, with its install script beside
// it, the installers. Throws channel::ChannelError for a file over channel::kMaxChannelFileBytes,
// a DOCTYPE (no entity is ever expanded), malformed XML, or another root than a package.
channel::ChannelRead Read(const channel::ChannelFiles& files);

}  // namespace pregonix::chocolatey
