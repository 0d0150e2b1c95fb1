#pragma once

#include <span>
#include <string_view>

#include "formats/channel/Finding.h"
#include "formats/channel/ReleaseRecord.h"

// The release channels: package managers, software centres and the product page, each written
// as a folder of files from one version's record. Each channel folder under src/formats gives a
// row here; the command line, the window and the tests go through the row.
namespace pregonix::app {

struct Channel {
    std::string_view name;  // as the command line and the window name it: "winget"
    // The files of the channel's layout and what its checks find on them.
    channel::ChannelExport (*exportFiles)(const channel::ReleaseRecord& record);
    // What the checks find on existing files of the channel (paths relative to its folder).
    std::vector<channel::Finding> (*checkFiles)(const channel::ChannelFiles& files);
    // Whether a file (its path as given and its first bytes) is one of the channel's.
    bool (*recognises)(std::string_view path, std::string_view bytes);
    // The record's values and the release facts the files hold; throws channel::ChannelError.
    // None for a channel that is only written.
    channel::ChannelRead (*read)(const channel::ChannelFiles& files);
};

// Every channel, in the order the command line and the window list them.
std::span<const Channel> Channels();
// The row of a channel, or none.
const Channel* ChannelNamed(std::string_view name);

}  // namespace pregonix::app
