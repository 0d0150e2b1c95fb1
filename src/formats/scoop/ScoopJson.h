#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "formats/channel/Finding.h"

// What the writer, the checks and the reader of a manifest share.
namespace pregonix::scoop::detail {

using Json = nlohmann::ordered_json;

inline constexpr std::string_view kCheckverXpath = "/XML_DIZ_INFO/Program_Info/Program_Version";
// Local file names Scoop unpacks by their extension: an MSI by msiexec, an NSIS installer by
// 7-Zip.
inline constexpr std::string_view kMsiFragment = "#/dl.msi";
inline constexpr std::string_view kSevenZipFragment = "#/dl.7z";

struct ArchKey {
    std::string_view arch;  // the installer fact's
    std::string_view key;   // the manifest's
};
inline constexpr ArchKey kArchKeys[] = {{"x64", "64bit"}, {"x86", "32bit"}, {"arm64", "arm64"}};

// Deeper nesting than any manifest has; the limit keeps recursion over a hostile file bounded.
inline constexpr int kMaxDepth = 64;

// Why bytes are not a manifest (too large, nested too deeply, not JSON, not an object), or
// none; `document` is set when there is none.
std::optional<std::string> ParseManifest(std::string_view bytes, Json& document);

// The manifest text of a document: four blanks of indentation, CR LF line ends, a final line
// end, UTF-8 as it is, "/" unescaped.
std::string WriteManifest(const Json& document);

// The app a manifest path names: "bucket/widget.json" gives "widget".
std::string AppName(std::string_view path);

// Which of the manifest's checks the record's own rules already made in the record's terms, so
// that an export names each fault once.
struct AlreadyReported {
    bool license = false;      // all/license
    bool installers = false;   // all/no-installer, all/installer-incomplete, all/url on one
    bool urlFragment = false;  // the record's own url-fragment rule ran
    bool addresses = false;    // all/url on the homepage, the licence's or the PAD file's
};
std::vector<channel::Finding> CheckManifest(std::string_view path, std::string_view bytes,
                                            const AlreadyReported& reported);

}  // namespace pregonix::scoop::detail
