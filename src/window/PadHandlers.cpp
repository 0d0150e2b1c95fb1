/*
 * Moves program data between the window's fields and PAD files. An import fills the fields and
 * holds the document in importedPad_ and its record in importedRecord_ until the program is saved,
 * which stores both and clears them. Export and check build their texts the same way and hand the
 * format the same kept document. Work that can fail runs inside Guarded, and a false result ends
 * the handler. The helpers above the handlers turn problems and findings into rows and messages
 * the window can show.
 */
#include <string>
#include <vector>

#include "ops/CompanyOperations.h"
#include "ops/Formats.h"
#include "ops/PadOperations.h"
#include "ops/ProgramOperations.h"
#include "store/FileError.h"
#include "text/Cp1252.h"
#include "window/WindowController.h"

namespace pregonix::app {

namespace {

// For display only: characters Windows-1252 lacks are replaced, so the result must not go back
// into a document.
std::string Shown(std::string_view utf8) {
    return text::Utf8ToCp1252Replacing(utf8);
}

// Falls back to the row's name, so a field without a label can still be told apart in a message.
std::string LabelOf(Field field) {
    const FieldRow& row = FieldRowOf(field);
    return std::string(row.label.empty() ? row.name : row.label);
}

// The preview of an import, before anything changes: each field that changes with its new
// value, then what the record cannot hold as the file has it, and what it has no field for.
std::vector<FindingRow> ImportPreviewRows(const PadImport& import, const FieldTexts& form,
                                          const std::vector<Field>& changed) {
    std::vector<FindingRow> rows;
    // form[field] goes in without Shown, unlike the problem values below: it is the same string
    // that ImportPadFile later passes to SetFieldText.
    for (const Field field : changed) rows.push_back({LabelOf(field), "changes", form[field]});
    for (const PadProblem& problem : import.problems) {
        const std::string value = Shown(problem.value);
        switch (problem.kind) {
            // The field is dereferenced for this kind and for Unstorable, so a problem of either
            // kind must carry one.
            case PadProblemKind::TooLong:
                rows.push_back(
                    {LabelOf(*problem.field),
                     "longer than its " + std::to_string(FieldLimit(*problem.field)) +
                         " characters: it will be cut. The PAD file keeps the whole text, "
                         "and an export writes it back unless you change the field.",
                     value});
                break;
            case PadProblemKind::Unstorable:
                rows.push_back(
                    {LabelOf(*problem.field),
                     "holds characters Windows-1252 cannot hold: they will become \"?\". "
                     "The PAD file keeps them, and an export writes them back unless you "
                     "change the field.",
                     value});
                break;
            // This kind is named by its path in the document, as there is no field to take a label
            // from.
            case PadProblemKind::NotMapped:
                rows.push_back({Shown(problem.path),
                                "no field in Pregonix: kept in the document and written back on "
                                "export.",
                                value});
                break;
            case PadProblemKind::NotCut:
            case PadProblemKind::ControlCharacter:
                break;  // refused before the preview
        }
    }
    return rows;
}

std::string ImportPreviewIntro(const std::vector<Field>& changed) {
    return changed.empty() ? "The PAD file changes no field."
                           : "Importing the PAD file changes these fields; nothing is saved "
                             "before you save the program.";
}

// Why an import is refused, one line per problem.
std::string RefusalText(const std::vector<PadProblem>& refusals) {
    std::string text;
    for (const PadProblem& problem : refusals) {
        // The break goes before each line except the first, so the text ends without an empty
        // line.
        if (!text.empty()) text += "\r\n";
        if (problem.kind == PadProblemKind::NotCut) {
            text += LabelOf(*problem.field) + " \"" + Shown(pad::SingleLine(problem.value)) +
                    "\" is longer than the " + LabelOf(*problem.field) + " field's " +
                    std::to_string(FieldLimit(*problem.field)) +
                    " characters. Pregonix never cuts a name or version: cut, it would name "
                    "another version.";
        } else {
            // Whatever is not NotCut is treated as a control character here, so problem.control
            // must be set for any other kind that Refusals lets through.
            text += Shown(problem.path) + " holds " + Shown(text::Describe(*problem.control)) + ".";
        }
    }
    return text;
}

// Gives one row per finding in the same order. The callers use the row number that ShowFindings
// returns as an index into findings, so skipping or sorting rows here would move the focus to the
// wrong field.
std::vector<FindingRow> RowsOf(const std::vector<FormatFinding>& findings) {
    std::vector<FindingRow> rows;
    for (const FormatFinding& f : findings) {
        const std::string subject = f.field ? LabelOf(*f.field) : Shown(f.element);
        rows.push_back({(f.severity == Severity::Error ? "" : "(warning) ") + subject,
                        Shown(f.message), Shown(f.value)});
    }
    return rows;
}

// What an export and its check read: the program fields as the window holds them, and the
// company record as company.dat holds it, as on the command line; an unsaved edit of the
// company box is not the company's yet.
FieldTexts ExportedTexts(FieldTexts texts, const store::Folder& folder) {
    PutCompanyInfo(texts, CompanyInfoAsStored(folder).info);
    return texts;
}

}  // namespace

// Up to the accepted preview, a return leaves the window's fields, importedPad_ and
// importedRecord_ as they were. The steps are therefore ordered from reading, through refusing and
// previewing, to changing.
void WindowController::ImportPadFile() {
    const Format& format = FormatNamed(kPadFormatName);
    const auto chosen =
        window_.ChooseFile(FileDialog::Open, "Import PAD File", std::string(format.fileFilter));
    if (!chosen) return;
    std::string bytes;
    if (!Guarded("read the PAD file", [&] { bytes = ReadPadFile(*chosen); })) return;
    PadImport import;
    // Parsing stays outside Guarded so that unreadable content gets its own message, apart from a
    // failure to read the file.
    try {
        import = format.read(bytes);
    } catch (const FormatError& error) {
        ShowMessage("This is not a PAD file Pregonix can read.\r\n\r\n" + Shown(error.what()),
                    "Import PAD File", Icon::Critical);
        return;
    }
    if (const std::vector<PadProblem> refusals = Refusals(import); !refusals.empty()) {
        ShowMessage("Pregonix cannot import this PAD file.\r\n\r\n" + RefusalText(refusals),
                    "Import PAD File", Icon::Critical);
        return;
    }
    ImportStart start;
    if (!Guarded("read the program information", [&] { start = ImportStartOf(folder_, import); })) {
        return;
    }
    // The program fields start from the version the file names (or the blank form), never from
    // what the window shows; the company box is the company's, and takes what the file sets.
    const FieldTexts current = RecordFieldTexts();
    FieldTexts form = current;
    for (const FieldRow& fieldRow : FieldRows()) {
        if (fieldRow.in == Container::ClientArea)
            form[fieldRow.field] = start.texts[fieldRow.field];
    }
    // Applied last, so the file's values win. A client-area field the file leaves out keeps the
    // text from start, and a company-box field it leaves out keeps what the window shows.
    for (const Field field : import.filled) form[field] = import.texts[field];
    const std::vector<Field> changed = ChangedFields(current, form);
    // The question comes even when changed is empty: accepting still keeps the document and its
    // record for the next save, and the rows may report texts that are cut or have no field.
    if (!window_.AskWithFindings("Import PAD File", ImportPreviewIntro(changed),
                                 ImportPreviewRows(import, form, changed), "Import")) {
        return;
    }
    bool companyDiffers = false;
    for (const Field field : changed) {
        if (FieldRowOf(field).in == Container::CompanyBox) companyDiffers = true;
        window_.SetFieldText(field, form[field]);
    }
    // WriteProgram stores this document beside the record and saves onto importedRecord_ instead
    // of currentRecord_. Loading another program drops both.
    importedPad_ = std::move(import.kept);
    importedRecord_ = std::move(start.record);
    // The company's facts are saved with the company box's own Save, so the user sees them.
    if (companyDiffers) window_.SetPaneVisible(Pane::CompanyBox, true);
}

// The bytes are made before any dialog opens, so the file written at the end matches the texts
// that were checked.
void WindowController::ExportPadFile() {
    const Format& format = FormatNamed(kPadFormatName);
    std::string bytes;
    std::string refused;
    std::vector<FormatFinding> findings;
    if (!Guarded("export the PAD file", [&] {
            const FieldTexts texts = ExportedTexts(RecordFieldTexts(), folder_);
            std::string kept = importedPad_;
            // The stored document is read only when no import is waiting to be saved; a waiting
            // import is newer than what the folder holds.
            if (kept.empty()) kept = ReadKeptPad(folder_, ProgramFileOf(texts));
            // Caught inside the Guarded body, so a FormatError reaches the handler's own message
            // below. If check succeeds and write throws, findings stay filled and refused is set
            // as well.
            try {
                findings = format.check(texts, {}, kept);
                bytes = format.write(texts, {}, kept);
            } catch (const FormatError& error) {
                refused = error.what();
            }
        })) {
        return;
    }
    // Only errors raise this question; warnings alone let the export go on. When there are errors
    // and a refusal too, the refusal is shown only after a Yes.
    if (HasErrors(findings) &&
        Ask("The check finds errors that download sites would reject. Export anyway?\r\n\r\n"
            "(No shows them.)",
            "Export PAD File", Icon::Question, DefaultButton::Second) != Answer::Yes) {
        if (const auto row = window_.ShowFindings("Check PAD File", RowsOf(findings))) {
            if (const auto field = findings[*row].field) window_.FocusField(*field);
        }
        return;
    }
    if (!refused.empty()) {
        ShowMessage("Pregonix cannot write this PAD file.\r\n\r\n" + Shown(refused),
                    "Export PAD File", Icon::Critical);
        return;
    }
    const auto chosen =
        window_.ChooseFile(FileDialog::Save, "Export PAD File", std::string(format.fileFilter));
    if (!chosen) return;
    Guarded("write the PAD file", [&] { store::ReplaceOutsideFile(*chosen, bytes); });
}

// Uses the same texts and kept document as the export, but never calls format.write. A single
// warning is enough to open the findings here, while the export stops to ask only for errors.
void WindowController::CheckPadFile() {
    const Format& format = FormatNamed(kPadFormatName);
    std::vector<FormatFinding> findings;
    std::string refused;
    if (!Guarded("check the PAD file", [&] {
            const FieldTexts texts = ExportedTexts(RecordFieldTexts(), folder_);
            std::string kept = importedPad_;
            if (kept.empty()) kept = ReadKeptPad(folder_, ProgramFileOf(texts));
            try {
                findings = format.check(texts, {}, kept);
            } catch (const FormatError& error) {
                refused = error.what();
            }
        })) {
        return;
    }
    // Must come before the test for empty findings: when check throws, findings is still empty and
    // the file would be reported as passing.
    if (!refused.empty()) {
        ShowMessage("Pregonix cannot check this PAD file.\r\n\r\n" + Shown(refused),
                    "Check PAD File", Icon::Critical);
        return;
    }
    if (findings.empty()) {
        ShowMessage("The PAD file passes every check.", "Check PAD File", Icon::Information);
        return;
    }
    if (const auto row = window_.ShowFindings("Check PAD File", RowsOf(findings))) {
        // A finding about an element without a field leaves the focus where it is.
        if (const auto field = findings[*row].field) window_.FocusField(*field);
    }
}

}  // namespace pregonix::app
