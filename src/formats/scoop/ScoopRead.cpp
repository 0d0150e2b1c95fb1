/*
 * Turns a Scoop manifest's JSON into the record's fields, facts and findings. Recognises is a
 * quick look at a path and its bytes; Read takes the first .json file and hands it to a Reader,
 * which parses it through ParseManifest and gathers everything in one result. A member of the
 * wrong shape ends the read with a ChannelError that starts with the path, while a well-formed
 * value the record cannot hold becomes a warning and the read goes on.
 */
#include <algorithm>

#include "formats/channel/ChannelText.h"
#include "formats/scoop/Scoop.h"
#include "formats/scoop/ScoopJson.h"

namespace pregonix::scoop {
namespace {

using channel::ChannelError;
using channel::ChannelRead;
using channel::Finding;
using channel::Installer;
using channel::Level;
using detail::Json;

// Folds only A to Z, so the result does not depend on the locale. The size test must come first:
// without it a short text would put the start iterator before its beginning.
bool EndsWithNoCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) {
                          const auto lower = [](char c) {
                              return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
                          };
                          return lower(a) == lower(b);
                      });
}

// Holds the state of one manifest's read. The helpers report through Fail and Warn, and Run moves
// the result out at its end, so each manifest needs a Reader of its own.
class Reader {
  public:
    explicit Reader(std::string_view path) : path_(path) {}

    // Never returns, which lets First end on a call to it without a return value.
    [[noreturn]] void Fail(const std::string& why) const { throw ChannelError(path_ + ": " + why); }
    void Warn(std::string rule, std::string text) {
        read_.findings.push_back(Finding{Level::Warning, std::move(rule), path_, std::move(text)});
    }

    // A member that must be a text when present.
    std::optional<std::string> Text(const Json& object, const char* key,
                                    std::string_view where = "") const {
        const auto found = object.find(key);
        // A JSON null counts as absent here, so it gives no value instead of an error.
        if (found == object.end() || found->is_null()) return std::nullopt;
        if (!found->is_string()) Fail(std::string(where) + key + " is not a text");
        return found->get<std::string>();
    }

    // A text, or the first text of a list (the rest noted as not kept).
    std::optional<std::string> First(const Json& object, const char* key,
                                     const std::string& where) {
        const auto found = object.find(key);
        if (found == object.end() || found->is_null()) return std::nullopt;
        if (found->is_string()) return found->get<std::string>();
        // An empty list and a list with anything but texts both fall through to Fail: ["a", 3] is
        // refused, not cut down to "a".
        if (found->is_array() && !found->empty() &&
            std::all_of(found->begin(), found->end(),
                        [](const Json& v) { return v.is_string(); })) {
            if (found->size() > 1) {
                Warn("scoop/not-kept", where + key + " lists " + std::to_string(found->size()) +
                                           " values; only the first is kept");
            }
            return (*found)[0].get<std::string>();
        }
        Fail(where + key + " is neither a text nor a list of texts");
    }

    // installer.args as one line of silent switches.
    std::optional<std::string> Args(const Json& object, const std::string& where) const {
        // No installer or no args gives none, but an empty list gives an empty line, which still
        // counts as args when Read picks the type. A list is joined by blanks: ["/S",
        // "/norestart"] becomes "/S /norestart".
        const auto installer = object.find("installer");
        if (installer == object.end()) return std::nullopt;
        if (!installer->is_object()) Fail(where + "installer is not an object");
        const auto args = installer->find("args");
        if (args == installer->end()) return std::nullopt;
        if (args->is_string()) return args->get<std::string>();
        if (!args->is_array()) Fail(where + "installer.args is neither a text nor a list");
        std::string line;
        for (const Json& arg : *args) {
            if (!arg.is_string()) Fail(where + "installer.args holds something not a text");
            if (!line.empty()) line += ' ';
            line += arg.get<std::string>();
        }
        return line;
    }

    // `place` holds the url and hash: an architecture entry, or the document itself for a manifest
    // without one. `where` is the prefix that messages put before a member's name, such as
    // "architecture.64bit.".
    Installer Read(const Json& document, const Json& place, std::string arch,
                   const std::string& where) {
        Installer installer;
        installer.arch = std::move(arch);
        installer.url = First(place, "url", where).value_or("");
        if (const auto hash = First(place, "hash", where)) {
            // "sha256:ab12" is kept as "ab12" and a bare hash as it stands. Any other prefix, as
            // in "md5:ab12", names another algorithm, so the value is only warned about and sha256
            // is left unset.
            if (hash->starts_with("sha256:")) {
                installer.sha256 = hash->substr(7);
            } else if (hash->find(':') != std::string::npos) {
                Warn("scoop/not-kept",
                     where + "hash " + *hash + " is not a SHA-256; fill installer.sha256");
            } else {
                installer.sha256 = *hash;
            }
        }
        // Switches of the architecture entry win over the document's. Args only reads and adds no
        // finding, so calling it twice reports nothing twice.
        const std::optional<std::string> args =
            Args(place, where) ? Args(place, where) : Args(document, "");
        const bool bin = place.contains("bin") || document.contains("bin");
        // Run has already refused an innosetup that is not a boolean; otherwise value() would
        // throw the JSON library's own exception here, without the path.
        const bool inno = document.value("innosetup", false) == true;
        // The first match decides, from the most explicit sign to the weakest: fragment,
        // innosetup, args, bin, then the file name. The fragment is an instruction to Scoop and
        // not part of the download address, so it is cut off: "setup.exe#/dl.7z" leaves
        // "setup.exe" with type nullsoft.
        if (installer.url.ends_with(detail::kMsiFragment)) {
            installer.url.resize(installer.url.size() - detail::kMsiFragment.size());
            installer.type = "msi";
        } else if (installer.url.ends_with(detail::kSevenZipFragment)) {
            installer.url.resize(installer.url.size() - detail::kSevenZipFragment.size());
            installer.type = "nullsoft";
        } else if (inno) {
            installer.type = "inno";
        } else if (args) {
            installer.type = "exe";
        } else if (bin) {
            installer.type = "portable";
        } else {
            // Nothing in the manifest tells the type, so the file's extension has to. An .exe that
            // reaches this point has neither args nor bin and counts as portable; any extension
            // but .msi and .exe gives zip.
            const std::string file = channel::UrlFileName(installer.url);
            if (EndsWithNoCase(file, ".msi")) {
                installer.type = "msi";
            } else if (EndsWithNoCase(file, ".exe")) {
                installer.type = "portable";
            } else {
                installer.type = "zip";
            }
        }
        // Kept for whichever type was chosen above, not just for exe.
        if (args) installer.silent = *args;
        return installer;
    }

    // Fields are added in the order of the calls below, apart from the name, which is found late
    // and put in front.
    ChannelRead Run(std::string_view bytes) {
        Json document;
        // Past this line the document is known to be an object, which the member lookups below
        // rely on.
        if (const auto problem = detail::ParseManifest(bytes, document)) Fail(*problem);
        if (document.contains("innosetup") && !document["innosetup"].is_boolean()) {
            Fail("innosetup is not true or false");
        }
        // An absent value adds no field at all, not an empty one.
        const auto field = [&](const char* key, std::optional<std::string> value) {
            if (value) read_.fields.emplace_back(key, std::move(*value));
        };
        field("version", Text(document, "version"));
        field("desc45", Text(document, "description"));
        field("info-url", Text(document, "homepage"));

        if (const auto license = document.find("license"); license != document.end()) {
            if (license->is_string()) {
                channel::ReadLicense(license->get<std::string>(), "scoop", path_, read_);
            } else if (license->is_object()) {
                if (const auto id = Text(*license, "identifier", "license.")) {
                    channel::ReadLicense(*id, "scoop", path_, read_);
                }
                read_.facts.licenseUrl = Text(*license, "url", "license.").value_or("");
            } else {
                // A null license also ends here, unlike a null homepage or description, which Text
                // treats as absent.
                Fail("license is neither a text nor an object");
            }
        }

        if (const auto architecture = document.find("architecture");
            architecture != document.end()) {
            if (!architecture->is_object()) Fail("architecture is not an object");
            for (const auto& [name, entry] : architecture->items()) {
                const std::string key = name;  // clang does not capture a binding
                // Translates the manifest's key to the record's name, "64bit" to "x64". The match
                // is exact, and an unknown key stops the read.
                const auto arch =
                    std::find_if(std::begin(detail::kArchKeys), std::end(detail::kArchKeys),
                                 [&](const detail::ArchKey& a) { return a.key == key; });
                if (arch == std::end(detail::kArchKeys)) {
                    Fail("architecture \"" + key + "\" is not 64bit, 32bit or arm64");
                }
                if (!entry.is_object()) Fail("architecture." + key + " is not an object");
                // An entry without a url describes no download and so adds no installer, but its
                // shortcuts can still supply the name below.
                if (!entry.contains("url")) continue;
                read_.facts.installers.push_back(
                    Read(document, entry, std::string(arch->arch), "architecture." + key + "."));
            }
        }
        // A url at the top level adds one installer for no particular architecture, after those of
        // the architecture entries. Its `where` is empty, since its members have no parent to
        // name.
        if (document.contains("url")) {
            read_.facts.installers.push_back(Read(document, document, "neutral", ""));
        }

        // The program's name is only in a shortcut.
        const auto shortcutName = [&](const Json& object) -> std::optional<std::string> {
            // Takes the second text of the first shortcut: [["app.exe", "App"]] gives "App". A
            // missing or empty list gives none, but a first entry with fewer than two members is
            // an error.
            const auto shortcuts = object.find("shortcuts");
            if (shortcuts == object.end() || !shortcuts->is_array() || shortcuts->empty()) {
                return std::nullopt;
            }
            const Json& first = (*shortcuts)[0];
            if (!first.is_array() || first.size() < 2 || !first[1].is_string()) {
                Fail("shortcuts is not a list of lists of texts");
            }
            return first[1].get<std::string>();
        };
        std::optional<std::string> name = shortcutName(document);
        // The document's own shortcut wins. Otherwise the first architecture that has one does, in
        // the file's order, which ordered_json keeps.
        if (!name && document.contains("architecture")) {
            for (const auto& [key, entry] : document["architecture"].items()) {
                if ((name = shortcutName(entry))) break;
            }
        }
        // Inserted at the front so that the name comes before the version and the rest.
        if (name) read_.fields.insert(read_.fields.begin(), {"name", *name});

        // A checkver that reads a PAD file's version is the PAD file's address.
        if (const auto checkver = document.find("checkver");
            checkver != document.end() && checkver->is_object() && checkver->contains("xpath")) {
            field("pad-xml-url", Text(*checkver, "url", "checkver."));
        }
        // A member is not moved by a plain return, so without std::move the whole result would be
        // copied.
        return std::move(read_);
    }

  private:
    std::string path_;
    ChannelRead read_;
};

}  // namespace

bool Recognises(std::string_view path, std::string_view bytes) {
    // ".release.json" also ends in ".json", so it needs its own test to be turned away.
    if (!EndsWithNoCase(path, ".json") || EndsWithNoCase(path, ".release.json")) return false;
    // The byte order mark would otherwise be the first non-blank byte and hide the "{".
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    // Nothing is parsed: "version" in quotes may stand at any depth, and broken JSON can pass.
    // Such a file fails later, in ParseManifest.
    return first != std::string_view::npos && bytes[first] == '{' &&
           bytes.find("\"version\"") != std::string_view::npos;
}

channel::ChannelRead Read(const channel::ChannelFiles& files) {
    const auto manifest = std::find_if(files.begin(), files.end(), [](const auto& file) {
        return EndsWithNoCase(file.path, ".json");
    });
    // With no .json file the error names the first file given, or says that there was none;
    // front() is reached only when the list is not empty.
    if (manifest == files.end()) {
        throw ChannelError(files.empty()
                               ? std::string("no Scoop manifest given")
                               : files.front().path + ": is not a Scoop manifest (.json)");
    }
    return Reader(manifest->path).Run(manifest->bytes);
}

}  // namespace pregonix::scoop
