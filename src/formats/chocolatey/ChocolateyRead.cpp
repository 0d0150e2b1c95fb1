/*
 * Reads a Chocolatey package back into record fields and release facts. Read sorts the given files
 * into one nuspec and at most one install script, parses the nuspec with pugixml into pairs of
 * name and text, and takes the installers from the script's $packageArgs table. ParseNuspec and
 * ParseScript deal only with the file formats; the functions after them give the results their
 * meaning in the record. The export parses its own nuspec with ParseNuspec too, so stricter
 * parsing here also changes its findings. Unusable input is thrown as ChannelError, while a script
 * without readable addresses only gives a warning.
 */
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

#include "formats/channel/ChannelText.h"
#include "formats/chocolatey/Chocolatey.h"
#include "formats/chocolatey/ChocolateyParts.h"

namespace pregonix::chocolatey {

using channel::ChannelError;

namespace detail {
namespace {

// Drops a namespace prefix, so "nu:package" compares equal to "package" whatever prefix a file has
// chosen.
std::string_view LocalName(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The element's own text: its text and CDATA children joined (comments between them dropped).
std::string ElementText(const pugi::xml_node& element) {
    std::string text;
    // Only direct children count: text inside a nested element is not taken, so a <dependencies>
    // element gives none of its inner elements' text.
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        }
    }
    return text;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Leaves out line breaks, unlike IsSpace: ParseScript uses it around "=", where the parts must
// stand on one line.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The single quotes of PowerShell: ' and U+2018 to U+201B; their length in bytes, or 0.
std::size_t QuoteAt(std::string_view text, std::size_t at) {
    // Callers may ask for the position just past the end, as ReadQuoted does after a closing
    // quote, so this has to come before the access below.
    if (at >= text.size()) return 0;
    if (text[at] == '\'') return 1;
    // U+2018 to U+201B are the UTF-8 bytes E2 80 98 to E2 80 9B, so the first two bytes are fixed
    // and the third decides. The bound makes sure the third byte exists.
    if (at + 2 < text.size() && text.substr(at, 2) == "\xE2\x80") {
        const auto third = static_cast<unsigned char>(text[at + 2]);
        if (third >= 0x98 && third <= 0x9B) return 3;
    }
    return 0;
}

// A single-quoted string from its opening quote at `at`; `at` ends after the closing one (or at
// the end of an unterminated string).
std::string ReadQuoted(std::string_view text, std::size_t& at) {
    std::string value;
    // The caller must have found a quote at `at`; the opening quote may be one byte long or three.
    at += QuoteAt(text, at);
    while (at < text.size()) {
        const std::size_t quote = QuoteAt(text, at);
        if (quote == 0) {
            value += text[at++];
            continue;
        }
        // A second quote right behind the first means a literal quote, not the end. In 'it''s' the
        // quote after "it" is followed by another, so one quote is added, `at` moves on by 2 and
        // the value becomes it's.
        const std::size_t next = QuoteAt(text, at + quote);
        if (next == 0) {
            at += quote;
            return value;
        }
        value.append(text.substr(at + quote, next));  // a doubled quote is the second one
        at += quote + next;
    }
    return value;
}

}  // namespace

// Checks size, XML form, DOCTYPE, root and metadata in that order and throws at the first that
// fails, so a returned Nuspec had a <package> with a <metadata>. The result holds its own strings
// and does not depend on the pugixml document, which ends with this call.
Nuspec ParseNuspec(std::string_view path, std::string_view bytes) {
    const std::string name(path);
    if (bytes.size() > channel::kMaxChannelFileBytes) {
        throw ChannelError(name + ": " + std::to_string(bytes.size()) +
                           " bytes, more than a channel file may hold (4 MiB); not read");
    }
    pugi::xml_document document;
    // By default pugixml skips a DOCTYPE without a trace; parse_doctype keeps it as a node, which
    // the loop below needs to find it. parse_default decodes entities and turns line ends into LF.
    const pugi::xml_parse_result parsed = document.load_buffer(
        bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
    if (!parsed) {
        throw ChannelError(name + ": not well-formed XML (" + parsed.description() + " at byte " +
                           std::to_string(parsed.offset) + ")");
    }
    for (const pugi::xml_node& node : document.children()) {
        if (node.type() == pugi::node_doctype) {
            throw ChannelError(name + ": holds a DOCTYPE, which no nuspec has; not read");
        }
    }
    const pugi::xml_node root = document.document_element();
    if (LocalName(root.name()) != "package") {
        throw ChannelError(name + ": the root element is <" + std::string(root.name()) +
                           ">, not a nuspec's <package>");
    }
    pugi::xml_node metadata;
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() == pugi::node_element && LocalName(child.name()) == "metadata") {
            // The first <metadata> directly below the root wins; later ones are ignored.
            metadata = child;
            break;
        }
    }
    if (!metadata) throw ChannelError(name + ": no <metadata> in the <package>");

    Nuspec nuspec;
    nuspec.bytes = std::string(bytes);
    for (const pugi::xml_node& element : metadata.children()) {
        if (element.type() != pugi::node_element) continue;
        const std::string local(LocalName(element.name()));
        // Repeated elements are kept as separate entries in file order; nothing is merged here.
        nuspec.metadata.emplace_back(local, ElementText(element));
        if (local == "dependencies") {
            // Any <dependency>, in a <group> or not.
            const auto isDependency = [](const pugi::xml_node& node) {
                return node.type() == pugi::node_element && LocalName(node.name()) == "dependency";
            };
            // find_node goes through the whole subtree, which is how a <dependency> inside a
            // <group> is found as well.
            if (element.find_node(isDependency)) nuspec.hasDependency = true;
        }
    }
    return nuspec;
}

// Scans the text once by position instead of parsing PowerShell: find the table's opening, read
// its entries, then look for the function called after it. What does not fit the layout is
// skipped, so the result may have no arguments, no function, or neither.
Script ParseScript(std::string_view bytes) {
    std::string_view text = bytes;
    if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
    Script script;

    // Positions found in the lower-cased copy are used on the original text, so Lower has to keep
    // the length and place of every byte.
    const std::string lowerText = Lower(text);
    // Looks for the mention that opens a table. Others, such as $packageArgs['url'] or
    // $packageArgs.url, have no "= @{" behind them and are passed over. Afterwards `at` stands
    // just behind "@{", or is npos when there is no table.
    std::size_t at = lowerText.find("$packageargs");
    while (at != std::string_view::npos) {
        std::size_t after = at + std::string_view("$packageArgs").size();
        while (after < text.size() && IsBlank(text[after])) ++after;
        if (after < text.size() && text[after] == '=') {
            ++after;
            while (after < text.size() && IsBlank(text[after])) ++after;
            if (text.substr(after, 2) == "@{") {
                at = after + 2;
                break;
            }
        }
        at = lowerText.find("$packageargs", at + 1);
    }
    // The function the arguments go to: the first of the three the script calls after them
    // (a value may hold any text, so the search starts after the arguments).
    const auto findFunction = [&](std::size_t from) {
        std::size_t earliest = std::string::npos;
        for (const std::string_view function : {kInstallPackage, kInstallZip, kWebFile}) {
            // Comparing positions picks the call that comes first in the text, not the first name
            // in the list.
            const std::size_t found = lowerText.find(Lower(function), from);
            if (found != std::string::npos && found < earliest) {
                earliest = found;
                script.function = std::string(function);
            }
        }
    };
    if (at == std::string_view::npos) {
        // Without a table there are no arguments to step over, so the whole text is searched and
        // the script may still be known by its function.
        findFunction(0);
        return script;
    }

    const auto skipLine = [&] {
        while (at < text.size() && text[at] != '\n') ++at;
    };
    while (at < text.size()) {
        while (at < text.size() && (IsSpace(text[at]) || text[at] == ';')) ++at;
        // A closing brace counts as the table's end only between entries; one inside a quoted
        // value was already consumed with that value.
        if (at >= text.size() || text[at] == '}') break;
        if (text[at] == '#') {
            skipLine();
            continue;
        }
        const std::size_t keyStart = at;
        while (at < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) {
            ++at;
        }
        ScriptArg arg;
        arg.key = std::string(text.substr(keyStart, at - keyStart));
        while (at < text.size() && IsBlank(text[at])) ++at;
        // Lines that are not "key = value" with a plain key, such as one with a quoted key, are
        // skipped to their end, and reading goes on with the next line.
        if (arg.key.empty() || at >= text.size() || text[at] != '=') {
            skipLine();
            continue;
        }
        ++at;
        while (at < text.size() && IsBlank(text[at])) ++at;
        // The quotes are removed and doubled ones undone here, and `quoted` records that the value
        // is a literal. ReadInstallers accepts only such values as addresses.
        if (QuoteAt(text, at) > 0) {
            arg.value = ReadQuoted(text, at);
            arg.quoted = true;
            skipLine();
        } else {
            // A bare value ends with its line or at a ";" before the next entry; a quoted string
            // inside it ("(Join-Path $toolsDir 'a;b.exe')") is part of it, lines and all.
            const std::size_t valueStart = at;
            while (at < text.size() && text[at] != '\n' && text[at] != ';') {
                // Jumping over a quoted part as a whole keeps a ";" or line break inside it from
                // ending the value.
                if (QuoteAt(text, at) > 0) {
                    (void)ReadQuoted(text, at);
                } else {
                    ++at;
                }
            }
            std::string_view value = text.substr(valueStart, at - valueStart);
            while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
            // A double-quoted string with nothing PowerShell expands in it is a literal too.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"' &&
                value.substr(1, value.size() - 2).find_first_of("\"$`") == std::string_view::npos) {
                // So "setup.exe" becomes a literal like its single-quoted form, while "$url" keeps
                // its quotes and stays bare, because its text is known only when the script runs.
                arg.value = std::string(value.substr(1, value.size() - 2));
                arg.quoted = true;
            } else {
                arg.value = std::string(value);
            }
        }
        script.args.push_back(std::move(arg));
    }
    // `at` is at the closing brace or the end of the text, so a function name inside an argument's
    // value is not taken for the call.
    findFunction(at);
    return script;
}

}  // namespace detail

namespace {

using detail::Lower;

// Accepts both separators, so "tools\\a.ps1" and "tools/a.ps1" both give "a.ps1"; a path without
// one is returned whole.
std::string FileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool IsNuspecPath(std::string_view path) {
    return Lower(path).ends_with(".nuspec");
}

bool IsScriptPath(std::string_view path) {
    return Lower(path).ends_with(".ps1");
}

// Record text of several lines: CR LF, as the record keeps it.
std::string RecordLines(std::string_view text) {
    std::string lines;
    for (const char c : channel::Clean(text)) {
        // XML parsing left only line feeds in the nuspec's text, so the carriage returns are put
        // back here.
        if (c == '\n') lines += '\r';
        lines += c;
    }
    return lines;
}

// An absent element and an empty one both give an empty string; callers that must tell them apart
// test Find themselves.
std::string Value(const std::string* text) {
    return text == nullptr ? std::string() : channel::Line(*text);
}

// The release notes back into the notes and their address: a last line that is a web address
// is the address, as the export writes it.
void ReadReleaseNotes(std::string_view notes, channel::ReleaseFacts& facts) {
    const std::string clean = channel::Clean(notes);
    const std::size_t lastBreak = clean.rfind('\n');
    // Without a line break the whole text is the last line. The test for npos must come first,
    // since npos + 1 wraps round to 0 only by the rules of unsigned numbers.
    const std::string last = clean.substr(lastBreak == std::string::npos ? 0 : lastBreak + 1);
    // WebUrlProblem gives nothing for a usable address. Notes of "Fixed a crash" followed by an
    // address on its own line are split in two; a text that is only an address leaves the notes
    // empty.
    if (!last.empty() && !channel::WebUrlProblem(last)) {
        facts.releaseNotesUrl = last;
        facts.releaseNotes = lastBreak == std::string::npos
                                 ? std::string()
                                 : RecordLines(clean.substr(0, lastBreak));
    } else {
        facts.releaseNotes = RecordLines(clean);
    }
}

// The installer type and silent switches a script's file type and silent arguments stand for,
// as near as the install functions let them be told apart.
void ReadInstallerType(const detail::Script& script, channel::Installer& installer) {
    // The function decides before the arguments are looked at, since zip and portable scripts are
    // written without a file type or switches.
    if (script.function == detail::kInstallZip) {
        installer.type = "zip";
        return;
    }
    if (script.function == detail::kWebFile) {
        installer.type = "portable";
        return;
    }
    const detail::ScriptArg* fileType = script.Find("fileType");
    const detail::ScriptArg* silentArgs = script.Find("silentArgs");
    const std::string silent = silentArgs == nullptr ? std::string() : silentArgs->value;
    const std::string line = channel::Line(silent);
    if (fileType != nullptr && Lower(channel::Line(fileType->value)) == "msi") {
        installer.type = "msi";
        // The default switches are dropped because PlanFor adds them again for an msi; switches
        // that differ are kept as the script has them.
        installer.silent = line == detail::kMsiArgs ? std::string() : silent;
    } else if (line == detail::kInnoArgs) {
        // The type alone stands for these switches, so silent stays empty. Only an exact match
        // counts: an Inno Setup installer with just "/VERYSILENT" is read as exe with that switch.
        installer.type = "inno";
    } else if (line == detail::kNsisArgs) {
        installer.type = "nullsoft";
    } else {
        installer.type = "exe";
        installer.silent = silent;
    }
}

// Gives up to two installers, x64 first. Both get the same type and switches, because the script
// has one set of arguments for them.
std::vector<channel::Installer> ReadInstallers(const detail::Script& script) {
    std::vector<channel::Installer> installers;
    const auto add = [&](std::string_view urlKey, std::string_view checksumKey,
                         std::string_view typeKey, std::string arch) {
        const detail::ScriptArg* url = script.Find(urlKey);
        // A bare value such as $url is an expression and no address, so that installer is left out
        // and Read may end up with none.
        if (url == nullptr || !url->quoted || url->value.empty()) return;
        channel::Installer installer;
        installer.url = url->value;
        installer.arch = std::move(arch);
        const detail::ScriptArg* checksum = script.Find(checksumKey);
        const detail::ScriptArg* checksumType = script.Find(typeKey);
        const bool sha256 =
            checksumType == nullptr || Lower(channel::Line(checksumType->value)) == "sha256";
        // A checksum of another named kind, such as md5, is left out rather than stored in a field
        // meant for SHA-256.
        if (checksum != nullptr && checksum->quoted && sha256) {
            installer.sha256 = channel::Line(checksum->value);
        }
        ReadInstallerType(script, installer);
        installers.push_back(std::move(installer));
    };
    // Beside a url64bit the plain url is the 32-bit download; alone it serves every machine and is
    // read as neutral. An export with only an x86 installer therefore comes back as neutral.
    const bool both = script.Find("url64bit") != nullptr && script.Find("url") != nullptr;
    add("url64bit", "checksum64", "checksumType64", "x64");
    add("url", "checksum", "checksumType", both ? "x86" : "neutral");
    return installers;
}

}  // namespace

// Decides by path first and looks into the bytes only when the name does not settle it. A .ps1 of
// another name must mention one of the three functions; other files must look like a nuspec near
// their start.
bool Recognises(std::string_view path, std::string_view bytes) {
    if (IsNuspecPath(path) || Lower(FileName(path)) == detail::kScriptName) return true;
    const std::string head = Lower(bytes.substr(0, 4096));
    if (IsScriptPath(path)) {
        const std::string lower = Lower(bytes);
        for (const std::string_view function :
             {detail::kInstallPackage, detail::kInstallZip, detail::kWebFile}) {
            if (lower.find(Lower(function)) != std::string::npos) return true;
        }
        return false;
    }
    // <metadata> is searched for only behind <package>, so the two must come in the order a nuspec
    // has them.
    const std::size_t package = head.find("<package");
    return package != std::string::npos && head.find("<metadata", package) != std::string::npos;
}

// Goes through the files once to choose the nuspec and the script, then fills the record from the
// nuspec and the installers from the script. The chosen files are kept as pointers into `files`,
// not as copies.
channel::ChannelRead Read(const channel::ChannelFiles& files) {
    const channel::ChannelFile* nuspecFile = nullptr;
    const channel::ChannelFile* scriptFile = nullptr;
    // The install script by its name; without one, the first script that calls an install
    // function. Other scripts (an uninstall script, helpers) hold no installer.
    const auto scriptRank = [](const channel::ChannelFile& file) {
        if (Lower(FileName(file.path)) == detail::kScriptName) return 2;
        return detail::ParseScript(file.bytes).function.empty() ? 0 : 1;
    };
    // Starting at 0 means a script without an install function is never chosen, and the strict
    // comparison below keeps the earlier of two equal scripts.
    int bestRank = 0;
    for (const channel::ChannelFile& file : files) {
        if (IsScriptPath(file.path)) {
            // ParseScript has no size limit of its own, so the size must be checked before
            // scriptRank or the later read calls it.
            if (file.bytes.size() > channel::kMaxChannelFileBytes) {
                throw ChannelError(file.path + ": " + std::to_string(file.bytes.size()) +
                                   " bytes, more than a channel file may hold (4 MiB); not read");
            }
            if (const int rank = scriptRank(file); rank > bestRank) {
                bestRank = rank;
                scriptFile = &file;
            }
        } else if (Recognises(file.path, file.bytes)) {
            // Scripts went into the branch above, so a recognised file is a nuspec here. Two of
            // them would leave open which package is meant, so the second stops the read.
            if (nuspecFile != nullptr) {
                throw ChannelError(file.path + ": a second nuspec beside " + nuspecFile->path +
                                   "; give one package's files");
            }
            nuspecFile = &file;
        } else {
            throw ChannelError(file.path + ": neither a nuspec nor a Chocolatey install script");
        }
    }
    if (nuspecFile == nullptr) {
        throw ChannelError("no nuspec among the files" +
                           (scriptFile != nullptr ? " (only " + scriptFile->path + ")" : ""));
    }
    const detail::Nuspec nuspec = detail::ParseNuspec(nuspecFile->path, nuspecFile->bytes);

    channel::ChannelRead read;
    const auto field = [&](std::string key, std::string value) {
        read.fields.emplace_back(std::move(key), std::move(value));
    };
    const std::string title = Value(nuspec.Find("title"));
    const std::string id = Value(nuspec.Find("id"));
    // The title is the readable name; the id stands in when there is no title. With neither, no
    // name field is given.
    if (!title.empty() || !id.empty()) field("name", title.empty() ? id : title);
    // A present but empty element still gives a field with an empty value, while an absent one
    // gives no field.
    if (const std::string* version = nuspec.Find("version")) field("version", Value(version));
    const std::string authors = Value(nuspec.Find("authors"));
    if (nuspec.Find("authors") != nullptr) field("company.name", authors);
    const std::string owners = Value(nuspec.Find("owners"));
    // Owners equal to the authors are what Nuspec writes for a record without a contact, so they
    // are not taken for one.
    if (!owners.empty() && owners != authors) field("company.contact", owners);
    if (const std::string* url = nuspec.Find("projectUrl")) field("info-url", Value(url));
    if (const std::string* tags = nuspec.Find("tags")) {
        std::vector<std::string> keywords;
        std::string spaced = *tags;
        // Accepts commas as well as blanks between tags: "a, b c" becomes the three words a, b and
        // c.
        std::replace(spaced.begin(), spaced.end(), ',', ' ');
        for (std::string& word : detail::Words(spaced)) keywords.push_back(std::move(word));
        field("keywords", channel::JoinKeywords(keywords));
    }
    if (const std::string* summary = nuspec.Find("summary")) field("desc80", Value(summary));
    if (const std::string* description = nuspec.Find("description")) {
        field("desc2000", RecordLines(*description));
    }

    channel::ReleaseFacts& facts = read.facts;
    facts.iconUrl = Value(nuspec.Find("iconUrl"));
    facts.copyright = Value(nuspec.Find("copyright"));
    facts.licenseUrl = Value(nuspec.Find("licenseUrl"));
    facts.supportUrl = Value(nuspec.Find("docsUrl"));
    if (const std::string* notes = nuspec.Find("releaseNotes")) ReadReleaseNotes(*notes, facts);
    facts.locale = Value(nuspec.Find("language"));

    if (scriptFile != nullptr) {
        facts.installers = ReadInstallers(detail::ParseScript(scriptFile->bytes));
        // Only a script that was found but gave no installer is worth the warning; a nuspec on its
        // own is read without one.
        if (facts.installers.empty()) {
            read.findings.push_back(channel::Finding{
                channel::Level::Warning, "chocolatey/installer-not-read", scriptFile->path,
                "no url or url64bit given as a plain string in $packageArgs: no installer read"});
        }
    }
    return read;
}

}  // namespace pregonix::chocolatey
