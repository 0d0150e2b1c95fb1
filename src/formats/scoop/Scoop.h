#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/channel/Finding.h"
#include "formats/channel/ReleaseRecord.h"

// Scoop: one JSON manifest, bucket/<app>.json, that a bucket repository serves.
namespace pregonix::scoop {

// The manifest of the record's version, and every finding on it: the shared checks, the
// record's own rules, then the manifest's rules on the bytes made.
channel::ChannelExport Export(const channel::ReleaseRecord& record);
// The manifest's rules on existing files (paths relative to the channel's folder).
std::vector<channel::Finding> CheckFiles(const channel::ChannelFiles& files);
// A ".json" file whose text is an object naming a version (and not a release facts file).
bool Recognises(std::string_view path, std::string_view bytes);
// The record's values and the release facts a manifest holds; throws channel::ChannelError
// naming the file for one that is too large, too deeply nested, not JSON or of the wrong shape.
channel::ChannelRead Read(const channel::ChannelFiles& files);

// An installer address with the version in its file name written as the first of Scoop's
// version variables ($version, $underscoreVersion, $dashVersion, $cleanVersion) whose value
// stands there, not inside a longer number; "" when none does.
std::string AutoupdateUrl(std::string_view url, std::string_view version);

}  // namespace pregonix::scoop
