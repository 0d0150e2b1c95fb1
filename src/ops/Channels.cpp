#include "ops/Channels.h"

#include <vector>

#include "formats/appstream/Appstream.h"
#include "formats/chocolatey/Chocolatey.h"
#include "formats/scoop/Scoop.h"
#include "formats/web/Web.h"
#include "formats/winget/Winget.h"

namespace pregonix::app {

std::span<const Channel> Channels() {
    // One row a channel: winget, chocolatey, scoop, appstream, web.
    static const std::vector<Channel> kChannels = {
        {"winget", winget::Export, winget::CheckFiles, winget::Recognises, winget::Read},
        {"chocolatey", chocolatey::Export, chocolatey::CheckFiles, chocolatey::Recognises,
         chocolatey::Read},
        {"scoop", scoop::Export, scoop::CheckFiles, scoop::Recognises, scoop::Read},
        {"appstream", appstream::Export, appstream::CheckFiles, appstream::Recognises,
         appstream::Read},
        // The page is only written: nothing is read back from it.
        Channel{"web", web::Export, web::CheckFiles, web::Recognises, nullptr},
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
