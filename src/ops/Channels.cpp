#include "ops/Channels.h"

#include <vector>

#include "formats/winget/Winget.h"

namespace pregonix::app {

std::span<const Channel> Channels() {
    // One row a channel: winget, chocolatey, scoop, appstream, web.
    static const std::vector<Channel> kChannels = {
        {"winget", winget::Export, winget::CheckFiles, winget::Recognises, winget::Read},
    };
    return kChannels;
}

const Channel* ChannelNamed(std::string_view name) {
    for (const Channel& row : Channels()) {
        if (row.name == name) return &row;
    }
    return nullptr;
}

}  // namespace pregonix::app
