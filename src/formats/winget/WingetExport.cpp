/*
 * Turns a release record into the three YAML files of a winget manifest and gathers the findings
 * on them. Export fills one Writer per file, key by key, and puts a schema header before each
 * text. Findings then come in two rounds: first the shared checks on the record's values, each
 * tied to the file that holds the value, then the manifest rules on the finished files, parsed
 * back from their own text. A missing value does not stop the export: its key is left out, or "_"
 * stands for it in the path.
 */
#include <algorithm>

#include "formats/channel/ChannelText.h"
#include "formats/channel/SharedChecks.h"
#include "formats/winget/Winget.h"
#include "formats/winget/WingetManifest.h"

namespace pregonix::winget {
namespace {

using channel::Finding;
using channel::Level;

// A YAML comment that tells editors which schema to use; for "version" it ends in
// winget-manifest.version.1.6.0.schema.json. The second line break leaves an empty line before the
// first key.
std::string Header(std::string_view type) {
    return "# yaml-language-server: $schema=https://aka.ms/winget-manifest." + std::string(type) +
           "." + std::string(kManifestVersion) + ".schema.json\n\n";
}

// Writes "key: value" lines; an empty value is left out, as the schemas' optional fields are.
class Writer {
  public:
    // `lead` goes before the key ("- " for an entry's first key), `column` is the key's column.
    void Put(std::string_view key, std::string_view value, std::size_t column = 0,
             std::string_view lead = "") {
        // Returning before Lead keeps an empty value from leaving indentation or a lone "- "
        // behind.
        if (value.empty()) return;
        Lead(column, lead);
        text_ += key;
        text_ += ": ";
        text_ += Scalar(value, column);
        text_ += '\n';
    }
    // A fixed value the schema gives, written as it is.
    void Fixed(std::string_view key, std::string_view value) {
        // Goes round both Scalar and the test for empty values, so the value must already be valid
        // YAML.
        text_ += key;
        text_ += ": ";
        text_ += value;
        text_ += '\n';
    }
    void Open(std::string_view key, std::size_t column = 0, std::string_view lead = "") {
        // Writes the key whatever follows, unlike Put, so callers first make sure that at least
        // one line will come under it.
        Lead(column, lead);
        text_ += key;
        text_ += ":\n";
    }
    void Item(std::string_view value, std::size_t column = 0) {
        text_ += std::string(column, ' ');
        text_ += "- ";
        text_ += Scalar(value, column);
        text_ += '\n';
    }
    void Raw(std::string_view text) { text_ += text; }
    // Moves the text out, so it has to be the last call on a Writer.
    std::string Take() { return std::move(text_); }

  private:
    // The lead counts as part of the indentation, so the key lands on `column` either way: column
    // 2 with "- " gives no spaces and then the lead, column 2 without it gives two spaces. The
    // column must be no smaller than the lead's length, because the subtraction is unsigned and
    // would wrap.
    void Lead(std::size_t column, std::string_view lead) {
        if (!lead.empty()) {
            text_ += std::string(column - lead.size(), ' ');
            text_ += lead;
        } else {
            text_ += std::string(column, ' ');
        }
    }
    std::string text_;
};

// Changes ASCII letters only, whatever the system locale, which is enough for hexadecimal digits.
std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

}  // namespace

channel::ChannelExport Export(const channel::ReleaseRecord& record) {
    using channel::Clean;
    using channel::Line;
    const channel::ReleaseFacts& facts = record.facts;
    const std::string id = Line(facts.packageId);
    const std::string version = Line(record.version);
    // One value serves DefaultLocale, PackageLocale and the locale file's name, so the three
    // agree.
    const std::string locale = Line(channel::LocaleOf(facts));
    const std::string folder = ManifestFolder(id, version) + "/";
    // An empty id still gives file names, such as _.installer.yaml, in step with the "_" parts
    // ManifestFolder uses.
    const std::string name = id.empty() ? "_" : id;
    const std::string versionPath = folder + VersionFileName(name);
    const std::string installerPath = folder + InstallerFileName(name);
    const std::string localePath = folder + LocaleFileName(name, locale);

    channel::ChannelExport result;
    std::vector<Finding> findings;

    Writer versionFile;
    versionFile.Put("PackageIdentifier", id);
    versionFile.Put("PackageVersion", version);
    versionFile.Put("DefaultLocale", locale);
    versionFile.Fixed("ManifestType", "version");
    versionFile.Fixed("ManifestVersion", kManifestVersion);

    Writer installerFile;
    installerFile.Put("PackageIdentifier", id);
    installerFile.Put("PackageVersion", version);
    installerFile.Put("ReleaseDate", Line(record.release));
    // A bare "Installers:" with nothing under it would be a YAML null, so the key is written only
    // when entries follow.
    if (!facts.installers.empty()) installerFile.Open("Installers");
    for (const channel::Installer& installer : facts.installers) {
        // The first key carries the entry's "- ": an empty architecture moves it to the next.
        std::string_view lead = "- ";
        const auto put = [&](std::string_view key, std::string_view value) {
            if (value.empty()) return;
            installerFile.Put(key, value, 2, lead);
            lead = "";
        };
        // With no architecture and the type exe, the entry starts "- InstallerType: exe" and its
        // later keys are indented by two spaces.
        put("Architecture", Line(installer.arch));
        put("InstallerType", Line(installer.type));
        put("InstallerUrl", Line(installer.url));
        put("InstallerSha256", Upper(Line(installer.sha256)));
        // A portable installer gets no Scope line even when the record gives a scope.
        if (installer.type != "portable") put("Scope", Line(installer.scope));
        const std::string silent = Line(installer.silent);
        if (!silent.empty()) {
            // The lead is still pending here when every value before was empty. The two switches
            // go to column 4, which nests them under this key at column 2.
            installerFile.Open("InstallerSwitches", 2, lead);
            lead = "";
            installerFile.Put("Silent", silent, 4);
            installerFile.Put("SilentWithProgress", silent, 4);
        }
        // A lead still unused means nothing was written for this installer; the empty map keeps
        // its place in the list.
        if (lead == "- ") installerFile.Raw("- {}\n");
    }
    installerFile.Fixed("ManifestType", "installer");
    installerFile.Fixed("ManifestVersion", kManifestVersion);

    Writer localeFile;
    localeFile.Put("PackageIdentifier", id);
    localeFile.Put("PackageVersion", version);
    localeFile.Put("PackageLocale", locale);
    localeFile.Put("Publisher", Line(record.company.name));
    localeFile.Put("PublisherUrl", Line(record.company.homepage));
    localeFile.Put("PublisherSupportUrl", Line(facts.supportUrl));
    localeFile.Put("PrivacyUrl", Line(facts.privacyUrl));
    localeFile.Put("PackageName", Line(record.name));
    localeFile.Put("PackageUrl", Line(record.infoUrl));
    const auto license = channel::LicenseWord(record);
    if (license) localeFile.Put("License", Line(*license));
    localeFile.Put("LicenseUrl", Line(facts.licenseUrl));
    localeFile.Put("Copyright", Line(facts.copyright));
    // ReadLocale brings this field back as desc250, whichever of the three texts was used here.
    localeFile.Put("ShortDescription",
                   Line(channel::First({record.desc250, record.desc80, record.desc45})));
    localeFile.Put("Description", Clean(channel::First({record.desc2000, record.desc450})));
    std::vector<std::string> tags;
    std::vector<std::string> dropped;
    for (std::string& tag : channel::Tags(record.keywords)) {
        // A tag that is too long takes none of the 16 places. With 18 tags of which the third has
        // 41 characters, the third is dropped, the next ones move up, and the last is dropped
        // because 16 are already kept.
        if (channel::CharacterCount(tag) > 40 || tags.size() == 16) {
            dropped.push_back(std::move(tag));
        } else {
            tags.push_back(std::move(tag));
        }
    }
    if (!tags.empty()) {
        localeFile.Open("Tags");
        for (const std::string& tag : tags) localeFile.Item(tag);
    }
    localeFile.Put("ReleaseNotes", Clean(facts.releaseNotes));
    localeFile.Put("ReleaseNotesUrl", Line(facts.releaseNotesUrl));
    localeFile.Fixed("ManifestType", "defaultLocale");
    localeFile.Fixed("ManifestVersion", kManifestVersion);

    // Each Take empties its Writer, so all keys must be written by now. The paths are the same
    // strings the findings below carry.
    result.files = {
        {versionPath, Header("version") + versionFile.Take()},
        {installerPath, Header("installer") + installerFile.Take()},
        {localePath, Header("defaultLocale") + localeFile.Take()},
    };

    // The shared checks, each against the file its value goes into.
    channel::ReleaseRecord localeValues = record;
    // The release date and the installers go into the installer file. Taking them out of this
    // copy, and checking them alone in a second record, keeps their findings from naming the
    // locale file.
    localeValues.release.clear();
    localeValues.facts.installers.clear();
    findings = channel::CheckShared(localeValues, {localePath,
                                                   false,
                                                   {{"company.homepage", record.company.homepage},
                                                    {"support-url", facts.supportUrl},
                                                    {"privacy-url", facts.privacyUrl},
                                                    {"info-url", record.infoUrl},
                                                    {"license-url", facts.licenseUrl},
                                                    {"release-notes-url", facts.releaseNotesUrl}}});
    channel::ReleaseRecord installerValues;
    installerValues.release = record.release;
    installerValues.facts.installers = facts.installers;
    for (Finding& finding : channel::CheckShared(installerValues, {installerPath, true, {}})) {
        findings.push_back(std::move(finding));
    }
    // The License line was left out above in this case, so the gap is reported against the locale
    // file.
    if (!license) {
        findings.push_back(Finding{Level::Error, "all/license", localePath, "fill license"});
    }
    if (!dropped.empty()) {
        std::string text = "Tags keeps 16 tags of at most 40 characters; left out:";
        for (const std::string& tag : dropped) text += " " + tag;
        findings.push_back(
            Finding{Level::Warning, "winget/tags", localePath, text + " (keywords)"});
    }

    // The rules on the files made; what the shared checks already said is not said twice.
    std::vector<Finding> ruleFindings;
    // Reading the text back puts the export under the same rules as CheckFiles, on what was really
    // written and not on the record.
    const std::vector<ParsedFile> parsed = ParseFiles(result.files, ruleFindings);
    for (Finding& finding : CheckManifest(parsed)) ruleFindings.push_back(std::move(finding));
    for (Finding& finding : ruleFindings) {
        // The search also covers rule findings added in earlier rounds of this loop, so a repeat
        // among them is dropped too.
        if (std::find(findings.begin(), findings.end(), finding) == findings.end()) {
            findings.push_back(std::move(finding));
        }
    }
    result.findings = std::move(findings);
    return result;
}

}  // namespace pregonix::winget
