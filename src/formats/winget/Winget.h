#pragma once

#include <string_view>
#include <vector>

#include "formats/channel/Finding.h"
#include "formats/channel/ReleaseRecord.h"

// The winget channel: a multi-file manifest of schema 1.6.0, the version, installer and default
// locale files in manifests/<p>/<id parts>/<version>/.
namespace pregonix::winget {

// The three files and every finding: the shared checks, then the manifest rules on the files.
channel::ChannelExport Export(const channel::ReleaseRecord& record);
// The manifest rules on existing files (paths relative to the channel's folder).
std::vector<channel::Finding> CheckFiles(const channel::ChannelFiles& files);
// Whether the file is a winget manifest: a .yaml file whose text names a winget ManifestType.
bool Recognises(std::string_view path, std::string_view bytes);
// The record's values and the release facts of a manifest's files (the three files of a
// folder, or one singleton manifest); throws channel::ChannelError.
channel::ChannelRead Read(const channel::ChannelFiles& files);

}  // namespace pregonix::winget
