/*
 * Reads existing winget manifests, either to judge them or to take their values over. CheckFiles
 * collects findings and goes on past a file that does not parse, while Read throws ChannelError at
 * the first thing it cannot use. Read parses all files, picks one for each role by its
 * ManifestType, and fills a ChannelRead: record values go into `fields` as pairs of key and text,
 * release facts into `facts`. Recognises only searches the raw text, so it can be asked before
 * anything is parsed.
 */
#include <algorithm>

#include "formats/channel/ChannelText.h"
#include "formats/winget/Winget.h"
#include "formats/winget/WingetManifest.h"

namespace pregonix::winget {
namespace {

using channel::ChannelError;

// The text of a field; a field that is not text is refused, since it cannot be a value.
std::string Text(const YamlNode& map, std::string_view field, std::string_view file) {
    // A missing field and a null one both give "", so callers test only for empty text.
    const YamlNode* node = map.Find(field);
    if (!node || node->kind == YamlNode::Kind::Null) return "";
    if (node->kind != YamlNode::Kind::Scalar) {
        throw ChannelError(std::string(file) + ": " + std::string(field) + " is not text");
    }
    return node->text;
}

// An entry's own field hides the root's even when it is null. The whole node is taken and nothing
// is merged: an entry whose switches hold only Silent does not get SilentWithProgress from the
// root.
const YamlNode* EffectiveNode(const YamlNode& entry, const YamlNode& root, std::string_view field) {
    if (const YamlNode* own = entry.Find(field)) return own;
    return root.Find(field);
}

std::string EffectiveText(const YamlNode& entry, const YamlNode& root, std::string_view field,
                          std::string_view file) {
    // Tests whether the field is there, not whether it has text, so an empty field in the entry
    // also hides the root's value.
    if (entry.Find(field)) return Text(entry, field, file);
    return Text(root, field, file);
}

std::vector<std::string> TextList(const YamlNode& map, std::string_view field,
                                  std::string_view file) {
    std::vector<std::string> texts;
    const YamlNode* node = map.Find(field);
    if (!node || node->kind == YamlNode::Kind::Null) return texts;
    if (node->kind != YamlNode::Kind::Sequence) {
        throw ChannelError(std::string(file) + ": " + std::string(field) + " is not a list");
    }
    for (const YamlNode& item : node->items) {
        // A null item, such as a "- " with nothing after it, is skipped; a nested list or map is
        // refused.
        if (item.kind == YamlNode::Kind::Null) continue;
        if (item.kind != YamlNode::Kind::Scalar) {
            throw ChannelError(std::string(file) + ": an item of " + std::string(field) +
                               " is not text");
        }
        texts.push_back(item.text);
    }
    return texts;
}

// InstallerType, Scope and InstallerSwitches may stand once at the root for all entries, so these
// three fall back to it. The architecture, address and digest are read from the entry alone.
void ReadInstallers(const ParsedFile& file, channel::ChannelRead& read) {
    const YamlNode& root = file.root;
    const YamlNode* installers = root.Find("Installers");
    if (!installers || installers->kind == YamlNode::Kind::Null) return;
    if (installers->kind != YamlNode::Kind::Sequence) {
        throw ChannelError(file.path + ": Installers is not a list");
    }
    for (const YamlNode& entry : installers->items) {
        // One bad entry refuses the whole manifest, so no installer is lost without notice.
        if (entry.kind != YamlNode::Kind::Map) {
            throw ChannelError(file.path + ": an entry of Installers is not a map");
        }
        channel::Installer installer;
        installer.arch = Text(entry, "Architecture", file.path);
        installer.type = EffectiveText(entry, root, "InstallerType", file.path);
        installer.url = Text(entry, "InstallerUrl", file.path);
        // The manifest writes the digest upper-case, the facts keep it as sha256sum prints it:
        // an import of the channel's own files gives the facts they were made from.
        installer.sha256 = Text(entry, "InstallerSha256", file.path);
        for (char& c : installer.sha256) {
            if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        }
        installer.scope = EffectiveText(entry, root, "Scope", file.path);
        // Switches that are not a map are passed over without an error, and the silent switch
        // stays empty.
        if (const YamlNode* switches = EffectiveNode(entry, root, "InstallerSwitches");
            switches && switches->kind == YamlNode::Kind::Map) {
            installer.silent = Text(*switches, "Silent", file.path);
            // The export writes one value under both keys, so either can give it back; Silent goes
            // first.
            if (installer.silent.empty()) {
                installer.silent = Text(*switches, "SilentWithProgress", file.path);
            }
        }
        read.facts.installers.push_back(std::move(installer));
    }
}

void ReadLocale(const ParsedFile& file, channel::ChannelRead& read) {
    const YamlNode& root = file.root;
    // Only values with text become fields, so a key missing from the manifest gives no empty entry
    // in `fields`. The facts further down are assigned even when empty.
    const auto field = [&](std::string_view key, std::string_view name) {
        std::string value = Text(root, name, file.path);
        if (!value.empty()) read.fields.emplace_back(std::string(key), std::move(value));
    };
    field("name", "PackageName");
    field("desc250", "ShortDescription");
    field("desc2000", "Description");
    const std::vector<std::string> tags = TextList(root, "Tags", file.path);
    // The record holds its keywords as one text, so the list is joined here; Export splits it
    // again with channel::Tags.
    if (!tags.empty()) read.fields.emplace_back("keywords", channel::JoinKeywords(tags));
    field("info-url", "PackageUrl");
    field("company.name", "Publisher");
    field("company.homepage", "PublisherUrl");
    channel::ReadLicense(Text(root, "License", file.path), "winget", file.path, read);
    channel::ReleaseFacts& facts = read.facts;
    facts.locale = Text(root, "PackageLocale", file.path);
    facts.copyright = Text(root, "Copyright", file.path);
    facts.licenseUrl = Text(root, "LicenseUrl", file.path);
    facts.supportUrl = Text(root, "PublisherSupportUrl", file.path);
    facts.privacyUrl = Text(root, "PrivacyUrl", file.path);
    facts.releaseNotes = Text(root, "ReleaseNotes", file.path);
    facts.releaseNotesUrl = Text(root, "ReleaseNotesUrl", file.path);
}

}  // namespace

// Findings on files that could not be parsed come first. The manifest rules then see only the
// files that were parsed.
std::vector<channel::Finding> CheckFiles(const channel::ChannelFiles& files) {
    std::vector<channel::Finding> findings;
    const std::vector<ParsedFile> parsed = ParseFiles(files, findings);
    for (channel::Finding& finding : CheckManifest(parsed)) findings.push_back(std::move(finding));
    return findings;
}

bool Recognises(std::string_view path, std::string_view bytes) {
    // The extension is compared in lower case, so "A.YAML" counts too. Both words in the text are
    // matched in their exact case.
    std::string lower(path);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (!lower.ends_with(".yaml") && !lower.ends_with(".yml")) return false;
    return bytes.find("PackageIdentifier") != std::string_view::npos &&
           bytes.find("ManifestType") != std::string_view::npos;
}

channel::ChannelRead Read(const channel::ChannelFiles& files) {
    std::vector<ParsedFile> parsed;
    for (const channel::ChannelFile& file : files) {
        // An error from the parser is not caught here, so a single broken file ends the import,
        // unlike in ParseFiles.
        YamlNode root = ParseYaml(file.bytes, file.path);
        if (root.kind != YamlNode::Kind::Map) {
            throw ChannelError(file.path + ": not a winget manifest (its YAML is not a map)");
        }
        std::string type = Text(root, "ManifestType", file.path);
        parsed.push_back(ParsedFile{file.path, std::move(root), std::move(type)});
    }
    // Gives the one file of a type, or null when there is none. Two of the same type are an error,
    // since nothing tells which should win. The pointers lead into `parsed`, which must not change
    // from here on.
    const auto ofType = [&](std::string_view type) -> const ParsedFile* {
        const ParsedFile* found = nullptr;
        for (const ParsedFile& file : parsed) {
            if (file.type != type) continue;
            if (found) {
                throw ChannelError(file.path + ": a second " + std::string(type) +
                                   " manifest beside " + found->path);
            }
            found = &file;
        }
        return found;
    };
    // A singleton holds the fields of all three files, so it fills every role and other files
    // beside it are not used. Without one, each role is looked up alone and may stay empty.
    const ParsedFile* singleton = ofType("singleton");
    const ParsedFile* version = singleton ? singleton : ofType("version");
    const ParsedFile* installer = singleton ? singleton : ofType("installer");
    const ParsedFile* locale = singleton ? singleton : ofType("defaultLocale");
    // One of the roles is enough to go on. A set with only other types, such as additional locale
    // files, is refused.
    if (!version && !installer && !locale) {
        throw ChannelError((files.empty() ? std::string("winget") : files.front().path) +
                           ": no winget manifest (ManifestType version, installer, "
                           "defaultLocale or singleton)");
    }

    channel::ChannelRead read;
    // The id and version come from a single file: the version file if there is one, then the
    // installer file, then the locale file. The test above makes sure that one of them exists.
    const ParsedFile& first = version ? *version : installer ? *installer : *locale;
    const std::string packageVersion = Text(first.root, "PackageVersion", first.path);
    read.facts.packageId = Text(first.root, "PackageIdentifier", first.path);
    if (!packageVersion.empty()) read.fields.emplace_back("version", packageVersion);
    if (installer) {
        const std::string release = Text(installer->root, "ReleaseDate", installer->path);
        if (!release.empty()) read.fields.emplace_back("release", release);
        ReadInstallers(*installer, read);
    }
    // The locale file names its own locale in PackageLocale. DefaultLocale from the version file
    // is used only when no locale file is there.
    if (locale) {
        ReadLocale(*locale, read);
    } else if (version) {
        read.facts.locale = Text(version->root, "DefaultLocale", version->path);
    }
    return read;
}

}  // namespace pregonix::winget
