#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/channel/Finding.h"

// The page's rules on its files, shared by the export (which knows the record) and the check of
// existing files (which knows only the files).
namespace pregonix::web {

// What the page says about the program, where the PAD file beside it must say the same.
struct PageFacts {
    std::string name;
    std::string version;
    std::string primaryUrl;
    std::string bytes;
    std::string padXmlUrl;  // absolute
};

// The record's side of a check: the addresses the page may link and show, and its facts.
struct RecordSide {
    std::vector<std::string> links;
    std::vector<std::string> images;
    PageFacts facts;
};

// `pad` is the PAD file beside the page, if any. With `record`, links and images must be the
// record's own addresses and the PAD file must match the record; without, links and images must
// be absolute web addresses (or the PAD file), and the PAD file must match what the page shows.
std::vector<channel::Finding> CheckPage(const channel::ChannelFile& page,
                                        const channel::ChannelFile* pad, const RecordSide* record);

// Whether two addresses lie in the same folder (scheme and host in any letter case).
bool SameFolder(std::string_view a, std::string_view b);

}  // namespace pregonix::web
