#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/channel/Finding.h"
#include "formats/winget/WingetYaml.h"

// What the export and the check share: the manifest's files parsed, and the rules on them.
namespace pregonix::winget {

inline constexpr std::string_view kManifestVersion = "1.6.0";

// The files of a manifest as parsed; a file that does not parse is a finding instead.
struct ParsedFile {
    std::string path;
    YamlNode root;
    std::string type;  // its ManifestType, "" when it has none
};

// Parses each file; one that is not YAML (or not a map of keys) becomes an error finding.
std::vector<ParsedFile> ParseFiles(const channel::ChannelFiles& files,
                                   std::vector<channel::Finding>& findings);

// The schema's rules and the rules beyond it, on a manifest's parsed files.
std::vector<channel::Finding> CheckManifest(const std::vector<ParsedFile>& files);

// The folder of a manifest: manifests/<p>/<id parts>/<version>, and its file names.
std::string ManifestFolder(std::string_view id, std::string_view version);
std::string VersionFileName(std::string_view id);
std::string InstallerFileName(std::string_view id);
std::string LocaleFileName(std::string_view id, std::string_view locale);

// The schemas' patterns, as the schemas state them.
bool MatchesPackageId(std::string_view text);
bool MatchesPackageVersion(std::string_view text);
bool MatchesLocale(std::string_view text);
bool MatchesUrl(std::string_view text);
bool MatchesSha256(std::string_view text);
bool MatchesManifestVersion(std::string_view text);

}  // namespace pregonix::winget
