#pragma once

#include <string_view>
#include <vector>

#include "formats/channel/Finding.h"
#include "formats/channel/ReleaseRecord.h"

// The AppStream channel: one desktop application's metainfo file, "<app-id>.metainfo.xml",
// the file software centres and Flathub read.
namespace pregonix::appstream {

// The metainfo file of the record, and every finding: the shared checks, what the record lacks
// for it, then the validator's and Flathub's rules on the file as written.
channel::ChannelExport Export(const channel::ReleaseRecord& record);
// The same rules on existing metainfo files (paths relative to the channel's folder), with
// today's date from the system clock.
std::vector<channel::Finding> CheckFiles(const channel::ChannelFiles& files);
// Whether a file is a metainfo file: by its name, else by its root element.
bool Recognises(std::string_view path, std::string_view bytes);
// The record's values and release facts a metainfo file holds: the first file of `files` that
// is one. Throws channel::ChannelError naming the file for a file that is not metainfo XML,
// too large, or declaring a DOCTYPE.
channel::ChannelRead Read(const channel::ChannelFiles& files);

}  // namespace pregonix::appstream
