#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ops/Fields.h"
#include "store/FileError.h"
#include "store/FileIo.h"
#include "store/ProgramRecord.h"

// The program catalogue without a window: every function reads the files afresh and throws
// store::FileError, naming the file and the reason, when one cannot be read or written.
namespace pregonix::app {

// The program-information files of the folder, in display order.
std::vector<std::string> ListProgramFiles(const store::Folder& folder);

struct ProgramVersion {
    std::string file;
    std::string name;     // trimmed, as the window shows it
    std::string version;  // trimmed
    bool retired = false;
    bool oldFormat = false;  // an earlier version's file, not converted yet
    bool operator==(const ProgramVersion&) const = default;
};
// Every program version of the folder, in the order of ListProgramFiles; the first file that
// cannot be read fails the whole list.
std::vector<ProgramVersion> ListProgramVersions(const store::Folder& folder);

// The versions whose files can be read, and why each of the others cannot, so that one bad
// file does not hide the rest.
struct ProgramCatalogue {
    std::vector<ProgramVersion> versions;
    std::vector<store::FileError> unreadable;
};
ProgramCatalogue ReadProgramCatalogue(const store::Folder& folder);

// The program text that names a version's history: name, one blank, version, as shown.
std::string ProgramTextOf(const store::ProgramRecord& record);

struct LoadedProgram {
    store::ProgramRecord record;
    bool oldFormat = false;  // the record is not usable until the file is converted
};
LoadedProgram LoadProgram(const store::Folder& folder, std::string_view file);
// Rewrites an earlier version's file in the current format and returns its record.
store::ProgramRecord ConvertProgramFile(const store::Folder& folder, std::string_view file);

// The file the program fields name; refused when it is not a valid file name or the name or
// the version is missing.
std::string ProgramFileOf(const FieldTexts& texts);
// The file the record's own name and version name; "" when they name none (the empty record of
// a fresh window, a name that cannot be a file name).
std::string RecordFileOf(const store::ProgramRecord& record);
// Whether the file exists and is not empty, so that writing would replace a program.
bool HoldsProgram(const store::Folder& folder, std::string_view file);

// Why a new version `name` `version` must not be made, or nothing when it may: the history
// file it would use ("Big Tool" "2" and "Big" "Tool 2" both name "Big Tool 2.hst") already
// belongs to another version of the folder, whose submissions the new one would share. Letter
// case is ignored, as Windows ignores it in file names. Versions that already share a history
// are left as they are; only making a new one is refused.
std::optional<std::string> SharedHistoryRefusal(const store::Folder& folder, std::string_view name,
                                                std::string_view version);

// Writes `base` with the program fields taken in to the file they name; returns what was
// written. `base` keeps its status and reserved fields. The files `alongside` (the version's kept
// PAD document, the company record) are written in the same change, all or nothing, the record
// last: a failure at any step leaves every one of them as it was.
store::ProgramRecord SaveProgram(const store::Folder& folder, const store::ProgramRecord& base,
                                 const FieldTexts& texts,
                                 std::vector<store::FileReplacement> alongside = {});

inline constexpr std::int16_t kActive = 0;
inline constexpr std::int16_t kRetired = 1;
// Writes `record` with the status to `file`; returns what was written.
store::ProgramRecord WriteProgramStatus(const store::Folder& folder, std::string_view file,
                                        store::ProgramRecord record, std::int16_t status);

}  // namespace pregonix::app
