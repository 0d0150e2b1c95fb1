/*
 * Lists, loads, converts and saves the program records of a folder, with nothing cached between
 * calls. A record comes in through LoadProgram, which also tells whether the file has the old
 * layout; the listings and the history check branch on that before they take a name from it.
 * Saving goes the other way: the field texts give the file name, are merged into a base record and
 * are written together with the files that belong to it. Failures travel as store::FileError,
 * which only the catalogue and RecordFileOf catch.
 */
#include "ops/ProgramOperations.h"

#include "ops/DisplayOrder.h"
#include "store/FileError.h"
#include "store/FileNames.h"
#include "store/FixedText.h"
#include "store/LegacyProgramRecord.h"
#include "store/ProgramFiles.h"

namespace pregonix::app {

std::vector<std::string> ListProgramFiles(const store::Folder& folder) {
    return InDisplayOrder(store::FindProgramFiles(folder));
}

namespace {

// With the old format, name and version stay empty and retired stays false, so a caller has to
// look at oldFormat before it trusts them.
ProgramVersion VersionOf(std::string file, const LoadedProgram& loaded) {
    // An old file's fields lie elsewhere: its name and version are read once converted.
    ProgramVersion version{std::move(file), "", "", false, loaded.oldFormat};
    if (!loaded.oldFormat) {
        version.name = store::ShownText(loaded.record, store::RecordText::name);
        version.version = store::ShownText(loaded.record, store::RecordText::version);
        version.retired = loaded.record.status == kRetired;
    }
    return version;
}

}  // namespace

std::vector<ProgramVersion> ListProgramVersions(const store::Folder& folder) {
    std::vector<ProgramVersion> versions;
    for (std::string& file : ListProgramFiles(folder)) {
        const LoadedProgram loaded = LoadProgram(folder, file);
        // The name is moved out only after LoadProgram has used it; the two steps cannot change
        // places.
        versions.push_back(VersionOf(std::move(file), loaded));
    }
    return versions;
}

ProgramCatalogue ReadProgramCatalogue(const store::Folder& folder) {
    ProgramCatalogue catalogue;
    for (std::string& file : ListProgramFiles(folder)) {
        LoadedProgram loaded;
        // The try covers the load alone. A file that fails goes to `unreadable` with its reason,
        // and the loop carries on with the next one.
        try {
            loaded = LoadProgram(folder, file);
        } catch (const store::FileError& error) {
            catalogue.unreadable.emplace_back(error.file(), error.reason());
            continue;
        }
        catalogue.versions.push_back(VersionOf(std::move(file), loaded));
    }
    return catalogue;
}

std::string ProgramTextOf(const store::ProgramRecord& record) {
    return store::ShownText(record, store::RecordText::name) + " " +
           store::ShownText(record, store::RecordText::version);
}

LoadedProgram LoadProgram(const store::Folder& folder, std::string_view file) {
    store::LoadedProgram loaded = store::ReadProgramFile(folder, file);
    // The file's length alone decides the format; no mark inside the record is looked at.
    return {std::move(loaded.record), loaded.length == store::kLegacyRecordLength};
}

store::ProgramRecord ConvertProgramFile(const store::Folder& folder, std::string_view file) {
    return store::ConvertFile(folder, file);
}

std::string ProgramFileOf(const FieldTexts& texts) {
    return store::ProgramFileName(texts[Field::appName], texts[Field::appVer]);
}

std::string RecordFileOf(const store::ProgramRecord& record) {
    // A name that cannot form a file name is an ordinary answer here, not an error, so the
    // exception becomes the empty string.
    try {
        return store::ProgramFileName(store::ShownText(record, store::RecordText::name),
                                      store::ShownText(record, store::RecordText::version));
    } catch (const store::FileError&) {
        return {};
    }
}

bool HoldsProgram(const store::Folder& folder, std::string_view file) {
    // The existence test comes first, so the length is asked only of a file that is there. A file
    // of zero bytes counts as no program.
    return store::FileExists(folder, file) && store::FileLength(folder, file) != 0;
}

namespace {

struct NameAndVersion {
    std::string name, version;  // trimmed, as shown
};

// The name and version a program file holds; an old file's fields lie elsewhere, so it is read
// in its own layout.
NameAndVersion NameAndVersionIn(const store::Folder& folder, const std::string& file) {
    const LoadedProgram loaded = LoadProgram(folder, file);
    if (!loaded.oldFormat) {
        return {store::ShownText(loaded.record, store::RecordText::name),
                store::ShownText(loaded.record, store::RecordText::version)};
    }
    // The record loaded above is of no use for an old file, so the bytes are read a second time
    // and decoded in the old layout.
    const store::LegacyProgramRecord old =
        store::DecodeLegacyProgramRecord(store::ReadFileBytes(folder, file));
    return {store::Trim(old.name), store::Trim(old.version)};
}

// "Big Tool" version "2", so that the blank that divides name and version shows.
std::string Quoted(const NameAndVersion& program) {
    return "\"" + program.name + "\" version \"" + program.version + "\"";
}

}  // namespace

std::optional<std::string> SharedHistoryRefusal(const store::Folder& folder, std::string_view name,
                                                std::string_view version) {
    const NameAndVersion created{store::Trim(name), store::Trim(version)};
    // Throws store::FileError when the two texts give no valid file name, before any file of the
    // folder is opened.
    const std::string ownFile = store::ProgramFileName(name, version);
    // The history file a loaded version uses, as the submission commands name it.
    const auto historyOf = [](const NameAndVersion& program) {
        // The outer trim matters when one part is empty: "Big" with no version gives "Big.hst",
        // not "Big .hst".
        return store::Trim(program.name + " " + program.version) + ".hst";
    };
    const std::string history = historyOf(created);
    const std::string upperHistory = store::UpperAscii(history);
    for (const std::string& file : ListProgramFiles(folder)) {
        // Saving a version again under its own file name is no clash with itself.
        if (file == ownFile) continue;
        // A file that cannot be read ends the check with its FileError, since its history name
        // stays unknown.
        const NameAndVersion other = NameAndVersionIn(folder, file);
        // Both sides are folded to upper case: "BIG" "tool 2" and "Big Tool" "2" both give "BIG
        // TOOL 2.HST" and so clash.
        if (store::UpperAscii(historyOf(other)) != upperHistory) continue;
        return historyOf(other) + " already holds the submissions of " + Quoted(other) + " (" +
               file + "); " + Quoted(created) +
               " would share them. Give the new version another name or version.";
    }
    return std::nullopt;
}

store::ProgramRecord SaveProgram(const store::Folder& folder, const store::ProgramRecord& base,
                                 const FieldTexts& texts,
                                 std::vector<store::FileReplacement> alongside) {
    // The name comes from the new texts, not from `base`, and a bad one throws before anything is
    // written. After a change of name or version the record goes to another file, and the earlier
    // file is not touched here.
    const std::string file = ProgramFileOf(texts);
    store::ProgramRecord record = WithProgramTexts(base, texts);
    // The record goes last: should the process die half-way, the files before it harm nothing
    // without it, and a new version is not yet there to be refused as existing.
    alongside.push_back({file, store::EncodeProgramRecord(record)});
    store::ReplaceFiles(folder, alongside);
    return record;
}

store::ProgramRecord WriteProgramStatus(const store::Folder& folder, std::string_view file,
                                        store::ProgramRecord record, std::int16_t status) {
    record.status = status;
    // The whole record is written, not just the status, so the caller's `record` must hold what
    // the file is to keep.
    store::ReplaceFile(folder, file, store::EncodeProgramRecord(record));
    return record;
}

}  // namespace pregonix::app
