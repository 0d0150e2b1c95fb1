/*
 * Lists, loads and saves the program records of a folder. The listings start from
 * ListProgramFiles, so they share one display order, and load each file through LoadProgram, which
 * also tells whether the file has the old format. Saving derives the file name from the texts and
 * hands the encoded record to the store together with the files that go with it. No state is kept
 * here: each call works on the folder as it is then.
 */
#include "app/ProgramOperations.h"

#include "app/DisplayOrder.h"
#include "store/FileNames.h"
#include "store/LegacyProgramRecord.h"
#include "store/ProgramFiles.h"

namespace pregonix::app {

std::vector<std::string> ListProgramFiles(const store::Folder& folder) {
    return InDisplayOrder(store::FindProgramFiles(folder));
}

namespace {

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
        // The file is loaded before its name is moved from. One that cannot be read ends the whole
        // listing with its exception, unlike in ReadProgramCatalogue.
        const LoadedProgram loaded = LoadProgram(folder, file);
        versions.push_back(VersionOf(std::move(file), loaded));
    }
    return versions;
}

ProgramCatalogue ReadProgramCatalogue(const store::Folder& folder) {
    ProgramCatalogue catalogue;
    for (std::string& file : ListProgramFiles(folder)) {
        LoadedProgram loaded;
        try {
            loaded = LoadProgram(folder, file);
        } catch (const store::FileError& error) {
            // A bad file costs just its own entry: its name and reason are kept and the loop goes
            // on. An exception of another type still ends the listing.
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
    // The length read, not the content, marks a file as old format.
    return {std::move(loaded.record), loaded.length == store::kLegacyRecordLength};
}

store::ProgramRecord ConvertProgramFile(const store::Folder& folder, std::string_view file) {
    return store::ConvertFile(folder, file);
}

std::string ProgramFileOf(const FieldTexts& texts) {
    return store::ProgramFileName(texts[Field::appName], texts[Field::appVer]);
}

bool HoldsProgram(const store::Folder& folder, std::string_view file) {
    // The length is asked only of a file that exists. A file of zero bytes counts as no program.
    return store::FileExists(folder, file) && store::FileLength(folder, file) != 0;
}

store::ProgramRecord SaveProgram(const store::Folder& folder, const store::ProgramRecord& base,
                                 const FieldTexts& texts,
                                 std::vector<store::FileReplacement> alongside) {
    // The name comes from the new texts, not from base, so an edited version text can lead to
    // another file than the one base was read from.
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
    store::ReplaceFile(folder, file, store::EncodeProgramRecord(record));
    return record;
}

}  // namespace pregonix::app
