/*
 * Keeps the release facts of a program version in a JSON file beside its program file, and checks
 * them before they are stored. Changes work on values: WithTextFacts, WithInstaller and
 * WithoutInstaller take facts and hand back changed ones, and nothing reaches the disk until
 * SaveReleaseFacts. That function checks the whole set again, reads the stored document and passes
 * its bytes to the writer along with the new facts. Rule breaches are thrown as
 * channel::FactsError, while trouble with a stored file comes as a store error that names it.
 */
#include "ops/ReleaseOperations.h"

#include <algorithm>

#include "ops/ProgramOperations.h"
#include "store/FileError.h"
#include "store/FixedText.h"
#include "text/Control.h"
#include "text/Cp1252.h"
#include "text/Utf8.h"

namespace pregonix::app {

namespace {

template <std::size_t N>
bool OneOf(std::string_view word, const std::string_view (&words)[N]) {
    return std::find(std::begin(words), std::end(words), word) != std::end(words);
}

// Joins the words for a message, with " or " before the last: three words read "a, b or c", two
// read "a or b", and one stands alone.
template <std::size_t N>
std::string Listed(const std::string_view (&words)[N]) {
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        if (i > 0) list += i + 1 == N ? " or " : ", ";
        list += words[i];
    }
    return list;
}

// The refusal of a text fact: the value is quoted, but for the release notes, which may run
// over many lines.
std::string FactRefusal(std::string_view key, std::string_view value, std::string_view problem) {
    std::string text(key);
    if (key != "release-notes") text += " \"" + std::string(value) + "\"";
    return text + " " + std::string(problem);
}

}  // namespace

std::string ReleaseFactsFileOf(std::string_view programFile) {
    std::string base(programFile);
    // The ending is matched in either letter case and cut off: "Widget_1.2._pi" gives
    // "Widget_1.2.release.json". A name without that ending is kept whole and only gets the
    // suffix.
    if (base.size() >= 4 && store::UpperAscii(base.substr(base.size() - 4)) == "._PI") {
        base.resize(base.size() - 4);
    }
    return base + ".release.json";
}

StoredReleaseFacts ReadReleaseFacts(const store::Folder& folder, std::string_view programFile) {
    const std::string file = ReleaseFactsFileOf(programFile);
    // A version without a facts file is normal and yields empty facts with empty kept bytes, not
    // an error.
    if (!store::FileExists(folder, file)) return {};
    StoredReleaseFacts stored;
    // The raw bytes are kept next to the parsed facts because ReleaseFactsReplacement needs them
    // when the document is written again.
    stored.kept = store::ReadFileBytes(folder, file);
    try {
        stored.facts = channel::ParseReleaseFacts(stored.kept);
    } catch (const channel::FactsError& error) {
        // The parser's message is UTF-8 and is turned into Windows-1252 here, with a replacement
        // for what does not fit. Callers then get a store error that names the file.
        throw store::ContentError(file, text::Utf8ToCp1252Replacing(error.what()));
    }
    return stored;
}

}  // namespace pregonix::app

namespace pregonix::app {

// Builds the replacement without writing it, so it can go alone to ReplaceFile or join the
// `alongside` files of SaveProgram.
store::FileReplacement ReleaseFactsReplacement(std::string_view programFile,
                                               const channel::ReleaseFacts& facts,
                                               std::string_view kept) {
    return {ReleaseFactsFileOf(programFile), channel::WriteReleaseFacts(facts, kept)};
}

channel::ReleaseFacts WithTextFacts(channel::ReleaseFacts facts,
                                    const std::vector<FactChange>& changes) {
    // Changes apply in order, so the last of two for the same key stays. The first bad one throws,
    // and none of the earlier ones is returned.
    for (const FactChange& change : changes) {
        const auto key = channel::FactKeyed(change.key);
        if (!key) {
            // An unknown key is answered with the full list of keys, taken from the same table
            // that the lookup serves.
            std::string keys;
            for (const channel::FactKey& row : channel::FactKeys()) {
                if (!keys.empty()) keys += ' ';
                keys += row.key;
            }
            throw channel::FactsError(change.key + " is not a release fact (the keys: " + keys +
                                      ")");
        }
        if (const auto problem = channel::FactValueProblem(change.key, change.value)) {
            throw channel::FactsError(FactRefusal(change.key, change.value, *problem));
        }
        // The key's row holds a pointer to the member of ReleaseFacts, so one line sets whichever
        // text fact was named.
        facts.*key->member = change.value;
    }
    return facts;
}

std::optional<std::string> InstallerProblem(const channel::Installer& installer) {
    if (installer.url.empty()) return "an installer needs its URL";
    // Checked before the messages below quote the URL.
    if (!text::IsUtf8(installer.url)) return "the URL is not valid UTF-8";
    if (const auto problem = channel::WebUrlProblem(installer.url)) {
        return "the URL \"" + installer.url + "\" " + *problem;
    }
    // One row for each fact with a fixed set of words. An empty word counts as known, as these
    // facts may be left out; a filled one must match exactly, letter case included. `word` refers
    // into `installer`, which outlives the table.
    const struct {
        const char* what;
        const std::string& word;
        bool known;
        std::string words;
    } choices[] = {
        {"architecture", installer.arch,
         installer.arch.empty() || OneOf(installer.arch, channel::kArchitectures),
         Listed(channel::kArchitectures)},
        {"type", installer.type,
         installer.type.empty() || OneOf(installer.type, channel::kInstallerTypes),
         Listed(channel::kInstallerTypes)},
        {"scope", installer.scope,
         installer.scope.empty() || OneOf(installer.scope, channel::kScopes),
         Listed(channel::kScopes)},
    };
    for (const auto& choice : choices) {
        if (!choice.known) {
            return std::string("the ") + choice.what + " \"" + choice.word + "\" is not " +
                   choice.words;
        }
    }
    // The hash may be missing, but one that is given has to pass the check.
    if (!installer.sha256.empty()) {
        if (const auto problem = channel::Sha256Problem(installer.sha256)) {
            return "the SHA-256 \"" + installer.sha256 + "\" " + *problem;
        }
    }
    if (!text::IsUtf8(installer.silent)) return "the silent switches are not valid UTF-8";
    if (const auto control = text::FindControlCharacter(installer.silent, "")) {
        return "the silent switches hold " + text::Describe(*control);
    }
    return std::nullopt;
}

channel::ReleaseFacts WithInstaller(channel::ReleaseFacts facts, channel::Installer installer) {
    if (const auto problem = InstallerProblem(installer)) throw channel::FactsError(*problem);
    // The URL identifies an installer within a version: WithoutInstaller removes by it, so two
    // entries with the same one could not be told apart. The comparison is exact, so a URL that
    // differs only in letter case is another installer.
    for (const channel::Installer& other : facts.installers) {
        if (other.url == installer.url) {
            throw channel::FactsError("the version has an installer at " + installer.url +
                                      " already");
        }
    }
    facts.installers.push_back(std::move(installer));
    return facts;
}

std::optional<channel::ReleaseFacts> WithoutInstaller(channel::ReleaseFacts facts,
                                                      std::string_view url) {
    const auto found = std::find_if(facts.installers.begin(), facts.installers.end(),
                                    [&](const channel::Installer& i) { return i.url == url; });
    // Nothing is returned for an unknown URL, which lets the caller tell "not there" from facts
    // whose last installer has just been removed.
    if (found == facts.installers.end()) return std::nullopt;
    facts.installers.erase(found);
    return facts;
}

std::optional<std::string> ReleaseFactsProblem(const channel::ReleaseFacts& facts) {
    for (const channel::FactKey& key : channel::FactKeys()) {
        const std::string& value = facts.*key.member;
        if (const auto problem = channel::FactValueProblem(key.key, value)) {
            return FactRefusal(key.key, value, *problem);
        }
    }
    // The installers are added one at a time to an empty set, so WithInstaller's own rules apply,
    // the one on repeated URLs too. When the third repeats the URL of the first, the message
    // starts with "installer 3:".
    channel::ReleaseFacts checked;
    for (std::size_t i = 0; i < facts.installers.size(); ++i) {
        try {
            checked = WithInstaller(std::move(checked), facts.installers[i]);
        } catch (const channel::FactsError& error) {
            return "installer " + std::to_string(i + 1) + ": " + error.what();
        }
    }
    return std::nullopt;
}

void SaveReleaseFacts(const store::Folder& folder, std::string_view programFile,
                      const channel::ReleaseFacts& facts) {
    // Facts may arrive here without having gone through the functions above, so they are checked
    // in full before the folder is looked at.
    if (const auto problem = ReleaseFactsProblem(facts)) throw channel::FactsError(*problem);
    if (!HoldsProgram(folder, programFile)) {
        throw store::ContentError(std::string(programFile),
                                  "is not saved: a version's release facts are kept beside its "
                                  "saved program information");
    }
    // A stored file that cannot be parsed throws here, so it is not overwritten by the save.
    const StoredReleaseFacts stored = ReadReleaseFacts(folder, programFile);
    const store::FileReplacement file = ReleaseFactsReplacement(programFile, facts, stored.kept);
    store::ReplaceFile(folder, file.name, file.bytes);
}

std::vector<store::FileReplacement> ReleaseFactsCopy(const store::Folder& folder,
                                                     std::string_view fromProgramFile,
                                                     std::string_view toProgramFile) {
    // With no facts file at the source there is nothing to copy, and the empty list adds no file
    // to the caller's change.
    if (!store::FileExists(folder, ReleaseFactsFileOf(fromProgramFile))) return {};
    StoredReleaseFacts stored = ReadReleaseFacts(folder, fromProgramFile);
    // Installers and release notes belong to one release, so the new version starts without them;
    // the other facts carry over.
    stored.facts.installers.clear();
    stored.facts.releaseNotes.clear();
    stored.facts.releaseNotesUrl.clear();
    return {ReleaseFactsReplacement(toProgramFile, stored.facts, stored.kept)};
}

}  // namespace pregonix::app
