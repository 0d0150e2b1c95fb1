/*
 * Carries a program version out to the channels' files and brings such files back into fields. On
 * the way out, ReleaseRecordOf gathers fields, company, facts, dated versions and the PAD file
 * into one record, which CheckChannels or WriteChannels hands to the channels' exportFiles. On the
 * way in, ReadChannelPaths loads the files, RecogniseChannelFiles groups them by channel, and
 * CheckChannelFiles or ReadChannelImport works on those groups. Text is Windows-1252 in the store
 * and UTF-8 in the channels, and the helpers convert between the two. Findings come back as data,
 * while input that cannot be used throws.
 */
#include "ops/ChannelOperations.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>

#include "formats/pad/PadReader.h"
#include "formats/pad/PadValues.h"
#include "ops/CompanyOperations.h"
#include "ops/PadOperations.h"
#include "ops/ProgramOperations.h"
#include "ops/ReleaseOperations.h"
#include "store/FileError.h"
#include "store/FixedText.h"
#include "text/Control.h"
#include "text/Cp1252.h"

namespace pregonix::app {

namespace {

// A field as the channels take it: UTF-8, empty while it holds its initial text.
std::string ChannelText(const FieldTexts& texts, Field field) {
    const std::string& stored = texts[field];
    return HoldsInitialText(field, stored) ? std::string() : text::Cp1252ToUtf8(stored);
}

// The key a release date sorts by: "YYYY-MM-DD" as it is, "MM/DD/YYYY" turned so; anything
// else sorts after every date.
std::string DateKey(std::string_view date) {
    const std::string trimmed = store::Trim(date);
    // Only the length and the two slashes are tested, not the digits: "03/15/2024" becomes
    // "2024-03-15", so that comparing text compares year, then month, then day.
    if (trimmed.size() == 10 && trimmed[2] == '/' && trimmed[5] == '/') {
        return trimmed.substr(6, 4) + "-" + trimmed.substr(0, 2) + "-" + trimmed.substr(3, 2);
    }
    return trimmed;
}

// Zero padding keeps the width fixed, so 5 March 2024 gives "2024-03-05", the same form DateKey
// yields.
std::string IsoDate(store::Date date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

// The program fields of a version as the window shows them, and the company beside them.
FieldTexts VersionTexts(const store::Folder& folder, std::string_view programFile) {
    LoadedProgram loaded = LoadProgram(folder, programFile);
    // An old-format file stops the work here, before its record is used; ReleasesOf skips such
    // versions itself so that one of them does not end the whole listing.
    if (loaded.oldFormat) {
        throw store::ContentError(std::string(programFile),
                                  "is kept in the old format; convert it first");
    }
    FieldTexts texts = ShownProgramTexts(loaded.record);
    PutCompanyInfo(texts, CompanyInfoAsStored(folder).info);
    return texts;
}

// The versions of the program named `name` (trimmed, letter case ignored as Windows ignores
// it) with a release date, newest first.
std::vector<channel::PastRelease> ReleasesOf(const store::Folder& folder, std::string_view name,
                                             std::string_view programFile, const FieldTexts& own,
                                             const channel::ReleaseFacts& ownFacts) {
    const std::string wanted = store::UpperAscii(store::Trim(name));
    std::vector<channel::PastRelease> releases;
    for (const ProgramVersion& version : ListProgramVersions(folder)) {
        if (version.oldFormat || store::UpperAscii(version.name) != wanted) continue;
        // The version being exported reuses the texts and facts the caller already holds, so it is
        // not loaded a second time and its entry agrees with the rest of the record.
        const bool self = version.file == programFile;
        const FieldTexts texts = self ? own : VersionTexts(folder, version.file);
        const std::string date = ChannelText(texts, Field::appRelease);
        // A version without a date is dropped before its facts are read. The initial text counts
        // as no date, because ChannelText returns it as empty.
        if (date.empty()) continue;
        const channel::ReleaseFacts facts =
            self ? ownFacts : ReadReleaseFacts(folder, version.file).facts;
        releases.push_back(
            {ChannelText(texts, Field::appVer), date, facts.releaseNotes, facts.releaseNotesUrl});
    }
    // The greater key comes first: "2024-03-15" stands before "2023-12-31". Being stable, the sort
    // leaves versions of the same date in the order ListProgramVersions gave.
    std::stable_sort(releases.begin(), releases.end(),
                     [](const channel::PastRelease& a, const channel::PastRelease& b) {
                         return DateKey(a.date) > DateKey(b.date);
                     });
    return releases;
}

// A channel's path as the store names it: Windows-1252.
std::string StoredPath(const std::string& utf8) {
    // A path that does not convert exactly is refused, since a replaced character would name a
    // different file. The replacing conversion serves only to spell the path in the error.
    std::optional<std::string> stored = text::Utf8ToCp1252(utf8);
    if (!stored) {
        throw store::ContentError(text::Utf8ToCp1252Replacing(utf8),
                                  "cannot be a file name: Windows-1252 cannot spell it");
    }
    return std::move(*stored);
}

// The generic form has forward slashes on every platform, so the relative paths given to the
// channels look the same on Windows. The copy is needed because u8string holds char8_t, not char.
std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string utf8 = path.generic_u8string();
    return std::string(utf8.begin(), utf8.end());
}

// The full reader decides, and what it reads is thrown away. Only a PadError means "no"; any other
// exception passes on to the caller.
bool IsPadFile(std::string_view bytes) {
    try {
        pad::ReadPad(bytes);
        return true;
    } catch (const pad::PadError&) {
        return false;
    }
}

// Files below a folder that an import reads at most: a manifest folder holds a few.
constexpr std::size_t kMaxFolderFiles = 256;

// A field's value from a channel file as the record holds it: the line breaks of a multi-line
// field as CR LF, a one-line field's runs of line breaks and tabs as one blank.
std::string RecordForm(const FieldRow& row, std::string_view utf8) {
    std::string form;
    form.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const char c = utf8[at];
        // Ordinary characters are copied, and so is a tab in a multi-line field. What gets past
        // this test is a line break, or a tab in a one-line field.
        if (c != '\r' && c != '\n' && (row.multiLine || c != '\t')) {
            form += c;
            continue;
        }
        if (row.multiLine && c != '\t') {
            // CR LF counts as one break, while a lone CR or LF is a break of its own: "a\r\n\nb"
            // becomes "a\r\n\r\nb", with the empty line kept.
            if (c == '\r' && at + 1 < utf8.size() && utf8[at + 1] == '\n') ++at;
            form += "\r\n";
            continue;
        }
        // The rest of the run is skipped, so "a\r\n\tb" becomes "a b". Blanks are not part of a
        // run: one already standing beside it stays.
        while (at + 1 < utf8.size() &&
               (utf8[at + 1] == '\r' || utf8[at + 1] == '\n' || utf8[at + 1] == '\t')) {
            ++at;
        }
        form += ' ';
    }
    return form;
}

// The prefix chooses the container in which the rest of the key is looked up; a key without it is
// looked up in the client area. An empty result means that no field has this key.
std::optional<Field> FieldOfKey(std::string_view key) {
    constexpr std::string_view kCompany = "company.";
    if (key.starts_with(kCompany)) {
        return FieldKeyed(key.substr(kCompany.size()), Container::CompanyBox);
    }
    return FieldKeyed(key, Container::ClientArea);
}

// One value read from a channel into the import, with what does not fit.
void Fill(FileImport& import, Field field, std::string_view utf8, const std::string& where) {
    const FieldRow& row = FieldRowOf(field);
    // Line breaks are put in the record's form first, so that the control character check and the
    // length limit both see the text as it would be stored.
    const std::string value = RecordForm(row, utf8);
    // The problem is only noted: the value still goes into the import, and a single value can
    // gather several problems.
    if (const auto control = text::FindControlCharacter(value, row.multiLine ? "\r\n" : "")) {
        import.problems.push_back(
            {ImportProblemKind::ControlCharacter, field, where, value, *control});
    }
    bool replaced = false;
    std::string stored = text::Utf8ToCp1252Replacing(value, &replaced);
    if (replaced) import.problems.push_back({ImportProblemKind::Unstorable, field, where, value});
    // The limit is measured after conversion, in Windows-1252 bytes, one to a character: "é"
    // counts once here, though it takes two bytes in UTF-8. A limit of zero or less means that
    // nothing is cut.
    const int limit = FieldLimit(field);
    if (limit > 0 && stored.size() > static_cast<std::size_t>(limit)) {
        // Cut, a name or version would name another version: refused, whole.
        const bool names = field == Field::appName || field == Field::appVer;
        import.problems.push_back(
            {names ? ImportProblemKind::NotCut : ImportProblemKind::TooLong, field, where, value});
        // A name or version over the limit stays in the import at full length, marked NotCut;
        // other fields are shortened, while their problem entry keeps the whole value.
        if (!names) stored.resize(static_cast<std::size_t>(limit));
    }
    import.texts[field] = std::move(stored);
    import.filled.push_back(field);
}

// The facts `from` holds that `into` lacks.
void AddMissingFacts(channel::ReleaseFacts& into, const channel::ReleaseFacts& from) {
    for (const channel::FactKey& key : channel::FactKeys()) {
        if ((into.*key.member).empty()) into.*key.member = from.*key.member;
    }
    // The installers are taken as a whole list or not at all, so lists from two sources are never
    // mixed.
    if (into.installers.empty()) into.installers = from.installers;
}

}  // namespace

// Builds everything a channel may ask for in one go, so that exporting needs no further access to
// the store. A version in the old format makes it throw, through VersionTexts.
channel::ReleaseRecord ReleaseRecordOf(const store::Folder& folder, std::string_view programFile,
                                       store::Date today) {
    const FieldTexts texts = VersionTexts(folder, programFile);
    const auto text = [&](Field field) { return ChannelText(texts, field); };
    channel::ReleaseRecord record;
    record.name = text(Field::appName);
    record.version = text(Field::appVer);
    record.file = text(Field::appFileName);
    record.release = text(Field::appRelease);
    record.replaces = text(Field::appOldFile);
    record.bytes = text(Field::appBytes);
    record.kb = text(Field::appKB);
    record.mb = text(Field::appMB);
    record.type = text(Field::appStatus);
    record.cost = text(Field::appCost);
    record.platform = text(Field::appPlatform);
    record.category = text(Field::appCategory);
    record.keywords = text(Field::appKeywords);
    record.requirements = text(Field::appSysReq);
    record.primaryUrl = text(Field::appPrimaryDL);
    record.secondaryUrl = text(Field::appSecondaryDL);
    record.infoUrl = text(Field::appInfoHTML);
    record.screenshotUrl = text(Field::appScreenShotDL);
    record.padHtmlUrl = text(Field::appPAD_HTML);
    record.padXmlUrl = text(Field::appPAD_XML);
    record.desc45 = text(Field::app45);
    record.desc80 = text(Field::app80);
    record.desc250 = text(Field::app250);
    record.desc450 = text(Field::app450);
    record.desc2000 = text(Field::app2000);
    // The company is filled by position, so the order here must match the order of the members in
    // its struct.
    record.company = {text(Field::CoName),    text(Field::CoAdd1), text(Field::CoAdd2),
                      text(Field::CoPhone),   text(Field::CoFax),  text(Field::CoURL),
                      text(Field::CoContact), text(Field::CoEmail)};
    // The facts must be in the record before ReleasesOf runs, because it takes them as this
    // version's own facts instead of reading them again.
    record.facts = ReadReleaseFacts(folder, programFile).facts;
    record.releases = ReleasesOf(folder, texts[Field::appName], programFile, texts, record.facts);
    try {
        record.padFile = ExportPad(texts, ReadKeptPad(folder, programFile));
    } catch (const pad::PadError&) {
        // A control character no XML can hold: the channels' own checks name the field as an
        // error, so no page is ever written beside a missing PAD file.
        record.padFile.clear();
    }
    record.today = IsoDate(today);
    return record;
}

// Each channel makes its complete export and only the findings are kept. WriteChannels calls the
// same function, so for the same record a check reports what writing would.
std::vector<ChannelFindings> CheckChannels(const channel::ReleaseRecord& record,
                                           std::span<const Channel* const> channels) {
    std::vector<ChannelFindings> checked;
    checked.reserve(channels.size());
    for (const Channel* row : channels) {
        checked.push_back({row->name, row->exportFiles(record).findings});
    }
    return checked;
}

// One error is enough for true; a warning counts only when `strict` is set, and any other level is
// passed over.
bool FindsFaults(const std::vector<ChannelFindings>& checked, bool strict) {
    for (const ChannelFindings& one : checked) {
        for (const channel::Finding& finding : one.findings) {
            if (finding.level == channel::Level::Error) return true;
            if (strict && finding.level == channel::Level::Warning) return true;
        }
    }
    return false;
}

std::string ChannelFindingLine(std::string_view channel, const channel::Finding& finding) {
    const std::string line = channel::FindingLine(finding);
    // The rule must go on with a slash right after the channel's name: for "web", a rule beginning
    // "web/" is its own, but one beginning "website/" gets the name put in front. The size test
    // comes first so that the index stays inside the rule.
    const bool own = finding.rule.size() > channel.size() && finding.rule.starts_with(channel) &&
                     finding.rule[channel.size()] == '/';
    return own ? line : std::string(channel) + " " + line;
}

// Works in two stages: first every channel's files are gathered in memory, then all are written in
// one call. A path that cannot be stored therefore throws before any file is touched. An empty
// `written` tells the caller that nothing was written, and `refused` and `existing` tell why.
ChannelsWritten WriteChannels(const channel::ReleaseRecord& record,
                              std::span<const Channel* const> channels,
                              const std::filesystem::path& dir, bool replace, bool subfolders) {
    ChannelsWritten result;
    std::vector<store::FileReplacement> files;
    std::vector<std::string> names;
    for (const Channel* row : channels) {
        channel::ChannelExport made = row->exportFiles(record);
        result.checked.push_back({row->name, std::move(made.findings)});
        // A channel with errors gives no files at all, but its findings are already kept and the
        // other channels go on.
        if (channel::HasErrors(result.checked.back().findings)) {
            result.refused.push_back(row->name);
            continue;
        }
        for (channel::ChannelFile& file : made.files) {
            // With subfolders, each channel's files go below its own name, which keeps equal paths
            // of two channels apart. `written` keeps this UTF-8 path, while the store gets the
            // Windows-1252 one.
            std::string path =
                subfolders ? std::string(row->name) + "/" + file.path : std::move(file.path);
            files.push_back({StoredPath(path), std::move(file.bytes)});
            result.written.push_back(std::move(path));
            names.push_back(files.back().name);
        }
    }
    if (files.empty()) {
        result.written.clear();
        return result;
    }
    // Files already there are reported even when `replace` is set; without it, a single one of
    // them holds back the whole set, not just that file.
    for (const std::string& there : store::ExistingBelow(dir, names)) {
        result.existing.push_back(text::Cp1252ToUtf8(there));
    }
    if (!result.existing.empty() && !replace) {
        result.written.clear();
        return result;
    }
    store::ReplaceFilesBelow(dir, files);
    return result;
}

ChannelsWritten ExportChannel(const store::Folder& folder, std::string_view programFile,
                              const Channel& channel, const std::filesystem::path& dir,
                              bool replace, store::Date today) {
    const Channel* const one[] = {&channel};
    return WriteChannels(ReleaseRecordOf(folder, programFile, today), one, dir, replace, false);
}

std::vector<NamedFiles> ReadChannelPaths(const std::vector<std::filesystem::path>& paths) {
    std::vector<NamedFiles> named;
    for (const std::filesystem::path& path : paths) {
        std::error_code ec;
        // The status of the path itself is asked for, so a link to a folder is not walked but
        // treated as a file. A path whose status cannot be read goes the same way, which leaves it
        // to ReadOutsideFile.
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, ec))) {
            named.push_back({false,
                             {{Utf8Path(path.filename()),
                               store::ReadOutsideFile(path, channel::kMaxChannelFileBytes)}}});
            continue;
        }
        std::vector<std::filesystem::path> below;
        for (auto it = std::filesystem::recursive_directory_iterator(path);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            // A link below the folder may lead anywhere: only the folder's own files are read.
            if (it->is_symlink() || !it->is_regular_file()) continue;
            below.push_back(it->path());
            // The test follows the push, so 256 files pass and the 257th throws. Contents are read
            // only after the walk, so a huge folder named by mistake is given up before any file
            // in it is loaded.
            if (below.size() > kMaxFolderFiles) {
                throw store::ContentError(text::Utf8ToCp1252Replacing(Utf8Path(path)),
                                          "holds more than " + std::to_string(kMaxFolderFiles) +
                                              " files; name the channel's own folder");
            }
        }
        // The system lists a folder in no fixed order.
        std::sort(below.begin(), below.end());
        NamedFiles files{true, {}};
        for (const std::filesystem::path& file : below) {
            // Paths are kept relative to the named folder, so the channels see the layout below it
            // and not where it lies: "a/b.yaml" for a file b.yaml in its subfolder a.
            files.files.push_back({Utf8Path(file.lexically_relative(path)),
                                   store::ReadOutsideFile(file, channel::kMaxChannelFileBytes)});
        }
        named.push_back(std::move(files));
    }
    return named;
}

std::vector<RecognisedFiles> RecogniseChannelFiles(const std::vector<NamedFiles>& named,
                                                   std::span<const Channel> channels) {
    std::vector<RecognisedFiles> groups;
    // Finds the channel's group or appends a new one. The reference holds only until the next
    // group is added, so callers use it at once. Each call is followed by a push, so no group
    // stays empty, which ReadChannelImport relies on when it takes the front file.
    const auto groupOf = [&](const Channel* row) -> RecognisedFiles& {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const RecognisedFiles& g) { return g.channel == row; });
        if (group == groups.end()) group = groups.insert(groups.end(), {row, {}});
        return *group;
    };
    // This always throws, and the code after its calls counts on that: below, `page` is
    // dereferenced without another test.
    const auto refuse = [](const channel::ChannelFile& file) {
        throw FormatError(file.path +
                          ": is not a file of any channel (winget, chocolatey, scoop, "
                          "appstream, web)");
    };
    // A PAD file named on its own goes with the product page named beside it.
    std::vector<const channel::ChannelFile*> loosePadFiles;
    for (const NamedFiles& path : named) {
        std::vector<const Channel*> found;
        std::vector<const channel::ChannelFile*> unknown;
        for (const channel::ChannelFile& file : path.files) {
            // The first channel in table order that recognises the file gets it, so the order of
            // `channels` decides between two that both would.
            const auto row = std::find_if(channels.begin(), channels.end(), [&](const Channel& c) {
                return c.recognises(file.path, file.bytes);
            });
            if (row == channels.end()) {
                if (!path.folder) {
                    if (!IsPadFile(file.bytes)) refuse(file);
                    loosePadFiles.push_back(&file);
                    continue;
                }
                unknown.push_back(&file);
                continue;
            }
            groupOf(&*row).files.push_back(file);
            if (std::find(found.begin(), found.end(), &*row) == found.end()) {
                found.push_back(&*row);
            }
        }
        // A folder is refused only if it has files and none belongs to a channel; the first of
        // them is named in the error. An empty folder passes and adds no group.
        if (found.empty() && !unknown.empty()) refuse(*unknown.front());
        // A folder holds other files too (a README beside the manifests): only a PAD file goes
        // with the folder's one channel, as the product page's layout has it.
        for (const channel::ChannelFile* file : unknown) {
            // With two or more channels in the folder, nothing tells which one the PAD file
            // belongs to, so it is left out.
            if (found.size() == 1 && IsPadFile(file->bytes)) {
                groupOf(found.front()).files.push_back(*file);
            }
        }
    }
    // Loose PAD files wait until every path has been seen, so the PAD file may be named before its
    // product page.
    for (const channel::ChannelFile* file : loosePadFiles) {
        const auto page = std::find_if(groups.begin(), groups.end(), [](const RecognisedFiles& g) {
            return g.channel->name == "web";
        });
        if (page == groups.end()) refuse(*file);
        page->files.push_back(*file);
    }
    // The pointers all lead into the one `channels` span, so comparing them gives the table's
    // order, whatever order the paths were named in. ReadChannelImport depends on this order, as
    // earlier groups win there.
    std::stable_sort(
        groups.begin(), groups.end(),
        [](const RecognisedFiles& a, const RecognisedFiles& b) { return a.channel < b.channel; });
    return groups;
}

std::vector<ChannelFindings> CheckChannelFiles(const std::vector<RecognisedFiles>& recognised) {
    std::vector<ChannelFindings> checked;
    for (const RecognisedFiles& group : recognised) {
        checked.push_back({group.channel->name, group.channel->checkFiles(group.files)});
    }
    return checked;
}

// Merges the channels in group order: the first to give a field or a fact keeps it, and later ones
// only fill gaps. Findings are kept per channel.
ChannelImport ReadChannelImport(const std::vector<RecognisedFiles>& recognised) {
    ChannelImport result;
    for (const RecognisedFiles& group : recognised) {
        const std::string_view name = group.channel->name;
        if (group.channel->read == nullptr) {
            throw FormatError(group.files.front().path + ": " + std::string(name) +
                              " files are only written, never read back");
        }
        channel::ChannelRead read;
        // A channel's read error is passed on as a FormatError, the type thrown for other unusable
        // files here, so callers need to handle only one.
        try {
            read = group.channel->read(group.files);
        } catch (const channel::ChannelError& error) {
            throw FormatError(error.what());
        }
        for (const auto& [key, value] : read.fields) {
            const std::string where = std::string(name) + " " + key;
            const std::optional<Field> field = FieldOfKey(key);
            if (!field) {
                // A key without a field is reported with its value instead of being dropped
                // silently, and reading goes on.
                result.import.problems.push_back(
                    {ImportProblemKind::NotMapped, std::nullopt, where, value});
                continue;
            }
            // A field already filled is skipped before Fill, so a later value neither replaces the
            // first nor adds problems of its own.
            if (std::find(result.import.filled.begin(), result.import.filled.end(), *field) !=
                result.import.filled.end()) {
                continue;
            }
            Fill(result.import, *field, value, where);
        }
        AddMissingFacts(result.facts, read.facts);
        result.findings.push_back({name, std::move(read.findings)});
    }
    return result;
}

// Here the import wins, the reverse of AddMissingFacts, but an empty imported fact never erases a
// stored one: stored "A" with imported "" stays "A", and with imported "B" becomes "B". Installers
// are replaced as a whole list.
channel::ReleaseFacts MergedFacts(channel::ReleaseFacts stored,
                                  const channel::ReleaseFacts& imported) {
    for (const channel::FactKey& key : channel::FactKeys()) {
        if (!(imported.*key.member).empty()) stored.*key.member = imported.*key.member;
    }
    if (!imported.installers.empty()) stored.installers = imported.installers;
    return stored;
}

}  // namespace pregonix::app
