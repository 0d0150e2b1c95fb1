/*
 * Applies the Chocolatey community repository's rules to a nuspec and to PowerShell scripts, and
 * returns what it finds as errors, warnings and hints. CheckFiles takes existing files, sends each
 * to CheckScript or, once parsed, to CheckNuspec, and joins the findings in file order. Both
 * checkers take one more argument for callers that know more: the keys that fill missing elements,
 * or word that the installers are already checked. A broken rule adds a finding and the checks go
 * on, whereas a file that is too large or of no known kind throws.
 */
#include <algorithm>

#include "formats/channel/ChannelText.h"
#include "formats/chocolatey/Chocolatey.h"
#include "formats/chocolatey/ChocolateyParts.h"

namespace pregonix::chocolatey {

using channel::Finding;
using channel::Level;

namespace detail {
namespace {

// The early return matters: for a text of blanks alone, start is npos and substr would throw. Past
// it, the search from the end is sure to find a character. For "  a b " start is 2 and end is 4,
// so three characters are kept.
std::string Trim(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(start, end - start + 1));
}

// Absent, empty and all-blank elements count alike here. A false result also proves the pointer is
// not null, and the callers below dereference it on that ground.
bool IsBlankText(const std::string* text) {
    return text == nullptr || Trim(*text).empty();
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Elements Chocolatey CLI refuses in a nuspec.
constexpr std::string_view kUnsupported[] = {
    "icon", "license", "readme", "repository", "packageTypes", "serviceable", "frameworkReferences",
};
// Addresses that must be absolute URIs when present.
constexpr std::string_view kUrls[] = {
    "projectUrl",     "projectSourceUrl", "docsUrl",    "bugTrackerUrl",
    "mailingListUrl", "iconUrl",          "licenseUrl",
};
// Hosts the community repository refuses for icons.
constexpr std::string_view kIconHosts[] = {
    "raw.githubusercontent.com",
    "githubusercontent.com",
    "github.com",
    "gist.github.com",
    "rawgit.com",
    "cdn.rawgit.com",
};
// Suffixes of an id whose dot is a convention, not a part of the name.
constexpr std::string_view kIdSuffixes[] = {
    ".portable", ".commandline", ".install", ".extension", ".template", ".powershell",
};
// These texts, and the words below, are searched for in lowercased text, so an entry written with
// a capital would not match.
constexpr std::string_view kTemplateTexts[] = {"__replace", "space_separated", "tag1"};
// Order matters, because the search stops at its first hit: "chocolateyinstallarguments" contains
// "installarguments" and must come first to be reported under its full name.
constexpr std::string_view kInstallArguments[] = {"chocolateyinstallarguments",
                                                  "installerarguments", "installarguments"};

// Accepts both slashes, since paths may come from Windows or from an archive. A path without a
// slash is returned whole.
std::string FileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Gives the nearest folder alone: "widget/tools/chocolateyinstall.ps1" is cut to "widget/tools",
// whose last part is "tools". A bare file name gives an empty text.
std::string ParentFolder(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string_view::npos) return {};
    return FileName(path.substr(0, slash));
}

}  // namespace

// `fill` may be null, as it is for existing files; the texts then name the missing element without
// a key to fill. The order of the blocks is the order of the findings.
std::vector<Finding> CheckNuspec(const Nuspec& nuspec, const std::string& file,
                                 const std::vector<Fill>* fill) {
    std::vector<Finding> findings;
    const auto add = [&](Level level, std::string_view rule, std::string text) {
        findings.push_back(Finding{level, std::string(rule), file, std::move(text)});
    };
    // "no <element>", and the key that fills it when the file was made from a record.
    const auto missing = [&](Level level, std::string_view rule, std::string_view element) {
        // A row whose element matches extends the text, so "no title" becomes "no title: fill" and
        // the row's key.
        std::string text = "no " + std::string(element);
        if (fill != nullptr) {
            for (const Fill& row : *fill) {
                if (row.element == element) text += ": fill " + std::string(row.key);
            }
        }
        add(level, rule, std::move(text));
    };
    const auto value = [&](std::string_view element) { return nuspec.Find(element); };

    // The required elements.
    const std::string* id = value("id");
    // Absent and blank ids both become an empty text here, which gives one finding and skips the
    // block of id rules below.
    const std::string trimmedId = id == nullptr ? std::string() : Trim(*id);
    if (trimmedId.empty()) missing(Level::Error, "chocolatey/id", "id");
    for (const std::string_view element : {"version", "authors"}) {
        if (IsBlankText(value(element))) missing(Level::Error, "chocolatey/required", element);
    }
    // A blank version was reported just above, so the form is tested just for one that has text.
    if (const std::string* version = value("version"); !IsBlankText(version)) {
        if (!IsNuGetVersion(*version)) {
            add(Level::Error, "chocolatey/version",
                "version " + Quoted(*version) +
                    " is not a NuGet version (1 to 4 numbers, then an optional -label and "
                    "+metadata)");
        }
    }
    for (const std::string_view element : kUnsupported) {
        // Presence alone is refused, so an empty element counts too; that is why this tests for
        // null and not for blank text.
        if (value(element) != nullptr) {
            add(Level::Error, "chocolatey/unsupported-element",
                "<" + std::string(element) + "> is refused by Chocolatey CLI");
        }
    }

    // The id.
    if (!trimmedId.empty()) {
        // Lengths are counted in UTF-16 units rather than bytes: "é" is two bytes in UTF-8 but one
        // unit, so size() would report accented text as too long.
        const std::size_t length = Utf16Length(trimmedId);
        if (length > 100) {
            add(Level::Error, "chocolatey/id",
                "id has " + std::to_string(length) + " characters; at most 100");
        }
        if (!IsPackageIdForm(trimmedId)) {
            add(Level::Error, "chocolatey/id",
                "id " + Quoted(trimmedId) +
                    " is not words of letters, digits and _ joined by single . or -");
        }
        const std::string lower = Lower(trimmedId);
        // The words match anywhere in the id, so "alphabet" counts as "alpha". The first hit ends
        // the search, and an id with two of the words gives one finding.
        for (const std::string_view word : {"prerelease", "alpha", "beta"}) {
            if (lower.find(word) != std::string::npos) {
                add(Level::Error, "chocolatey/id-prerelease",
                    "id " + Quoted(trimmedId) + " contains " + Quoted(word) +
                        ", which marks a prerelease in the version, not the id");
                break;
            }
        }
        if (lower.ends_with(".config")) {
            add(Level::Error, "chocolatey/id-config",
                "id " + Quoted(trimmedId) + " ends with .config");
        }
        // At most one conventional suffix is taken off before dots are looked for:
        // "widget.portable" leaves "widget" and passes, while "my.widget.portable" leaves
        // "my.widget" and is reported. The view points into `lower`, which must outlive it.
        std::string_view stem = lower;
        for (const std::string_view suffix : kIdSuffixes) {
            if (stem.ends_with(suffix)) {
                stem.remove_suffix(suffix.size());
                break;
            }
        }
        if (stem.find('.') != std::string_view::npos) {
            add(Level::Info, "chocolatey/id-dots",
                "id " + Quoted(trimmedId) + " has dots; the community repository uses -");
        }
        if (lower.find('_') != std::string::npos) {
            add(Level::Info, "chocolatey/id-underscore",
                "id " + Quoted(trimmedId) + " has an underscore; the community repository uses -");
        }
        std::size_t part = 0;
        std::size_t longest = 0;
        for (const char c : trimmedId) {
            // Only a hyphen restarts the count; dots and underscores add to it. In
            // "widget-internationalization" the parts are 6 and 20 long, and 20 is enough to be
            // reported.
            part = c == '-' ? 0 : part + 1;
            longest = std::max(longest, part);
        }
        if (longest >= 20) {
            add(Level::Info, "chocolatey/id-long",
                "id " + Quoted(trimmedId) + " has a part of " + std::to_string(longest) +
                    " characters without a -");
        }
    }

    // The description.
    const std::string* description = value("description");
    if (IsBlankText(description)) {
        missing(Level::Error, "chocolatey/description-missing", "description");
    } else {
        // The minimum is measured without the surrounding blanks, so padding cannot reach it,
        // whereas the maximum below counts them. Thirty characters are too few and 31 pass; 4000
        // pass and 4001 do not.
        const std::size_t trimmed = Utf16Length(Trim(*description));
        if (trimmed <= 30) {
            add(Level::Error, "chocolatey/description-short",
                "description has " + std::to_string(trimmed) +
                    " characters; more than 30 are needed");
        }
        const std::size_t length = Utf16Length(*description);
        if (length > 4000) {
            add(Level::Error, "chocolatey/description-length",
                "description has " + std::to_string(length) + " characters; at most 4000");
        }
        std::size_t lineNumber = 0;
        std::size_t start = 0;
        // The bound is inclusive so that a last line without a line feed is seen; its end is the
        // text's size, and start then moves past it and ends the loop. For "a\n#b" the lines run
        // from 0 to 1 and from 2 to 4, and start becomes 5. A text that ends in a line feed gives
        // one more, empty line.
        while (start <= description->size()) {
            const std::size_t end = std::min(description->find('\n', start), description->size());
            ++lineNumber;
            const std::string_view line = std::string_view(*description).substr(start, end - start);
            if (IsUnspacedHeading(line)) {
                add(Level::Error, "chocolatey/description-heading",
                    "line " + std::to_string(lineNumber) +
                        " of the description is a heading without a blank after its #: " +
                        std::string(line));
            }
            start = end + 1;
        }
    }

    // The element may be absent, but one that is present and blank has length 0 and is reported.
    if (const std::string* copyright = value("copyright")) {
        if (Utf16Length(Trim(*copyright)) < 4) {
            add(Level::Error, "chocolatey/copyright",
                "copyright " + Quoted(*copyright) + " has fewer than 4 characters");
        }
    }

    // E-mail addresses: in any element, else anywhere in the file.
    bool emailFound = false;
    for (const auto& [element, text] : nuspec.metadata) {
        if (const auto address = FindEmail(text)) {
            add(Level::Error, "chocolatey/email",
                element + " holds an e-mail address: " + *address);
            emailFound = true;
        }
    }
    // The file's bytes include the elements' text, so this search is left out after a hit, or the
    // same address would be reported twice. It catches an address outside the elements, such as
    // one in an XML comment.
    if (!emailFound) {
        if (const auto address = FindEmail(nuspec.bytes)) {
            add(Level::Error, "chocolatey/email",
                "the nuspec holds an e-mail address: " + *address);
        }
    }

    const std::string* title = value("title");
    if (title != nullptr && Lower(*title).find("deprecated") != std::string::npos &&
        !nuspec.hasDependency) {
        add(Level::Error, "chocolatey/deprecated-title",
            "the title says deprecated, but the package depends on no package replacing it");
    }
    for (const auto& [element, text] : nuspec.metadata) {
        const std::string lower = Lower(text);
        for (const std::string_view template_text : kTemplateTexts) {
            if (lower.find(template_text) != std::string::npos) {
                add(Level::Error, "chocolatey/template-value",
                    element + " still holds the template's " + Quoted(template_text));
                // One finding for each element is enough, even if it holds several of the
                // template's texts.
                break;
            }
        }
    }

    // Addresses.
    const std::string* projectUrl = value("projectUrl");
    if (IsBlankText(projectUrl)) missing(Level::Error, "chocolatey/project-url", "projectUrl");
    // projectUrl, iconUrl and licenseUrl are in this list and also have blocks of their own. When
    // absent they are skipped here; when present but blank they give a finding in both places.
    for (const std::string_view element : kUrls) {
        const std::string* url = value(element);
        if (url == nullptr) continue;
        const std::string trimmed = Trim(*url);
        if (trimmed.empty()) {
            add(Level::Error, "chocolatey/url", std::string(element) + " is blank");
        } else if (!IsAbsoluteUri(trimmed)) {
            add(Level::Error, "chocolatey/url",
                std::string(element) + " is not an absolute URI: " + trimmed);
        }
    }

    // Tags.
    const std::string* tags = value("tags");
    if (IsBlankText(tags)) {
        missing(Level::Error, "chocolatey/tags-empty", "tags");
    } else {
        if (tags->find(',') != std::string::npos) {
            add(Level::Error, "chocolatey/tags-comma",
                "tags are separated by blanks, not commas: " + Trim(*tags));
        }
        for (const std::string& tag : Words(*tags)) {
            // The whole tag must match, whatever its case, so a tag that merely contains the word
            // passes.
            if (Lower(tag) == "chocolatey") {
                add(Level::Warning, "chocolatey/tags-chocolatey",
                    "the tag " + Quoted(tag) + " says nothing about the package");
                break;
            }
        }
    }

    // The icon.
    const std::string* iconUrl = value("iconUrl");
    if (IsBlankText(iconUrl)) {
        missing(Level::Warning, "chocolatey/icon-url", "iconUrl");
    } else {
        const std::string icon = Trim(*iconUrl);
        const std::string host = UrlHost(icon);
        // Hosts are compared whole, not by their endings, so each refused subdomain needs its own
        // entry in the list.
        if (std::find(std::begin(kIconHosts), std::end(kIconHosts), host) != std::end(kIconHosts)) {
            add(Level::Error, "chocolatey/icon-url-host",
                "iconUrl is on " + host + ", which the community repository refuses for icons");
        }
        // The query and fragment are cut off before the extension is read, so "icon.PNG?v=2" is
        // judged as "icon.png". Without either, find_first_of gives npos and the whole address is
        // kept.
        const std::string path = Lower(icon.substr(0, icon.find_first_of("?#")));
        if (!path.ends_with(".png") && !path.ends_with(".svg")) {
            add(Level::Info, "chocolatey/icon-format", "iconUrl is neither .png nor .svg: " + icon);
        }
    }

    // The licence.
    const std::string* licenseUrl = value("licenseUrl");
    if (IsBlankText(licenseUrl)) {
        // Both addresses must have text before they are compared, since two missing ones are no
        // match. Case is ignored, but a trailing slash makes them differ.
        missing(Level::Warning, "chocolatey/license-url", "licenseUrl");
    } else if (!IsBlankText(projectUrl) && Lower(Trim(*licenseUrl)) == Lower(Trim(*projectUrl))) {
        add(Level::Warning, "chocolatey/license-url-project",
            "licenseUrl is the projectUrl: " + Trim(*licenseUrl));
    }
    if (const std::string* accept = value("requireLicenseAcceptance")) {
        // This error comes on top of the missing licenseUrl warning above, because a package that
        // demands acceptance needs something to accept.
        if (Lower(Trim(*accept)) == "true" && IsBlankText(licenseUrl)) {
            add(Level::Error, "chocolatey/license-acceptance",
                "requireLicenseAcceptance is true, but there is no licenseUrl to accept");
        }
    }

    if (IsBlankText(value("summary"))) missing(Level::Warning, "chocolatey/summary", "summary");
    if (IsBlankText(title)) {
        missing(Level::Warning, "chocolatey/title", "title");
    } else if (Trim(*title) == trimmedId) {
        add(Level::Warning, "chocolatey/title-id",
            "the title is the id: " + trimmedId + "; give the program's name");
    }
    if (IsBlankText(value("releaseNotes"))) {
        missing(Level::Warning, "chocolatey/release-notes", "releaseNotes");
    }
    if (IsBlankText(value("packageSourceUrl"))) {
        // Uses add rather than missing, so no key is suggested even when `fill` is given.
        add(Level::Info, "chocolatey/package-source-url", "no packageSourceUrl");
    }
    if (const std::string* owners = value("owners"); !IsBlankText(owners)) {
        const std::string* authors = value("authors");
        // Dereferences its argument, so both texts must be known not to be blank before it is
        // called. The words are compared lowercased and in order; the same names in another order
        // are not reported.
        const auto words = [](const std::string* text) {
            std::vector<std::string> lower;
            for (const std::string& word : Words(*text)) lower.push_back(Lower(word));
            return lower;
        };
        if (!IsBlankText(authors) && words(owners) == words(authors)) {
            add(Level::Info, "chocolatey/owners-authors",
                "owners are the authors: " + Trim(*owners) +
                    " (owners are the package's maintainers)");
        }
    }
    return findings;
}

// `installersChecked` set to true ends the check before the rules on fileType and silentArgs; the
// rules on the script's place and on install arguments run either way.
std::vector<Finding> CheckScript(const std::string& path, std::string_view bytes,
                                 bool installersChecked) {
    std::vector<Finding> findings;
    const auto add = [&](std::string_view rule, std::string text) {
        findings.push_back(Finding{Level::Error, std::string(rule), path, std::move(text)});
    };
    const Script script = ParseScript(bytes);
    const std::string name = Lower(FileName(path));
    const std::string folder = Lower(ParentFolder(path));
    // A bare file name is accepted as well as one in tools, because a script may be handed over
    // without its folder.
    const bool installScript = name == kScriptName && (folder.empty() || folder == "tools");
    // A script elsewhere is reported just when the parser found an install function in it, so
    // helper scripts beside the install script give no finding here.
    if (!installScript && !script.function.empty()) {
        add("chocolatey/script",
            "the install script is " + path + "; Chocolatey runs only tools/chocolateyinstall.ps1");
    }
    // The whole script is searched, its comments included, and case is ignored as PowerShell
    // itself ignores it in variable names.
    const std::string lower = Lower(bytes);
    for (const std::string_view word : kInstallArguments) {
        if (lower.find(word) != std::string::npos) {
            add("chocolatey/script", "the script mentions " + std::string(word) +
                                         "; the installer's arguments go in silentArgs");
            break;
        }
    }
    // What follows holds for the install script and for the one function kInstallPackage names;
    // scripts that call another function end here.
    if (installersChecked || !installScript || script.function != kInstallPackage) {
        return findings;
    }
    const ScriptArg* fileType = script.Find("fileType");
    const std::string type =
        fileType == nullptr ? std::string() : Lower(channel::Line(fileType->value));
    // An absent or empty fileType is passed over, and it also keeps the silentArgs rule below from
    // applying.
    if (!type.empty() && type != "exe" && type != "msi" && type != "msu") {
        add("chocolatey/unsupported-type",
            "fileType " + Quoted(type) + ": Install-ChocolateyPackage takes exe, msi and msu");
    }
    const ScriptArg* silentArgs = script.Find("silentArgs");
    // An absent silentArgs and an empty one count alike. The rule is for exe alone; msi and msu
    // pass without it.
    if (type == "exe" && (silentArgs == nullptr || channel::Line(silentArgs->value).empty())) {
        add("chocolatey/silent-args", "an exe installer without silentArgs would not run silently");
    }
    return findings;
}

}  // namespace detail

// A throw loses the findings already gathered from earlier files, so the caller gets either the
// findings for the whole set or an exception.
std::vector<Finding> CheckFiles(const channel::ChannelFiles& files) {
    std::vector<Finding> findings;
    for (const channel::ChannelFile& file : files) {
        std::vector<Finding> more;
        // The extension is tested before Recognises, which also accepts install scripts; in the
        // other order such a script would go to the nuspec parser.
        if (detail::Lower(file.path).ends_with(".ps1")) {
            // Tested before CheckScript, which parses the bytes and makes a lowercased copy of
            // them. A file of exactly the limit is still read.
            if (file.bytes.size() > channel::kMaxChannelFileBytes) {
                throw channel::ChannelError(file.path + ": " + std::to_string(file.bytes.size()) +
                                            " bytes, more than a channel file may hold (4 MiB); "
                                            "not read");
            }
            more = detail::CheckScript(file.path, file.bytes, false);
        } else if (Recognises(file.path, file.bytes)) {
            // The null stands for files not made from a record here, so the findings suggest no
            // keys.
            more =
                detail::CheckNuspec(detail::ParseNuspec(file.path, file.bytes), file.path, nullptr);
        } else {
            throw channel::ChannelError(file.path +
                                        ": neither a nuspec nor a Chocolatey install script");
        }
        // Moves the findings' texts instead of copying them; `more` is not read again before it
        // goes out of scope.
        findings.insert(findings.end(), std::make_move_iterator(more.begin()),
                        std::make_move_iterator(more.end()));
    }
    return findings;
}

}  // namespace pregonix::chocolatey
