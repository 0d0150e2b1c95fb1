#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/channel/Finding.h"
#include "formats/channel/ReleaseRecord.h"

// The product page: one self-contained index.html (no script, no style sheet or font from
// elsewhere, images only from the record's own addresses) and, beside it, the PAD file of the
// same record, so that the page and the file a download site fetches tell the same story.
namespace pregonix::web {

inline constexpr std::string_view kPage = "index.html";

// The page and the PAD file (record.padFile, named after the last segment of pad-xml-url), and
// every finding: the shared checks, the record's own gaps, then the page's rules on the files.
channel::ChannelExport Export(const channel::ReleaseRecord& record);

// The page's rules on an existing index.html and, when one is given beside it, its PAD file.
// Without the record, links and images are only required to be absolute web addresses (or the
// PAD file beside the page).
std::vector<channel::Finding> CheckFiles(const channel::ChannelFiles& files);

// An .html or .htm file that starts as an HTML5 document.
bool Recognises(std::string_view path, std::string_view bytes);

// The name the PAD file gets beside the page: the last path segment of pad-xml-url.
std::string PadFileName(const channel::ReleaseRecord& record);

}  // namespace pregonix::web
