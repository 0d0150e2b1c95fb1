/*
 * Turns the raw bytes of a manifest into a list of findings. CheckManifest looks at the bytes
 * first (byte-order mark, line ends, blanks, tabs), then parses them, and walks the parsed
 * document only when parsing succeeds. One Checker carries the file name and collects the findings
 * in the order they are met; they are handed over once at the end. The AlreadyReported flags
 * silence a finding whose cause the caller has already named in the record's own terms. CheckFiles
 * runs the same path over existing files, with those flags at their defaults.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "formats/channel/ChannelText.h"
#include "formats/scoop/Scoop.h"
#include "formats/scoop/ScoopJson.h"
#include "text/Utf8.h"

namespace pregonix::scoop {
namespace detail {
namespace {

using channel::Finding;
using channel::Level;

// The members the manifest schema allows at the top level and in an architecture.
constexpr std::string_view kTopMembers[] = {
    "$schema",     "_comment",      "##",         "architecture", "autoupdate",   "bin",
    "persist",     "checkver",      "cookie",     "depends",      "description",  "env_add_path",
    "env_set",     "extract_dir",   "extract_to", "hash",         "homepage",     "innosetup",
    "installer",   "license",       "msi",        "notes",        "post_install", "post_uninstall",
    "pre_install", "pre_uninstall", "psmodule",   "shortcuts",    "suggest",      "uninstaller",
    "url",         "version",
};
// Narrower than the top-level list: "version" or "description" inside an architecture, for
// instance, counts as an unknown member. A member added to the format may have to go into both
// lists.
constexpr std::string_view kArchMembers[] = {
    "bin",         "checkver",      "env_add_path", "env_set",      "extract_dir",
    "hash",        "installer",     "msi",          "post_install", "post_uninstall",
    "pre_install", "pre_uninstall", "shortcuts",    "uninstaller",  "url",
};
constexpr std::string_view kCheckverMembers[] = {
    "github", "re",      "regex",   "url",       "jp",     "jsonpath",
    "xpath",  "reverse", "replace", "useragent", "script", "sourceforge",
};
constexpr std::string_view kInstallerMembers[] = {"_comment", "args", "file", "script", "keep"};

// The array is taken by reference so that N is deduced and the whole list is searched. The
// comparison is exact, so a member in another letter case is unknown.
template <std::size_t N>
bool IsOneOf(std::string_view key, const std::string_view (&list)[N]) {
    return std::find(std::begin(list), std::end(list), key) != std::end(list);
}

// Takes a whole code point and compares ranges itself: std::isalnum depends on the locale and is
// undefined for values beyond unsigned char.
bool IsAsciiAlnum(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// A regular expression's \w as the schema's validators take it (Unicode-aware): ASCII letters,
// digits and "_", and the letters of Latin-1 and Latin Extended, where every character the
// record can hold lies.
bool IsWordCharacter(char32_t c) {
    if (IsAsciiAlnum(c) || c == '_') return true;
    // The two ordinal indicators and the micro sign are letters that lie below the range tested
    // next.
    if (c == 0xAA || c == 0xB5 || c == 0xBA) return true;
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the Latin-1 letters
    // but are not letters.
    if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;
    return false;
}

// ^[\w\.\-+_]+$
bool IsVersion(std::string_view text) {
    // The pattern's "+" asks for at least one character, and the loop below would accept an empty
    // text.
    if (text.empty()) return false;
    std::size_t at = 0;
    char32_t code = 0;
    while (at < text.size()) {
        // The text is read by code point, not by byte, so that a letter of several bytes is judged
        // as one character. NextCodePoint moves "at" forward, which is what ends the loop; when it
        // fails, the text is no version. "1.2-beta_3" passes, "1.2 beta" stops at the blank.
        if (!text::NextCodePoint(text, at, code)) return false;
        if (!IsWordCharacter(code) && code != '.' && code != '-' && code != '+') return false;
    }
    return true;
}

// True for an empty text as well, so the callers test the length first.
bool IsHex(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// ^([a-fA-F0-9]{64}|(sha1|sha256|sha512|md5):([a-fA-F0-9]{32}|{40}|{64}|{128}))$
bool IsHash(std::string_view text) {
    // Sixty-four digits need no algorithm in front; any other length must carry a prefix.
    if (text.size() == 64 && IsHex(text)) return true;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view algorithm = text.substr(0, colon);
    const std::string_view digits = text.substr(colon + 1);
    if (algorithm != "sha1" && algorithm != "sha256" && algorithm != "sha512" &&
        algorithm != "md5") {
        return false;
    }
    const std::size_t n = digits.size();
    // As in the pattern, each of the four lengths goes with each algorithm name; the two are not
    // matched against each other.
    return (n == 32 || n == 40 || n == 64 || n == 128) && IsHex(digits);
}

// An absolute URI: a scheme, ":", something after it, and no character a URI cannot hold.
bool IsUri(std::string_view text) {
    const std::size_t colon = text.find(':');
    // Rejects an empty scheme (":x"), a text with no colon, and a scheme with nothing behind it
    // ("mailto:"). Past this line the colon stands at 1 or later, so reading text[0] is in range.
    if (colon == 0 || colon == std::string_view::npos || colon + 1 == text.size()) return false;
    if (!(std::isalpha(static_cast<unsigned char>(text[0])))) return false;
    for (std::size_t at = 1; at < colon; ++at) {
        const char c = text[at];
        if (!IsAsciiAlnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return std::none_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a byte from 0x80 up would be negative and pass for a control
        // character; the cast keeps the comparison with 0x20 to real control characters and the
        // blank.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' ||
               c == '^' || c == '`' || c == '{' || c == '|' || c == '}';
    });
}

// The value on one line, for use inside a finding. The replace handler matters: by default dump
// throws on a string that is not valid UTF-8, and a bad value would then end the check instead of
// being reported.
std::string Quoted(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// With the default "least", an empty list is refused; all_of alone would accept it. Shortcuts pass
// 2, because each of them needs at least two texts.
bool IsStringList(const Json& value, std::size_t least = 1) {
    return value.is_array() && value.size() >= least &&
           std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_string(); });
}
bool IsStringOrList(const Json& value) {
    return value.is_string() || IsStringList(value);
}

// Collects the findings on one file. It keeps a reference to the flags, not a copy, so they must
// outlive it; CheckManifest holds both for the length of one call. Format needs the raw bytes and
// Manifest the parsed document, so either can run without the other, but Take comes last.
class Checker {
  public:
    Checker(std::string_view file, const AlreadyReported& reported)
        : file_(file), reported_(reported) {}

    void Add(Level level, std::string_view rule, std::string text) {
        findings_.push_back(Finding{level, std::string(rule), file_, std::move(text)});
    }
    // For values of the wrong shape: all of them share one rule name and are errors, so the text
    // has to say which member is meant.
    void Schema(std::string text) { Add(Level::Error, "scoop/schema", std::move(text)); }

    // Works on bytes because line ends, tabs and trailing blanks are gone once the text is parsed.
    // Each optional holds the number of the first line with that problem, so a file with LF
    // throughout gives one finding, not one for each line.
    void Format(std::string_view bytes) {
        if (bytes.starts_with("\xEF\xBB\xBF")) {
            Add(Level::Error, "scoop/format", "starts with a byte-order mark");
        }
        std::optional<std::size_t> lf, cr, trailing, tab;
        std::size_t line = 1;
        bool leading = true;
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            const char c = bytes[at];
            if (c == '\r' || c == '\n') {
                // Looks back from the first character of the line end, so for CR LF the byte
                // before the CR is tested.
                if (at > 0 && (bytes[at - 1] == ' ' || bytes[at - 1] == '\t') && !trailing) {
                    trailing = line;
                }
                if (c == '\r' && (at + 1 == bytes.size() || bytes[at + 1] != '\n') && !cr) {
                    cr = line;
                }
                if (c == '\n' && (at == 0 || bytes[at - 1] != '\r') && !lf) lf = line;
                if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
                ++line;
                leading = true;
                continue;
            }
            // "leading" stays true through blanks and tabs, so a tab after some spaces still
            // counts as indentation, while one after other text does not.
            if (leading && c == '\t' && !tab) tab = line;
            if (c != ' ' && c != '\t') leading = false;
        }
        const auto at = [](std::size_t n) { return "line " + std::to_string(n); };
        if (lf) Add(Level::Error, "scoop/format", at(*lf) + " ends with LF, not CR LF");
        if (cr) Add(Level::Error, "scoop/format", at(*cr) + " ends with a lone CR, not CR LF");
        // A last line without a line end never reaches the test in the loop, so it is tested here.
        // "line" is then its number; value_or keeps an earlier line if one was found.
        if (!bytes.empty() && (bytes.back() == ' ' || bytes.back() == '\t'))
            trailing = trailing.value_or(line);
        if (trailing) Add(Level::Error, "scoop/format", at(*trailing) + " ends with blanks");
        if (tab) Add(Level::Error, "scoop/format", at(*tab) + " is indented with a TAB");
        // An empty file gets no finding here.
        if (!bytes.empty() && !bytes.ends_with('\n') && !bytes.ends_with('\r')) {
            Add(Level::Error, "scoop/format", "no line end after the last line");
        }
    }

    // Checks the document member by member without stopping at the first problem, so one run shows
    // all it can find. "app" is the name taken from the file's path, used to judge the
    // description.
    void Manifest(const Json& document, std::string_view app) {
        for (const auto& [key, value] : document.items()) {
            if (!IsOneOf(key, kTopMembers)) Schema("unknown member \"" + key + "\"");
        }
        Version(document);
        Description(document, app);
        Homepage(document);
        License(document);

        // Both flags are gathered over the top level and the architectures before they are judged:
        // a url or shortcut in a single architecture is enough to silence the finding about a
        // missing one.
        bool archUrl = false;
        bool haveShortcut = Has(document, "bin") || Has(document, "shortcuts");
        if (const auto found = document.find("architecture"); found != document.end()) {
            if (!found->is_object()) {
                Schema("architecture is not an object");
            } else {
                for (const auto& [key, entry] : found->items()) {
                    if (key != "64bit" && key != "32bit" && key != "arm64") {
                        Schema("architecture \"" + key + "\" is not 64bit, 32bit or arm64");
                        // An architecture with an unknown name or the wrong shape is reported once
                        // and not looked into; its url does not count as a download.
                        continue;
                    }
                    if (!entry.is_object()) {
                        Schema("architecture." + key + " is not an object");
                        continue;
                    }
                    for (const auto& [member, value] : entry.items()) {
                        if (!IsOneOf(member, kArchMembers)) {
                            Schema("unknown member \"" + member + "\" in architecture." + key);
                        }
                    }
                    archUrl = archUrl || Has(entry, "url");
                    haveShortcut = haveShortcut || Has(entry, "bin") || Has(entry, "shortcuts");
                    // The prefix goes in front of member names in findings, as in
                    // "architecture.64bit.url". It ends with a dot, which Place relies on when it
                    // cuts the last character off; the top level passes "".
                    Place(entry, "architecture." + key + ".");
                }
            }
        }
        Place(document, "");
        // Silent when the installers already have a finding, since a missing url then follows from
        // that cause.
        if (!archUrl && !Has(document, "url") && !reported_.installers) {
            Schema("no url: neither the manifest nor an architecture names a download");
        }
        if (const auto found = document.find("innosetup");
            found != document.end() && !found->is_boolean()) {
            Schema("innosetup is not true or false");
        }
        if (!haveShortcut) {
            Add(Level::Warning, "scoop/no-shortcut",
                "no bin or shortcut (the program's file inside the installer is not known)");
        }
        Checkver(document);
        Autoupdate(document);
    }

    // Moves the list out, so the checker is not to be used afterwards.
    std::vector<Finding> Take() { return std::move(findings_); }

  private:
    static bool Has(const Json& object, const char* key) { return object.contains(key); }

    void Version(const Json& document) {
        const auto found = document.find("version");
        if (found == document.end()) {
            Add(Level::Error, "scoop/version", "no version: fill version");
        } else if (!found->is_string() || !IsVersion(found->get<std::string>())) {
            Add(Level::Error, "scoop/version",
                "version " + Quoted(*found) +
                    " is not letters, digits and . - + _ only: fill version");
        }
    }

    void Description(const Json& document, std::string_view app) {
        const auto found = document.find("description");
        if (found != document.end() && !found->is_string()) {
            Schema("description is not a text");
            return;
        }
        // A missing description is treated like an empty one, so both give the same warning.
        const std::string text = found == document.end() ? "" : found->get<std::string>();
        if (channel::Line(text).empty()) {
            Add(Level::Warning, "scoop/description", "no description: fill desc45");
            return;
        }
        // Compared as slugs, the same form as the file name. The name must end there or be
        // followed by "-": with the app "paint", "paint-for-children" is reported and
        // "painting-tools" is not. starts_with and the size test together keep the index in range.
        const std::string slug = channel::Slug(text);
        if (!app.empty() && slug.starts_with(app) &&
            (slug.size() == app.size() || slug[app.size()] == '-')) {
            Add(Level::Warning, "scoop/description",
                "the description starts with the program's name; Scoop shows the name beside "
                "it: " +
                    text);
        }
    }

    void Homepage(const Json& document) {
        const auto found = document.find("homepage");
        if (found == document.end()) {
            Add(Level::Error, "scoop/homepage", "no homepage: fill info-url");
        } else if (!found->is_string() ||
                   (!IsUri(found->get<std::string>()) && !reported_.addresses)) {
            Schema("homepage " + Quoted(*found) + " is not an address");
        }
    }

    void License(const Json& document) {
        const auto found = document.find("license");
        if (found == document.end()) {
            if (!reported_.license) Schema("no license (fill license)");
            return;
        }
        // A license given as plain text is accepted as it is; the object form is checked below.
        if (found->is_string()) return;
        if (!found->is_object()) {
            Schema("license is neither a text nor an object");
            return;
        }
        for (const auto& [key, value] : found->items()) {
            if (key != "identifier" && key != "url") {
                Schema("unknown member \"" + key + "\" in license");
            }
        }
        const auto identifier = found->find("identifier");
        if (identifier == found->end() || !identifier->is_string()) {
            Schema("license has no identifier text");
        }
        // The url is optional, unlike the identifier, so its absence gives no finding.
        const auto url = found->find("url");
        if (url != found->end() &&
            (!url->is_string() || (!IsUri(url->get<std::string>()) && !reported_.addresses))) {
            Schema("license.url " + Quoted(*url) + " is not an address");
        }
    }

    // The download members of the top level or of one architecture.
    void Place(const Json& object, const std::string& where) {
        const auto url = object.find("url");
        if (url != object.end()) {
            std::vector<std::string> urls;
            if (url->is_string()) {
                urls.push_back(url->get<std::string>());
            } else if (IsStringList(*url)) {
                for (const Json& item : *url) urls.push_back(item.get<std::string>());
            } else {
                // After this finding "urls" stays empty, so the checks on single addresses are
                // skipped while the one for a missing hash still runs.
                Schema(where + "url is neither a text nor a list of texts");
            }
            for (const std::string& address : urls) {
                // Tested before the address itself, because "$" is a character IsUri accepts. The
                // else gives such an address one finding instead of two.
                if (address.find('$') != std::string::npos) {
                    Schema(where +
                           "url holds \"$\", which only autoupdate's addresses may: " + address);
                } else if (!IsUri(address) && !reported_.installers) {
                    Schema(where + "url is not an address: " + address);
                }
                // A fragment names the local file only as "#/name" with no second "#":
                // "a.exe#/b.exe" passes, "a.exe#top" and "a.exe#/b#c" are warned about. For a "#"
                // at the very end, compare sees one character, which differs from "#/".
                const std::size_t hash = address.find('#');
                if (!reported_.urlFragment && hash != std::string::npos &&
                    (address.compare(hash, 2, "#/") != 0 ||
                     address.find('#', hash + 1) != std::string::npos)) {
                    Add(Level::Warning, "scoop/url-fragment",
                        where +
                            "url holds \"#\" that does not name the downloaded file: " + address);
                }
            }
            if (!object.contains("hash") && !reported_.installers) {
                // Names the place without its closing dot: "architecture.64bit." becomes
                // "architecture.64bit". The empty prefix is handled first, because size() - 1
                // would wrap around on it.
                Add(Level::Error, "scoop/hash",
                    (where.empty() ? std::string("the manifest")
                                   : where.substr(0, where.size() - 1)) +
                        " has a url but no hash");
            }
        }
        if (const auto hash = object.find("hash"); hash != object.end()) {
            const auto good = [](const Json& v) {
                return v.is_string() && IsHash(v.get<std::string>());
            };
            // One hash or a list of them. The test for an empty list is needed because all_of is
            // true when there is nothing to test.
            const bool ok = good(*hash) || (hash->is_array() && !hash->empty() &&
                                            std::all_of(hash->begin(), hash->end(), good));
            if (!ok && !reported_.installers) {
                Schema(where + "hash " + Quoted(*hash) +
                       " is not 64 hexadecimal digits (or sha1:, sha256:, sha512:, md5: and "
                       "digits)");
            }
        }
        if (const auto installer = object.find("installer"); installer != object.end()) {
            if (!installer->is_object()) {
                Schema(where + "installer is not an object");
            } else {
                for (const auto& [key, value] : installer->items()) {
                    if (!IsOneOf(key, kInstallerMembers)) {
                        Schema("unknown member \"" + key + "\" in " + where + "installer");
                    }
                }
                if (const auto args = installer->find("args"); args != installer->end()) {
                    if (!IsStringOrList(*args)) {
                        Schema(where + "installer.args is neither a text nor a list of texts");
                    }
                    // Warns whenever args are present, even in the right shape, because their
                    // presence alone changes how Scoop installs the program.
                    Add(Level::Warning, "scoop/runs-installer",
                        where +
                            "installer.args: Scoop runs the installer instead of unpacking it, "
                            "so the program is installed outside Scoop's folder");
                }
            }
        }
        if (const auto bin = object.find("bin"); bin != object.end()) {
            // An entry may itself be a list, as in ["a.exe", ["b.exe", "b"]], so the entries are
            // tested with IsStringOrList. Empty lists fail at both levels.
            const bool ok =
                bin->is_string() || (bin->is_array() && !bin->empty() &&
                                     std::all_of(bin->begin(), bin->end(), IsStringOrList));
            if (!ok) Schema(where + "bin is neither a text nor a list of texts");
        }
        if (const auto shortcuts = object.find("shortcuts"); shortcuts != object.end()) {
            const bool ok = shortcuts->is_array() && !shortcuts->empty() &&
                            std::all_of(shortcuts->begin(), shortcuts->end(), [](const Json& s) {
                                return IsStringList(s, 2) && s.size() <= 4;
                            });
            if (!ok) Schema(where + "shortcuts is not a list of lists of 2 to 4 texts");
        }
    }

    void Checkver(const Json& document) {
        const auto found = document.find("checkver");
        if (found == document.end()) {
            Add(Level::Warning, "scoop/no-checkver",
                "no checkver, so Scoop cannot find new versions: fill pad-xml-url");
            return;
        }
        // The plain text form has no members to check.
        if (found->is_string()) return;
        if (!found->is_object()) {
            Schema("checkver is neither a text nor an object");
            return;
        }
        for (const auto& [key, value] : found->items()) {
            if (!IsOneOf(key, kCheckverMembers)) {
                Schema("unknown member \"" + key + "\" in checkver");
            }
        }
        for (const char* key : {"url", "github"}) {
            const auto url = found->find(key);
            if (url != found->end() &&
                (!url->is_string() || (!IsUri(url->get<std::string>()) && !reported_.addresses))) {
                Schema(std::string("checkver.") + key + " " + Quoted(*url) + " is not an address");
            }
        }
        for (const char* key : {"jsonpath", "jp"}) {
            const auto path = found->find(key);
            if (path == found->end()) continue;
            // The length is tested first so that the second character exists. "$.version" and
            // "$[0]" pass; "$version" and "$" do not.
            const bool ok =
                path->is_string() && path->get<std::string>().size() >= 2 &&
                path->get<std::string>()[0] == '$' &&
                (path->get<std::string>()[1] == '.' || path->get<std::string>()[1] == '[');
            if (!ok) Schema(std::string("checkver.") + key + " does not start with $. or $[");
        }
        const auto xpath = found->find("xpath");
        if (xpath != found->end() && !xpath->is_string()) Schema("checkver.xpath is not a text");
    }

    void Autoupdate(const Json& document) {
        const auto found = document.find("autoupdate");
        if (found == document.end()) {
            Add(Level::Warning, "scoop/no-autoupdate",
                "no autoupdate: no installer's file name holds the version");
            return;
        }
        if (!found->is_object()) {
            Schema("autoupdate is not an object");
            return;
        }
        // Unlike in Place, "$" is allowed here, as these addresses carry Scoop's version
        // variables. An object without a url passes. The flags are not consulted, and the list's
        // shape is tested before its items are read as texts.
        const auto checkUrl = [&](const Json& object, const std::string& where) {
            const auto url = object.find("url");
            if (url == object.end()) return;
            const bool ok =
                (url->is_string() && IsUri(url->get<std::string>())) ||
                (IsStringList(*url) && std::all_of(url->begin(), url->end(), [](const Json& u) {
                     return IsUri(u.get<std::string>());
                 }));
            if (!ok) Schema(where + "url " + Quoted(*url) + " is not an address");
        };
        checkUrl(*found, "autoupdate.");
        if (const auto arch = found->find("architecture"); arch != found->end()) {
            if (!arch->is_object()) {
                Schema("autoupdate.architecture is not an object");
                return;
            }
            for (const auto& [key, entry] : arch->items()) {
                if (key != "64bit" && key != "32bit" && key != "arm64") {
                    Schema("autoupdate.architecture \"" + key + "\" is not 64bit, 32bit or arm64");
                } else if (!entry.is_object()) {
                    Schema("autoupdate.architecture." + key + " is not an object");
                } else {
                    checkUrl(entry, "autoupdate.architecture." + key + ".");
                }
            }
        }
    }

    std::string file_;
    // A reference to the caller's object; see the class for how long it must live.
    const AlreadyReported& reported_;
    std::vector<Finding> findings_;
};

}  // namespace

std::vector<Finding> CheckManifest(std::string_view path, std::string_view bytes,
                                   const AlreadyReported& reported) {
    Checker checker(path, reported);
    // Runs before parsing so that the findings on line ends and blanks are kept even for a text
    // that does not parse.
    checker.Format(bytes);
    Json document;
    // The problem comes back as the rest of a sentence, completed here with "the manifest".
    // Without a parsed document the member checks would only report everything as missing, so the
    // check ends here.
    if (const auto problem = ParseManifest(bytes, document)) {
        checker.Schema("the manifest " + *problem);
        return checker.Take();
    }
    checker.Manifest(document, AppName(path));
    return checker.Take();
}

}  // namespace detail

std::vector<channel::Finding> CheckFiles(const channel::ChannelFiles& files) {
    std::vector<channel::Finding> findings;
    for (const channel::ChannelFile& file : files) {
        // "{}" leaves the flags at their defaults: no shared checks on a record have run before
        // this, so there is nothing to hold back.
        for (channel::Finding& finding : detail::CheckManifest(file.path, file.bytes, {})) {
            findings.push_back(std::move(finding));
        }
    }
    return findings;
}

}  // namespace pregonix::scoop
