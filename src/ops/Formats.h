#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ops/Fields.h"
#include "text/Control.h"

// The file formats the program reads and writes, behind one interface: each format folder
// under src/formats gives the operations a row of Formats(), and the window's dialogs, the
// command line and the tests go through the row, never the folder.
namespace pregonix::app {

// Bytes a format cannot read, or fields it cannot write; what() says why in words a user can
// read.
class FormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class ImportProblemKind {
    // Longer than its field: cut at the limit for the record, while the kept document keeps
    // the whole text (an export writes it back as long as the field is not changed).
    TooLong,
    // A character Windows-1252 cannot hold: it becomes "?" in the record, and stays in the
    // kept document in the same way.
    Unstorable,
    NotMapped,  // no field of Pregonix holds it: kept in the document
    // The import is refused for these two. A name or version longer than its field: cut, it
    // would name another version.
    NotCut,
    // A control character (text::IsControlCharacter, but tab and line breaks) in any element.
    ControlCharacter,
};
struct ImportProblem {
    ImportProblemKind kind;
    std::optional<Field> field;  // the field it goes to, for all kinds but NotMapped
    std::string path;            // where the file holds it, in the format's own terms
    std::string value;           // as the file holds it (UTF-8)
    std::optional<text::ControlCharacter> control = std::nullopt;  // for ControlCharacter
    bool operator==(const ImportProblem&) const = default;
};

// The facts of a release that no field of the record holds. No format carries any yet.
struct ReleaseFacts {
    bool operator==(const ReleaseFacts&) const = default;
};

// A file read for import.
struct FileImport {
    // The program and company fields the file fills, as they would be set; a field the file
    // has no element for is absent from `filled`.
    FieldTexts texts;
    std::vector<Field> filled;
    std::vector<ImportProblem> problems;
    ReleaseFacts facts;
    std::string kept;  // the file's bytes, kept beside the program
};

enum class Severity { Error, Warning };

// One thing a format's check finds.
struct FormatFinding {
    std::string_view format;  // the format's name, "PAD"
    Severity severity;
    std::optional<Field> field;  // the field the value comes from; none for a kept element
    std::string element;         // where in the file, in the format's terms
    std::string_view rule;       // the rule's stable id, e.g. "pad.length"
    std::string message;         // the problem in words, e.g. "is 46 characters long; ..."
    std::string value;           // the value checked (UTF-8)
    bool operator==(const FormatFinding&) const = default;
};
bool HasErrors(const std::vector<FormatFinding>& findings);

// A format: its names, and the three things the program does with its files. Each throws
// FormatError for what the format refuses, store::FileError or store::ContentError as the
// operations do.
struct Format {
    std::string_view name;        // as menus and messages name it: "PAD"
    std::string_view fileFilter;  // the file dialogs' filter: "PAD files (*.xml);;All files (*)"
    std::string_view extension;   // of a file the program writes: ".xml"
    // A file's bytes as the fields they fill, the release facts and the document kept.
    FileImport (*read)(std::string_view bytes);
    // The file of the fields and facts, written into a copy of `kept` (the version's kept
    // document, "" for none).
    std::string (*write)(const FieldTexts& texts, const ReleaseFacts& facts, std::string_view kept);
    // What the format's rules find in the file `write` would write.
    std::vector<FormatFinding> (*check)(const FieldTexts& texts, const ReleaseFacts& facts,
                                        std::string_view kept);
};

// Every format, one row each.
std::span<const Format> Formats();
// The row of the format named `name`; a name no row has is a programming error (logic_error).
const Format& FormatNamed(std::string_view name);

}  // namespace pregonix::app
