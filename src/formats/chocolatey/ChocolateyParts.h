#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/channel/Finding.h"

// What the writer, the reader and the checks of the Chocolatey files share; not part of the
// channel's interface.
namespace pregonix::chocolatey::detail {

inline constexpr std::string_view kNamespace =
    "http://schemas.microsoft.com/packaging/2015/06/nuspec.xsd";
inline constexpr std::string_view kScriptName = "chocolateyinstall.ps1";
inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The silent arguments the Chocolatey templates carry for the installers they know.
inline constexpr std::string_view kMsiArgs = "/qn /norestart";
inline constexpr std::string_view kInnoArgs = "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /SP-";
inline constexpr std::string_view kNsisArgs = "/S";

inline constexpr std::string_view kInstallPackage = "Install-ChocolateyPackage";
inline constexpr std::string_view kInstallZip = "Install-ChocolateyZipPackage";
inline constexpr std::string_view kWebFile = "Get-ChocolateyWebFile";

// A nuspec as the checks and the reader see it: the metadata elements by local name with their
// text after XML parsing (LF line ends, entities decoded), in the file's order.
struct Nuspec {
    std::vector<std::pair<std::string, std::string>> metadata;
    bool hasDependency = false;  // a <dependency> anywhere below <dependencies>
    std::string bytes;           // the file as given, for the text-anywhere rules
    // The element's text, or none when the element is absent.
    const std::string* Find(std::string_view name) const;
};
// Throws channel::ChannelError naming `path`: too large, a DOCTYPE, malformed, not a package.
Nuspec ParseNuspec(std::string_view path, std::string_view bytes);

// An install script's `$packageArgs = @{ ... }` and the function called with it.
struct ScriptArg {
    std::string key;
    std::string value;  // a single-quoted string's text, else the value as written
    bool quoted = false;
};
struct Script {
    std::string function;  // "Install-ChocolateyPackage", ... or "" when none is called
    std::vector<ScriptArg> args;
    const ScriptArg* Find(std::string_view key) const;  // keys ignore letter case
};
// Whatever of that layout the bytes hold; never throws (size is the caller's business).
Script ParseScript(std::string_view bytes);

// Text for an XML element (& < > escaped; nothing else).
std::string XmlText(std::string_view text);
// A PowerShell single-quoted string: every quote the tokenizer takes as a single quote doubled.
std::string PowerShellQuoted(std::string_view text);
// Markdown headings written "#Heading" get a blank after their run of "#".
std::string SpaceHeadings(std::string_view text);
// Whether a line is a "#Heading" without the blank.
bool IsUnspacedHeading(std::string_view line);

// Length as .NET counts it: UTF-16 code units.
std::size_t Utf16Length(std::string_view utf8);
// Whether the text parses as a NuGet version: 1-4 numeric parts, an optional -label.label of
// [0-9A-Za-z-] (numeric labels without leading zeros) and an optional +metadata.
bool IsNuGetVersion(std::string_view version);
// Whether the id matches ^\w+([.-]\w+)*$ (any non-ASCII character counts as a word character).
bool IsPackageIdForm(std::string_view id);
// An absolute URI: a scheme, ":", something after it, and no blank or control character.
bool IsAbsoluteUri(std::string_view uri);
// The host of an absolute URL, lower-cased ("" when it has none).
std::string UrlHost(std::string_view url);
// The first text matching [a-z0-9._%+-]+@[a-z0-9.-]+\.[a-z]{2,} (any letter case), if any.
std::optional<std::string> FindEmail(std::string_view text);
std::string Lower(std::string_view text);
// Splits at runs of blanks, tabs and line breaks.
std::vector<std::string> Words(std::string_view text);

// The keys to fill for the nuspec's elements and the installer rules, when the files were made
// from a record; without them a finding only says what the file lacks.
struct Fill {
    std::string_view element;
    std::string_view key;
};
std::vector<channel::Finding> CheckNuspec(const Nuspec& nuspec, const std::string& file,
                                          const std::vector<Fill>* fill);
// The script's rules: its name and place, the arguments it must not mention, and (unless the
// record's installers were checked already) the silent arguments and file type its
// installer needs.
std::vector<channel::Finding> CheckScript(const std::string& path, std::string_view bytes,
                                          bool installersChecked);

}  // namespace pregonix::chocolatey::detail
