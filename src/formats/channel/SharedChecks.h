#pragma once

#include <string_view>
#include <vector>

#include "formats/channel/Finding.h"
#include "formats/channel/ReleaseRecord.h"

namespace pregonix::channel {

// The checks every channel runs before its own: control characters in any value that will be
// written, addresses that are not http(s), a release date that is not a date, and (for the
// package channels) missing or incomplete installers. `file` is the file findings are filed
// against; `urls` are the record's addresses the channel writes, by key ("info-url").
struct SharedCheck {
    std::string_view file;
    bool needsInstallers = false;
    std::vector<std::pair<std::string_view, std::string_view>> urls;
};
std::vector<Finding> CheckShared(const ReleaseRecord& record, const SharedCheck& check);

// Whether the text is a real calendar date written YYYY-MM-DD.
bool IsIsoDate(std::string_view text);

}  // namespace pregonix::channel
