#include "ops/Channels.h"

#include <vector>

#include "formats/scoop/Scoop.h"

namespace pregonix::app {

std::span<const Channel> Channels() {
    // One row a channel: winget, chocolatey, scoop, appstream, web.
    static const std::vector<Channel> kChannels = {
        {"scoop", scoop::Export, scoop::CheckFiles, scoop::Recognises, scoop::Read},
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
