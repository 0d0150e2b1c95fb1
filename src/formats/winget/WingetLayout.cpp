/*
 * Builds the folder and file names of a manifest from its id, version and locale, and turns a
 * manifest's files into parsed trees tagged with their ManifestType. The names are joined as
 * given, without checking them against the schema patterns.
 */
#include <algorithm>

#include "formats/winget/WingetManifest.h"

// Where a manifest's files lie and what they hold as YAML: the layout the export writes and
// the check and the reader expect.
namespace pregonix::winget {

using channel::Finding;
using channel::Level;

// For the id "Ab.Cd" and the version "1.0" this gives manifests/a/Ab/Cd/1.0, without a slash at
// the end. Dots split the id into folders but stay as they are in the version.
std::string ManifestFolder(std::string_view id, std::string_view version) {
    std::string folder = "manifests/";
    if (id.empty()) {
        folder += "_/_";
    } else {
        // The first character whole, lower-cased when it is an ASCII letter.
        std::size_t length = 1;
        // A plain char may be signed, and then no byte would reach the limits below. The lead byte
        // tells the length of the UTF-8 sequence: 0xC3 means two bytes, so both are copied.
        const auto lead = static_cast<unsigned char>(id[0]);
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        // The smaller of the two lengths covers an id that ends in the middle of a character.
        for (const char c : id.substr(0, std::min(length, id.size()))) {
            folder += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        folder += '/';
        for (const char c : id) folder += c == '.' ? '/' : c;
    }
    folder += '/';
    folder += version.empty() ? std::string_view("_") : version;
    return folder;
}

std::string VersionFileName(std::string_view id) {
    return std::string(id) + ".yaml";
}
std::string InstallerFileName(std::string_view id) {
    return std::string(id) + ".installer.yaml";
}
std::string LocaleFileName(std::string_view id, std::string_view locale) {
    return std::string(id) + ".locale." + std::string(locale) + ".yaml";
}

std::vector<ParsedFile> ParseFiles(const channel::ChannelFiles& files,
                                   std::vector<Finding>& findings) {
    std::vector<ParsedFile> parsed;
    for (const channel::ChannelFile& file : files) {
        // The try block stands inside the loop, so one bad file costs only itself and the others
        // are still parsed.
        try {
            YamlNode root = ParseYaml(file.bytes, file.path);
            if (root.kind != YamlNode::Kind::Map) {
                findings.push_back(Finding{Level::Error, "winget/yaml", file.path,
                                           "not a manifest: its YAML is not a map of fields"});
                continue;
            }
            // The type is copied out before the root is moved, since typeNode points into that
            // tree. A ManifestType that is a list or a map counts as none.
            const YamlNode* typeNode = root.Find("ManifestType");
            std::string type =
                typeNode && typeNode->kind == YamlNode::Kind::Scalar ? typeNode->text : "";
            parsed.push_back(ParsedFile{file.path, std::move(root), std::move(type)});
        } catch (const channel::ChannelError& error) {
            findings.push_back(Finding{Level::Error, "winget/yaml", file.path, error.what()});
        }
    }
    return parsed;
}

}  // namespace pregonix::winget
