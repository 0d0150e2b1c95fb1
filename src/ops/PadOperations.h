#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/pad/PadCheck.h"
#include "formats/pad/PadReader.h"
#include "formats/pad/PadWriter.h"
#include "ops/Fields.h"
#include "ops/Formats.h"
#include "store/FileIo.h"

// PAD files in and out of the program and company fields, without a window. The PAD text is
// Unicode; the fields are Windows-1252, so what does not fit is said before anything changes.
namespace pregonix::app {

inline constexpr std::string_view kPadEditor = "Pregonix 2.1";

// The kept PAD document of a version, beside its program file: "Widget_1.2.pad.xml".
std::string PadFileOf(std::string_view programFile);

// The PAD row's own names for the format-neutral import (Formats.h).
using PadProblemKind = ImportProblemKind;
using PadProblem = ImportProblem;
using PadImport = FileImport;

// Reads a PAD file for import. Every text is taken as its PAD element holds it (white space
// around it dropped, one line but for the 2000-character description) before it is measured
// against its field. Throws pad::PadError for bytes that are not a PAD file.
PadImport ReadPadImport(std::string_view bytes);
bool HasUnstorable(const PadImport& import);
// The problems for which the import is refused (NotCut, ControlCharacter), in the file's order.
std::vector<PadProblem> Refusals(const PadImport& import);
// The program and company fields whose text differs between the two.
std::vector<Field> ChangedFields(const FieldTexts& before, const FieldTexts& after);

// Where the window's import starts: the saved version the file names, as the command line's
// import does, or when there is none (or it is in the old format) the blank form, every
// program field at its initial text. Nothing of the version the window had loaded stays.
struct ImportStart {
    store::ProgramRecord record;
    FieldTexts texts;  // the program fields
};
ImportStart ImportStartOf(const store::Folder& folder, const PadImport& import);

// The PAD document of the program and company fields, written into a copy of `kept` (the
// version's kept document) or, when there is none, as a fresh PAD 3.11 document that fills
// the author's name and e-mails from the contact. Into a kept document it writes only what
// the author changed since the import: a field whose text is still what an import of `kept`
// gives it (cut to the record, "?" for a character Windows-1252 lacks) leaves the document's
// own value, whole. A field that holds its initial text counts as empty and leaves the
// element as the document has it (empty in a fresh document); an empty field adds no element
// the document lacks. Throws pad::PadError for a control character XML cannot hold.
std::string ExportPad(const FieldTexts& texts, std::string_view kept);

// The rule of the warning for a field that still holds its initial text.
inline constexpr std::string_view kInitialTextRule = "pad.initial-text";
inline constexpr std::string_view kPadFormatName = "PAD";

// The findings of the rule check on what ExportPad would write, a control character in a
// field as an error of its own (ExportPad refuses it), and a warning "still holds its initial
// text" for each field that does.
std::vector<FormatFinding> CheckPadExport(const FieldTexts& texts, std::string_view kept,
                                          pad::PadVersion version);
// The findings of the rule check on a PAD file as it stands.
std::vector<FormatFinding> CheckPadFile(std::string_view bytes, pad::PadVersion version);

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

// The PAD row of Formats(): the operations above, PAD 3.11 for the check, pad::PadError given
// as FormatError.
Format PadFormat();

}  // namespace pregonix::app
