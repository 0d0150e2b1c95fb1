#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Fields.h"
#include "pad/PadCheck.h"
#include "pad/PadDocument.h"
#include "store/FileIo.h"

// PAD files in and out of the program and company fields, without a window. The PAD text is
// Unicode; the fields are Windows-1252, so what does not fit is said before anything changes.
namespace pregonix::app {

inline constexpr std::string_view kPadEditor = "Pregonix 2.1";

// The kept PAD document of a version, beside its program file: "Widget_1.2.pad.xml".
std::string PadFileOf(std::string_view programFile);

enum class PadProblemKind {
    TooLong,     // longer than its field: cut at the limit
    Unstorable,  // a character Windows-1252 cannot hold: it becomes "?"
    NotMapped,   // no field of Pregonix holds it: kept in the document
};
struct PadProblem {
    PadProblemKind kind;
    std::optional<Field> field;  // the field it goes to, for the first two kinds
    pad::Path path;
    std::string value;  // as the file holds it (UTF-8)
    bool operator==(const PadProblem&) const = default;
};

struct PadImport {
    // The program and company fields the file fills, as they would be set; a field the file
    // has no element for is absent from `filled`.
    FieldTexts texts;
    std::vector<Field> filled;
    std::vector<PadProblem> problems;
    std::string kept;  // the file's bytes, kept beside the program
};
// Reads a PAD file for import. Throws pad::PadError for bytes that are not a PAD file.
PadImport ReadPadImport(std::string_view bytes);
bool HasUnstorable(const PadImport& import);
// The filled fields whose text differs from `current`.
std::vector<Field> ChangedFields(const PadImport& import, const FieldTexts& current);

// The PAD document of the program and company fields, written into a copy of `kept` (the
// version's kept document) or, when there is none, as a fresh PAD 3.11 document that fills
// the author's name and e-mails from the contact.
std::string ExportPad(const FieldTexts& texts, std::string_view kept);

struct PadFinding {
    pad::Finding finding;
    std::optional<Field> field;  // the field the value comes from; none for a kept element
    bool operator==(const PadFinding&) const = default;
};
// The findings of the rule check on what ExportPad would write.
std::vector<PadFinding> CheckPadExport(const FieldTexts& texts, std::string_view kept,
                                       pad::PadVersion version);
// The findings of the rule check on a PAD file as it stands.
std::vector<PadFinding> CheckPadFile(std::string_view bytes, pad::PadVersion version);
bool HasErrors(const std::vector<PadFinding>& findings);

// The version's kept document ("" when it has none).
std::string ReadKeptPad(const store::Folder& folder, std::string_view programFile);
// The file that keeps `bytes` as the version's document, written with the version's record
// (SaveProgram's `alongside`).
store::FileReplacement KeptPadFile(std::string_view programFile, std::string bytes);
// The file that gives the version `toProgramFile` a copy of the other version's kept document;
// none when that has none.
std::vector<store::FileReplacement> KeptPadCopy(const store::Folder& folder,
                                                std::string_view fromProgramFile,
                                                std::string_view toProgramFile);

// A PAD file the user names, within the size a PAD file may have.
std::string ReadPadFile(const std::filesystem::path& path);

}  // namespace pregonix::app
