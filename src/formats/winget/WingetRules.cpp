/*
 * Checks a parsed winget manifest against tables of schema rules and returns findings, leaving the
 * files unchanged. CheckManifest takes the files in order and gives each its own FileCheck, and
 * all of these append to one findings vector, so per-file findings follow the order of the files.
 * The tables say what a field may hold; FileCheck::Field settles absent, null and non-text nodes
 * and hands text on to Value, which tests length, pattern and allowed words. Rules a table can't
 * express, such as values inherited from the root, clashes between installers or the folder path,
 * have functions of their own. What concerns the manifest as a whole is remembered during the loop
 * and judged after it.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "formats/channel/ChannelText.h"
#include "formats/channel/ReleaseFacts.h"
#include "formats/channel/SharedChecks.h"
#include "formats/winget/WingetManifest.h"

namespace pregonix::winget {
namespace {

using channel::Finding;
using channel::Level;

// Selects the matcher that Matches runs on a value. None accepts any text, so such a rule limits
// only length or allowed words.
enum class Pattern { None, Id, Version, Locale, Url, Sha256, ManifestVersion, Date };

// One field of a schema: its limits and, for a value the record fills, the key to fill.
struct FieldRule {
    // The text members are views, not copies: the characters behind them must outlive the rule.
    // That holds for the literals in the tables and for a switch name that views a key of the
    // parsed tree.
    std::string_view field;
    std::string_view key;  // the command line's key, "" for a fixed value
    // Decides only what absence means: an optional field may be absent or null without a finding,
    // but text it does hold is still checked in full.
    bool required = false;
    // Counted in characters as channel::CharacterCount sees them, not in bytes. A rule that sets a
    // minimum must set maxLength too, since the message then prints both ends of the range.
    std::size_t minLength = 0;
    std::size_t maxLength = 0;  // 0: none
    Pattern pattern = Pattern::None;
    // A span into an array kept elsewhere, so that array needs static lifetime. Empty means no
    // fixed list of words applies.
    std::span<const std::string_view> allowed = {};
    // For a required field the record fills: the rule and text of its absence.
    std::string_view missingRule = "winget/required-field";
    // When set, this text is used whole instead of one built from field and key.
    std::string_view missingText = "";
};

// Spans in the rules point at these arrays, so they must stay at namespace scope. The order here
// is also the order in which the message lists the allowed words.
constexpr std::array<std::string_view, 5> kArchitectures = {"x86", "x64", "arm", "arm64",
                                                            "neutral"};
constexpr std::array<std::string_view, 11> kInstallerTypes = {
    "msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "portable"};
constexpr std::array<std::string_view, 2> kScopes = {"user", "machine"};

// The three header rules stand apart from the tables because CheckManifest applies them to each
// file and compares the values between files.
const FieldRule kIdentifier{"PackageIdentifier",
                            "package-id",
                            true,
                            0,
                            128,
                            Pattern::Id,
                            {},
                            "winget/package-id",
                            "fill package-id (form Publisher.Package)"};
// CheckManifest recognises this rule by its address to run CheckVersionValue as well, so its loop
// has to go over pointers to these objects and not over copies.
const FieldRule kVersion{
    "PackageVersion",         "version",     true, 0, 128, Pattern::Version, {},
    "winget/package-version", "fill version"};
// The empty key marks a value the record does not fill, so messages on it end without naming a
// key.
const FieldRule kManifestVersionRule{"ManifestVersion", "", true, 0, 0, Pattern::ManifestVersion};

const FieldRule kVersionFields[] = {
    {"DefaultLocale", "locale", true, 0, 20, Pattern::Locale},
};
// Fields read at the root of the installer file. InstallerLocale is here and in kInstallerFields,
// because an entry without its own takes the root's.
const FieldRule kInstallerRootFields[] = {
    {"ReleaseDate", "release", false, 0, 0, Pattern::Date},
    {"InstallerLocale", "", false, 0, 20, Pattern::Locale},
};
// Checked on the entry itself. InstallerType and Scope are left out on purpose: they may stand at
// the root instead, so CheckInstallers looks up the effective value and calls Value on that.
const FieldRule kInstallerFields[] = {
    {"InstallerLocale", "", false, 0, 20, Pattern::Locale},
    {"Architecture", "installer.arch", true, 0, 0, Pattern::None, kArchitectures},
    {"InstallerUrl", "installer.url", true, 0, 2048, Pattern::Url},
    {"InstallerSha256", "installer.sha256", true, 0, 0, Pattern::Sha256},
};
// The required flags hold for the default locale. For an additional locale CheckLocale clears
// them, while the length and pattern limits stay in force.
const FieldRule kLocaleFields[] = {
    {"PackageLocale", "locale", true, 0, 20, Pattern::Locale},
    {"Publisher",
     "company.name",
     true,
     2,
     256,
     Pattern::None,
     {},
     "winget/publisher",
     "fill company.name"},
    {"PublisherUrl", "company.homepage", false, 0, 2048, Pattern::Url},
    {"PublisherSupportUrl", "support-url", false, 0, 2048, Pattern::Url},
    {"PrivacyUrl", "privacy-url", false, 0, 2048, Pattern::Url},
    {"PackageName", "name", true, 2, 256, Pattern::None, {}, "winget/package-name", "fill name"},
    {"PackageUrl", "info-url", false, 0, 2048, Pattern::Url},
    {"License", "license", true, 3, 512, Pattern::None, {}, "all/license", "fill license"},
    {"LicenseUrl", "license-url", false, 0, 2048, Pattern::Url},
    {"Copyright", "copyright", false, 3, 512},
    {"ShortDescription",
     "desc250",
     true,
     3,
     256,
     Pattern::None,
     {},
     "winget/short-description",
     "fill desc250"},
    {"Description", "desc2000", false, 3, 10000},
    {"ReleaseNotes", "release-notes", false, 1, 10000},
    {"ReleaseNotesUrl", "release-notes-url", false, 0, 2048, Pattern::Url},
};

// The switch has no default, which lets a compiler warn when a new Pattern has no case. An
// enumerator without one would reach the last return and accept any text.
bool Matches(Pattern pattern, std::string_view text) {
    switch (pattern) {
        case Pattern::None:
            return true;
        case Pattern::Id:
            return MatchesPackageId(text);
        case Pattern::Version:
            return MatchesPackageVersion(text);
        case Pattern::Locale:
            return MatchesLocale(text);
        case Pattern::Url:
            return MatchesUrl(text);
        case Pattern::Sha256:
            return MatchesSha256(text);
        case Pattern::ManifestVersion:
            return MatchesManifestVersion(text);
        case Pattern::Date:
            return channel::IsIsoDate(text);
    }
    return true;
}

// Changes ASCII letters only, whatever the process locale, so the bytes of UTF-8 characters pass
// through untouched.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string Joined(std::span<const std::string_view> words) {
    std::string joined;
    for (const std::string_view word : words) {
        // The separator goes in before each word but the first, so kScopes gives "user, machine"
        // with nothing trailing.
        if (!joined.empty()) joined += ", ";
        joined += word;
    }
    return joined;
}

// The text of a field, or none when it is absent or empty.
std::optional<std::string> TextOf(const YamlNode& map, std::string_view field) {
    // A map or a sequence counts as no text as well. Callers that must tell a wrong type from an
    // absent field look at the node themselves.
    const YamlNode* node = map.Find(field);
    if (!node || node->kind != YamlNode::Kind::Scalar || node->text.empty()) return std::nullopt;
    return node->text;
}

// The checks of one file, collecting findings against its path.
class FileCheck {
  public:
    // Keeps references only: the file and the vector must outlive the check. CheckManifest makes
    // one for each file over the same vector.
    FileCheck(const ParsedFile& file, std::vector<Finding>& findings)
        : file_(file), findings_(findings) {}

    void Add(Level level, std::string_view rule, std::string text) {
        findings_.push_back(Finding{level, std::string(rule), file_.path, std::move(text)});
    }

    // The schema's rules on one field of `map`; `which` names the installer, " (installer 2)".
    void Field(const YamlNode& map, const FieldRule& rule, std::string_view which = "") {
        const YamlNode* node = map.Find(rule.field);
        // The hint closing a message, such as " (company.name)", tells the user which key of the
        // record to change.
        const std::string fill = rule.key.empty() ? "" : " (" + std::string(rule.key) + ")";
        if (!node || (node->kind == YamlNode::Kind::Null) ||
            (node->kind == YamlNode::Kind::Scalar && node->text.empty() && rule.required)) {
            if (!rule.required) return;
            std::string text;
            // The rule's own text comes first, then one built from the key, then the bare field.
            // PackageVersion gives "fill version", DefaultLocale gives "DefaultLocale is missing:
            // fill locale" and ManifestVersion, without a key, "ManifestVersion is missing".
            if (!rule.missingText.empty()) {
                text = std::string(rule.missingText);
            } else if (!rule.key.empty()) {
                text = std::string(rule.field) + " is missing: fill " + std::string(rule.key);
            } else {
                text = std::string(rule.field) + " is missing";
            }
            Add(Level::Error, rule.missingRule, text + std::string(which));
            return;
        }
        // Stops here because a map or a sequence has no text for Value to measure or match.
        if (node->kind != YamlNode::Kind::Scalar) {
            Add(Level::Error, "winget/field-type",
                std::string(rule.field) + " is not text" + std::string(which) + fill);
            return;
        }
        Value(rule, node->text, which);
    }

    // Also called without Field for values that are not a plain lookup in one map: the effective
    // InstallerType and Scope, single switches and single tags. The length, pattern and word tests
    // don't stop each other, so one value can raise several findings.
    void Value(const FieldRule& rule, std::string_view value, std::string_view which = "") {
        const std::string fill = rule.key.empty() ? "" : " (" + std::string(rule.key) + ")";
        const std::size_t length = channel::CharacterCount(value);
        // A maximum of 0 switches the upper limit off, so ManifestVersion passes at any length.
        // For Publisher, 1 character fails against 2 to 256, while 2 and 256 both pass.
        if (length < rule.minLength || (rule.maxLength > 0 && length > rule.maxLength)) {
            std::string limit = rule.minLength > 0 ? std::to_string(rule.minLength) + " to " +
                                                         std::to_string(rule.maxLength)
                                                   : "at most " + std::to_string(rule.maxLength);
            Add(Level::Error, "winget/field-length",
                std::string(rule.field) + std::string(which) + " is " + std::to_string(length) +
                    " characters; the schema allows " + limit + fill);
        }
        if (!Matches(rule.pattern, value)) {
            // PackageVersion is the one field with this pattern, so the message can name it and
            // list the characters directly.
            if (rule.pattern == Pattern::Version) {
                Add(Level::Error, "winget/package-version",
                    "PackageVersion holds one of \\ / : * ? \" < > | or a control character: " +
                        std::string(value) + fill);
            } else if (rule.pattern == Pattern::Locale && channel::LocaleProblem(value)) {
                Add(Level::Error, "winget/bcp47",
                    std::string(rule.field) + std::string(which) + " " +
                        *channel::LocaleProblem(value) + ": " + std::string(value) + fill);
            } else {
                Add(Level::Error, "winget/field-pattern",
                    std::string(rule.field) + std::string(which) +
                        " does not match the schema's pattern: " + std::string(value) + fill);
            }
        } else if (rule.pattern == Pattern::Locale && channel::LocaleProblem(value)) {
            Add(Level::Error, "winget/bcp47",
                std::string(rule.field) + std::string(which) + " " +
                    *channel::LocaleProblem(value) + ": " + std::string(value) + fill);
        }
        // The comparison is exact, case included: "X64" for Architecture is reported as not one of
        // x86, x64, arm, arm64, neutral.
        if (!rule.allowed.empty() &&
            std::find(rule.allowed.begin(), rule.allowed.end(), value) == rule.allowed.end()) {
            Add(Level::Error, "winget/field-enum",
                std::string(rule.field) + std::string(which) + " is not one of " +
                    Joined(rule.allowed) + ": " + std::string(value) + fill);
        }
    }

  private:
    const ParsedFile& file_;
    std::vector<Finding>& findings_;
};

// The installer fields an entry takes from the root when it has none of its own.
const YamlNode* Effective(const YamlNode& entry, const YamlNode& root, std::string_view field) {
    // The entry's node wins by being present, even when it is null or empty, and then hides the
    // root's value. Maps are not merged: an entry with its own InstallerSwitches takes none from
    // the root.
    if (const YamlNode* own = entry.Find(field)) return own;
    return root.Find(field);
}

// Gives "" for an absent node and for one that isn't text, so a caller that has to report a wrong
// type must use Effective.
std::string EffectiveText(const YamlNode& entry, const YamlNode& root, std::string_view field) {
    const YamlNode* node = Effective(entry, root, field);
    return node && node->kind == YamlNode::Kind::Scalar ? node->text : "";
}

// What the comparison of installers needs from one entry, with values inherited from the root
// already filled in where the entry may inherit them.
struct InstallerView {
    // The position in the list counted from 1, as in the messages. It is stored because entries
    // that are not maps get no view, so an index into the views can differ from it.
    std::size_t number;
    std::string type;
    std::string arch;
    std::string locale;
    std::string scope;
    std::string url;
    std::string sha256;
};

// Works in two passes: the first checks each entry alone and records a view of it, the second
// compares the views in pairs. The root fields are checked before the list, so they are reported
// even when there is no installer.
void CheckInstallers(const ParsedFile& file, FileCheck& check) {
    const YamlNode& root = file.root;
    for (const FieldRule& rule : kInstallerRootFields) check.Field(root, rule);
    const YamlNode* installers = root.Find("Installers");
    // Absent, null and an empty list all mean the same to the user, so they share one finding.
    // Other kinds fall through to the type check.
    if (!installers || installers->kind == YamlNode::Kind::Null ||
        (installers->kind == YamlNode::Kind::Sequence && installers->items.empty())) {
        check.Add(Level::Error, "all/no-installer", "no installer: fill installer (installer add)");
        return;
    }
    if (installers->kind != YamlNode::Kind::Sequence) {
        check.Add(Level::Error, "winget/field-type", "Installers is not a list");
        return;
    }
    // Too many entries give a finding but don't end the check; each entry is still examined.
    if (installers->items.size() > 1024) {
        check.Add(Level::Error, "winget/field-length",
                  "Installers has " + std::to_string(installers->items.size()) +
                      " entries; the schema allows at most 1024");
    }
    std::vector<InstallerView> views;
    for (std::size_t index = 0; index < installers->items.size(); ++index) {
        const YamlNode& entry = installers->items[index];
        const std::string which = " (installer " + std::to_string(index + 1) + ")";
        if (entry.kind != YamlNode::Kind::Map) {
            check.Add(Level::Error, "winget/field-type", "Installers entry is not a map" + which);
            // No view is recorded for this entry, so it takes no part in the comparison below.
            continue;
        }
        for (const FieldRule& rule : kInstallerFields) {
            const YamlNode* node = entry.Find(rule.field);
            const bool absent = !node || node->kind == YamlNode::Kind::Null ||
                                (node->kind == YamlNode::Kind::Scalar && node->text.empty());
            // Caught before Field so that an incomplete installer is reported as
            // all/installer-incomplete with the key to fill, and not under the rule's own
            // missingRule.
            if (rule.required && absent) {
                check.Add(Level::Error, "all/installer-incomplete",
                          "fill " + std::string(rule.key) + which);
                continue;
            }
            check.Field(entry, rule, which);
        }
        // Built here and passed to Value instead of Field, because Field would look only at the
        // entry and miss a type given at the root.
        const FieldRule typeRule{"InstallerType", "installer.type", true, 0, 0,
                                 Pattern::None,   kInstallerTypes};
        const YamlNode* type = Effective(entry, root, "InstallerType");
        // The three outcomes are the ones Field tells apart, repeated for the effective node:
        // absent, not text, or text to be checked.
        if (!type || type->kind == YamlNode::Kind::Null ||
            (type->kind == YamlNode::Kind::Scalar && type->text.empty())) {
            check.Add(Level::Error, "all/installer-incomplete", "fill installer.type" + which);
        } else if (type->kind != YamlNode::Kind::Scalar) {
            check.Add(Level::Error, "winget/field-type", "InstallerType is not text" + which);
        } else {
            check.Value(typeRule, type->text, which);
        }
        const FieldRule scopeRule{"Scope", "installer.scope", false, 0, 0, Pattern::None, kScopes};
        const std::string scope = EffectiveText(entry, root, "Scope");
        // Scope is optional, so an absent or empty one raises nothing.
        if (!scope.empty()) check.Value(scopeRule, scope, which);

        const std::string typeText = EffectiveText(entry, root, "InstallerType");
        const YamlNode* switches = Effective(entry, root, "InstallerSwitches");
        std::string silent;
        std::string withProgress;
        if (switches && switches->kind == YamlNode::Kind::Map) {
            // The texts already examined for this installer. It starts afresh for each entry, so
            // the same switches in two installers are reported for both.
            std::vector<std::string> checked;
            for (const auto& [name, value] : switches->entries) {
                if (value.kind != YamlNode::Kind::Scalar && value.kind != YamlNode::Kind::Null) {
                    check.Add(Level::Error, "winget/field-type",
                              "InstallerSwitches." + name + " is not text" + which);
                    continue;
                }
                // These two are taken before the skip below. Otherwise a SilentWithProgress equal
                // to Silent would stay empty and set off the exe warning further down.
                if (name == "Silent") silent = value.text;
                if (name == "SilentWithProgress") withProgress = value.text;
                // Silent and SilentWithProgress usually hold the same switches: one finding.
                if (std::find(checked.begin(), checked.end(), value.text) != checked.end()) {
                    continue;
                }
                checked.push_back(value.text);
                // Custom may run to 2048 characters, the other switches to 512; a scalar that is
                // present needs at least 1.
                const std::size_t max = name == "Custom" ? 2048 : 512;
                const FieldRule switchRule{name, "installer.silent", false, 1, max};
                // Null has no text to measure, so it escapes the minimum length of 1.
                if (value.kind == YamlNode::Kind::Scalar) {
                    check.Value(switchRule, value.text, which);
                }
                const std::string lower = Lower(value.text);
                // The literal is two backslashes, the start of a network path. It is tested first
                // and is an error; a URL is only a warning, and a value holding both gets just the
                // error.
                if (value.text.find("\\\\") != std::string::npos) {
                    // The finding names the switch, the installer and the whole value, since
                    // installer.silent is the key to change for any of the switches.
                    check.Add(Level::Error, "winget/switch-address",
                              "InstallerSwitches." + name + which +
                                  " holds a network path (\\\\): " + value.text +
                                  " (installer.silent)");
                } else if (lower.find("http://") != std::string::npos ||
                           lower.find("https://") != std::string::npos ||
                           lower.find("ftp://") != std::string::npos) {
                    check.Add(Level::Warning, "winget/switch-address",
                              "InstallerSwitches." + name + which + " holds a network address: " +
                                  value.text + " (installer.silent)");
                }
            }
        } else if (switches && switches->kind != YamlNode::Kind::Null) {
            check.Add(Level::Error, "winget/field-type", "InstallerSwitches is not a map" + which);
        }
        // Both switches are needed: an exe with Silent alone is still warned about. Switches
        // inherited from the root count.
        if (typeText == "exe" && (silent.empty() || withProgress.empty())) {
            check.Add(Level::Warning, "winget/exe-silent",
                      "an exe installer without Silent and SilentWithProgress switches" + which +
                          ": the community repository admits only installers that run silently "
                          "(fill installer.silent)");
        }
        // Only the presence of the two fields is tested, in the entry or at the root, not what
        // they hold.
        if (typeText == "zip" && (!Effective(entry, root, "NestedInstallerType") ||
                                  !Effective(entry, root, "NestedInstallerFiles"))) {
            check.Add(Level::Error, "winget/zip-nested",
                      "a zip installer needs NestedInstallerType and NestedInstallerFiles, which "
                      "the record cannot name" +
                          which + "; publish the installer itself");
        }
        if (typeText == "msix" && !Effective(entry, root, "SignatureSha256")) {
            check.Add(Level::Warning, "winget/msix-signature",
                      "an msix installer without SignatureSha256" + which +
                          ": the repository wants signed MSIX packages");
        }
        // Architecture, URL and hash come from the entry alone; type, locale and scope may come
        // from the root. The hash is lowered so that two spellings of one hash, "AB" and "ab",
        // compare equal below.
        views.push_back(InstallerView{index + 1, typeText,
                                      TextOf(entry, "Architecture").value_or(""),
                                      EffectiveText(entry, root, "InstallerLocale"), scope,
                                      TextOf(entry, "InstallerUrl").value_or(""),
                                      Lower(TextOf(entry, "InstallerSha256").value_or(""))});
    }
    for (std::size_t a = 0; a < views.size(); ++a) {
        // Starting after a compares each pair once and no entry with itself, so three installers
        // give the pairs 1-2, 1-3 and 2-3.
        for (std::size_t b = a + 1; b < views.size(); ++b) {
            const InstallerView& one = views[a];
            const InstallerView& two = views[b];
            const std::string pair = " (installers " + std::to_string(one.number) + " and " +
                                     std::to_string(two.number) + ")";
            // An empty scope overlaps with any other. Two x64 msi entries with the same locale
            // clash for "user" and no scope, but not for "user" and "machine".
            if (one.type == two.type && one.arch == two.arch && one.locale == two.locale &&
                (one.scope == two.scope || one.scope.empty() || two.scope.empty())) {
                check.Add(Level::Error, "winget/duplicate-installer",
                          "two installers share type, architecture, locale and scope" + pair);
            }
            // An absent hash is "" here, so one URL with a hash in one entry and none in the other
            // counts as a difference too.
            if (!one.url.empty() && one.url == two.url && one.sha256 != two.sha256) {
                check.Add(Level::Error, "winget/inconsistent-hash",
                          "one InstallerUrl with two different hashes" + pair + ": " + one.url);
            }
            // The reverse case may be legitimate, one file offered at two addresses, so it is only
            // a warning.
            if (!one.sha256.empty() && one.sha256 == two.sha256 && one.url != two.url) {
                check.Add(Level::Warning, "winget/duplicate-hash",
                          "one InstallerSha256 for two different URLs" + pair);
            }
        }
    }
}

// Serves both kinds of locale file. With required false each field may be absent, but those
// present are held to the same limits.
void CheckLocale(const ParsedFile& file, FileCheck& check, bool required) {
    // Copies the rule, because its required flag is changed for this call and the table is shared
    // and const.
    for (FieldRule rule : kLocaleFields) {
        rule.required = rule.required && required;
        check.Field(file.root, rule);
    }
    // Tags may be absent or null without a finding; the keys of a locale file besides Tags are
    // covered by the table.
    if (const YamlNode* tags = file.root.Find("Tags"); tags && tags->kind != YamlNode::Kind::Null) {
        if (tags->kind != YamlNode::Kind::Sequence) {
            check.Add(Level::Error, "winget/field-type", "Tags is not a list (keywords)");
        } else {
            if (tags->items.size() > 16) {
                check.Add(Level::Error, "winget/field-length",
                          "Tags has " + std::to_string(tags->items.size()) +
                              " items; the schema allows at most 16 (keywords)");
            }
            std::vector<std::string> seen;
            for (const YamlNode& tag : tags->items) {
                // A null item is passed over and isn't compared as a duplicate, though it does
                // count towards the 16 above.
                if (tag.kind == YamlNode::Kind::Null) continue;
                if (tag.kind != YamlNode::Kind::Scalar) {
                    check.Add(Level::Error, "winget/field-type", "a tag is not text (keywords)");
                    continue;
                }
                check.Value(FieldRule{"Tag", "keywords", false, 1, 40}, tag.text);
                // Compared exactly, so "Tool" and "tool" are two tags. A tag given three times is
                // reported twice, at its second and its third place.
                if (std::find(seen.begin(), seen.end(), tag.text) != seen.end()) {
                    check.Add(Level::Error, "winget/field-unique",
                              "Tags holds " + tag.text + " twice (keywords)");
                }
                seen.push_back(tag.text);
            }
        }
    }
    const auto name = TextOf(file.root, "PackageName");
    const auto summary = TextOf(file.root, "ShortDescription");
    if (name && summary) {
        const std::string lower = Lower(*summary);
        // Case is ignored: for PackageName "Foo", both "Foo Setup" and "foo installer" are
        // generic. Anything more, such as "Foo setup tool", passes.
        if (lower == Lower(*name + " installer") || lower == Lower(*name + " setup")) {
            check.Add(Level::Warning, "winget/short-description-generic",
                      "ShortDescription says only \"" + *summary +
                          "\": say what the program does (desc250)");
        }
    }
}

// The name a file of the type has in its folder.
std::optional<std::string> FileNameFor(const ParsedFile& file, std::string_view id) {
    // A version file and a singleton share one name. A locale file's name depends on its
    // PackageLocale, so without that there is no expected name, and CheckFolder then stays silent.
    if (file.type == "version" || file.type == "singleton") return VersionFileName(id);
    if (file.type == "installer") return InstallerFileName(id);
    if (file.type == "defaultLocale" || file.type == "locale") {
        const auto locale = TextOf(file.root, "PackageLocale");
        if (!locale) return std::nullopt;
        return LocaleFileName(id, *locale);
    }
    return std::nullopt;
}

void CheckFolder(const ParsedFile& file, FileCheck& check) {
    const auto id = TextOf(file.root, "PackageIdentifier");
    const auto version = TextOf(file.root, "PackageVersion");
    // A path can't be derived from a malformed identifier or version, and a folder finding built
    // on one would only mislead.
    if (!id || !version || !MatchesPackageId(*id) || !MatchesPackageVersion(*version)) return;
    const auto name = FileNameFor(file, *id);
    if (!name) return;
    const std::string expected = ManifestFolder(*id, *version) + "/" + *name;
    const std::string_view path = file.path;
    // The path may have folders in front, but the match has to begin at a separator, so
    // "xmanifests/..." does not pass for "manifests/...". The index can't underflow: an equal path
    // is accepted first, and a longer one has at least one character before the match.
    const bool fits = path == expected ||
                      (path.ends_with(expected) && path[path.size() - expected.size() - 1] == '/');
    if (!fits) {
        check.Add(Level::Error, "winget/folder",
                  "the file belongs at " + expected +
                      " (folders and file name from "
                      "PackageIdentifier and PackageVersion)");
    }
}

// Runs beside the pattern test for what concerns only versions. The two tests here are
// independent, so "< 1.0." gets both findings.
void CheckVersionValue(std::string_view version, FileCheck& check) {
    if (version.starts_with("< ") || version.starts_with("> ")) {
        check.Add(
            Level::Error, "winget/package-version",
            "PackageVersion is an approximate version: " + std::string(version) + " (version)");
    }
    // Windows drops a trailing dot or blank from a folder name, and the version names a folder of
    // the manifest.
    if (version.ends_with('.') || version.ends_with(' ')) {
        check.Add(Level::Error, "winget/package-version",
                  "PackageVersion ends with \".\" or a blank, which no Windows folder name "
                  "may: " +
                      std::string(version) + " (version)");
    }
}

}  // namespace

// The one entry point of these checks. Nothing stops at the first error: each file is examined in
// full and the findings of all files are returned together.
std::vector<Finding> CheckManifest(const std::vector<ParsedFile>& files) {
    std::vector<Finding> findings;
    // Points into files, which stays unchanged during the call. If several files have the type,
    // the last one is kept.
    const ParsedFile* versionFile = nullptr;
    const ParsedFile* localeFile = nullptr;
    bool hasInstaller = false;
    bool singleton = false;
    // The header fields' first values, to report each bad value once and each difference.
    std::vector<std::pair<std::string_view, std::pair<std::string, std::string>>> firstValues;

    for (const ParsedFile& file : files) {
        FileCheck check(file, findings);
        // The first file with text for a header field sets the reference value, and later files
        // are compared with it. Three files sharing one bad version thus give one finding on its
        // value, not three.
        for (const FieldRule* rule : {&kIdentifier, &kVersion, &kManifestVersionRule}) {
            const YamlNode* node = file.root.Find(rule->field);
            const auto value = TextOf(file.root, rule->field);
            // TextOf gives none for absent, null, empty and non-text nodes alike; Field then tells
            // these cases apart and words the finding.
            if (!value || node->kind != YamlNode::Kind::Scalar) {
                check.Field(file.root, *rule);
                continue;
            }
            const auto first =
                std::find_if(firstValues.begin(), firstValues.end(),
                             [&](const auto& seen) { return seen.first == rule->field; });
            if (first == firstValues.end()) {
                firstValues.push_back({rule->field, {*value, file.path}});
                check.Value(*rule, *value);
                // Tied to the first value as well, so a version repeated in the other files isn't
                // reported again.
                if (rule == &kVersion) CheckVersionValue(*value, check);
            } else if (first->second.first != *value) {
                check.Add(Level::Error, "winget/inconsistent-field",
                          std::string(rule->field) + " " + *value + " differs from " +
                              first->second.first + " in " + first->second.second);
            }
        }
        const YamlNode* type = file.root.Find("ManifestType");
        static constexpr std::array<std::string_view, 5> kTypes = {
            "version", "installer", "defaultLocale", "locale", "singleton"};
        // A bad ManifestType is reported but doesn't end the checks of this file; the branches
        // below go by file.type.
        if (!type || type->kind != YamlNode::Kind::Scalar || type->text.empty()) {
            check.Add(Level::Error, "winget/required-field", "ManifestType is missing");
        } else if (std::find(kTypes.begin(), kTypes.end(), type->text) == kTypes.end()) {
            check.Add(Level::Error, "winget/field-enum",
                      "ManifestType is not one of " + Joined(kTypes) + ": " + type->text);
        }
        // A singleton holds the content of all the parts, so it takes this branch and the
        // installer and default locale branches below in one pass.
        if (file.type == "version" || file.type == "singleton") {
            for (const FieldRule& rule : kVersionFields) check.Field(file.root, rule);
            versionFile = &file;
        }
        if (file.type == "installer" || file.type == "singleton") {
            CheckInstallers(file, check);
            hasInstaller = true;
        }
        if (file.type == "defaultLocale" || file.type == "singleton") {
            CheckLocale(file, check, true);
            localeFile = &file;
        } else if (file.type == "locale") {
            CheckLocale(file, check, false);
        }
        singleton = singleton || file.type == "singleton";
        CheckFolder(file, check);
    }

    // A singleton is complete alone. An empty list is passed over, since files.front() needs a
    // file to report against.
    if (!files.empty() && !singleton) {
        std::vector<std::string> missing;
        if (!versionFile) missing.push_back("version");
        if (!hasInstaller) missing.push_back("installer");
        if (!localeFile) missing.push_back("defaultLocale");
        if (!missing.empty()) {
            std::string text = "the manifest has no ";
            for (std::size_t i = 0; i < missing.size(); ++i) {
                // The last word is joined with "and": all three lacking reads "the manifest has no
                // version, no installer and no defaultLocale file", two read "no version and no
                // installer file".
                if (i > 0) text += i + 1 == missing.size() ? " and no " : ", no ";
                text += missing[i];
            }
            findings.push_back(Finding{Level::Error, "winget/incomplete", files.front().path,
                                       text + " file (a manifest is the version, installer and "
                                              "defaultLocale files together)"});
        }
    }
    // Waits until the loop is over because the version and the default locale file can come in
    // either order. When either value is absent nothing is compared, since Field has reported that
    // already.
    if (versionFile && localeFile && !singleton) {
        const auto declared = TextOf(versionFile->root, "DefaultLocale");
        const auto locale = TextOf(localeFile->root, "PackageLocale");
        if (declared && locale && *declared != *locale) {
            findings.push_back(Finding{Level::Error, "winget/default-locale", versionFile->path,
                                       "DefaultLocale " + *declared + " is not the PackageLocale " +
                                           *locale + " of " + localeFile->path});
        }
    }
    return findings;
}

}  // namespace pregonix::winget
