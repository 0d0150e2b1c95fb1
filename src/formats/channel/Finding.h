#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "formats/channel/ReleaseFacts.h"

// What every release channel gives back: its files, what its checks find, and what it reads.
namespace pregonix::channel {

enum class Level { Error, Warning, Info };
std::string_view LevelName(Level level);  // "error", "warning", "info"

// One finding: `rule` is "<channel>/<slug>" ("winget/package-id", "all/url"); `file` is the
// file it is about, relative to the channel's folder; `text` says what is wrong and, for a
// missing value, what to fill ("fill package-id").
struct Finding {
    Level level;
    std::string rule;
    std::string file;
    std::string text;
    bool operator==(const Finding&) const = default;
};
// "<level> <rule> <file>: <text>"
std::string FindingLine(const Finding& finding);
bool HasErrors(const std::vector<Finding>& findings);

// A file of a channel's layout: its path relative to the channel's folder ("bucket/widget.json",
// always with "/") and its bytes.
struct ChannelFile {
    std::string path;
    std::string bytes;
    bool operator==(const ChannelFile&) const = default;
};
using ChannelFiles = std::vector<ChannelFile>;

// What an export makes: the files, and what the checks found on them. With an error among the
// findings the files must not be written.
struct ChannelExport {
    ChannelFiles files;
    std::vector<Finding> findings;
};

// What a channel's files give back to the record: values by the command line's keys of the
// program and company fields ("name", "desc250", "company.name"), UTF-8, in the files' order,
// and the release facts. `findings` are what the reader noticed on the way (a licence that is
// not an SPDX expression, kept as found).
struct ChannelRead {
    std::vector<std::pair<std::string, std::string>> fields;
    ReleaseFacts facts;
    std::vector<Finding> findings;
};

// Bytes that are not a file of the channel (malformed, too large, the wrong root); what() says
// which file and why.
class ChannelError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The largest channel file a reader takes.
inline constexpr std::size_t kMaxChannelFileBytes = 4 * 1024 * 1024;

}  // namespace pregonix::channel

namespace pregonix::channel {

// A licence a channel file names, back into the record: "Freeware" and "Shareware" are the
// record's type, "Proprietary" is what an empty licence is written as, anything else is the
// licence fact, kept as found, with a warning `<channel>/license-not-spdx` when it is not an
// SPDX expression.
void ReadLicense(std::string_view license, std::string_view channel, std::string_view file,
                 ChannelRead& read);
// Tags or keywords back into the record's keywords field: joined with ", ".
std::string JoinKeywords(const std::vector<std::string>& keywords);

}  // namespace pregonix::channel
