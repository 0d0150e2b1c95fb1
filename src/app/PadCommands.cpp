/*
 * Runs the PAD import, export and check commands of WindowController. Import reads a chosen file,
 * previews the changes and, once the user agrees, fills the fields on screen and holds the
 * document in ImportedPad, without saving anything to disk. Export and check combine the current
 * fields with a kept document: ImportedPad if there is one, otherwise the one stored for the
 * program file. Their findings appear as rows that lead back to the field concerned.
 */
#include <string>
#include <vector>

#include "app/PadOperations.h"
#include "app/ProgramOperations.h"
#include "app/WindowController.h"
#include "store/Cp1252.h"
#include "store/FileError.h"

namespace pregonix::app {

namespace {

constexpr const char* kPadFilter = "PAD files (*.xml);;All files (*)";

// PAD text is UTF-8 while the window shows Windows-1252, so characters without a counterpart are
// replaced.
std::string Shown(std::string_view utf8) {
    return store::Utf8ToCp1252Replacing(utf8);
}

// The preview of an import: what changes and what does not fit, before anything changes.
std::string ImportPreview(const PadImport& import, const std::vector<Field>& changed) {
    std::string text =
        changed.empty() ? "The PAD file changes no field.\r\n" : "These fields change:\r\n";
    for (const Field field : changed) {
        std::string value = import.texts[field];
        // A value of 75 characters shows its first 57 and three dots, 60 in all; one of exactly 60
        // stays whole. Bytes count as characters here because the field texts are Windows-1252.
        if (value.size() > 60) value = value.substr(0, 57) + "...";
        // Line breaks become blanks so that each field keeps to one line of the preview.
        for (char& c : value) {
            if (c == '\r' || c == '\n') c = ' ';
        }
        text += "   " +
                std::string(FieldRowOf(field).label.empty() ? FieldName(field)
                                                            : FieldRowOf(field).label) +
                ": " + value + "\r\n";
    }
    std::size_t kept = 0;
    for (const PadProblem& problem : import.problems) {
        // Such elements have no field, so they are only counted. Skipping them here is also what
        // allows problem.field to be dereferenced below.
        if (problem.kind == PadProblemKind::NotMapped) {
            ++kept;
            continue;
        }
        const std::string label(FieldRowOf(*problem.field).label);
        text += problem.kind == PadProblemKind::TooLong
                    ? "\r\n" + label + " is longer than its " +
                          std::to_string(FieldLimit(*problem.field)) +
                          " characters: it will be cut."
                    : "\r\n" + label +
                          " holds characters Windows-1252 cannot hold: they will "
                          "become \"?\".";
    }
    if (kept > 0) {
        text += "\r\n\r\n" + std::to_string(kept) +
                " more elements of the file have no field in Pregonix; they are kept in the "
                "document and written back on export.";
    }
    return text;
}

// Gives one row per finding in the same order. Callers use the picked row as an index into
// `findings`, so rows must not be skipped, added or sorted here.
std::vector<FindingRow> RowsOf(const std::vector<PadFinding>& findings) {
    std::vector<FindingRow> rows;
    for (const PadFinding& f : findings) {
        const std::string subject =
            f.field ? std::string(FieldRowOf(*f.field).label.empty() ? FieldName(*f.field)
                                                                     : FieldRowOf(*f.field).label)
                    : Shown(f.finding.path);
        rows.push_back({(f.finding.severity == pad::Severity::Error ? "" : "(warning) ") + subject,
                        Shown(f.finding.problem), Shown(f.finding.value)});
    }
    return rows;
}

}  // namespace

void WindowController::ImportPadFile() {
    const auto chosen = window_.ChooseFile(FileDialog::Open, "Import PAD File", kPadFilter);
    if (!chosen) return;
    std::string bytes;
    if (!Guarded("read the PAD file", [&] { bytes = ReadPadFile(*chosen); })) return;
    PadImport import;
    // The file could be read, but its content may still not be a PAD file; that case gets a
    // message of its own, and no field has changed yet.
    try {
        import = ReadPadImport(bytes);
    } catch (const pad::PadError& error) {
        ShowMessage("This is not a PAD file Pregonix can read.\r\n\r\n" + Shown(error.what()),
                    "Import PAD File", Icon::Critical);
        return;
    }
    const FieldTexts current = RecordFieldTexts();
    const std::vector<Field> changed = ChangedFields(import, current);
    // The Import button answers as Answer::Yes; any other answer leaves the fields and ImportedPad
    // as they were.
    if (window_.ShowMessage({ImportPreview(import, changed), "Import PAD File",
                             Buttons::ImportCancel, Icon::Question, DefaultButton::First}) !=
        Answer::Yes) {
        return;
    }
    bool companyDiffers = false;
    for (const Field field : changed) {
        if (FieldRowOf(field).in == Container::CompanyBox) {
            companyDiffers = true;
        }
        window_.SetFieldText(field, import.texts[field]);
    }
    // Held even when no field changes, since the document may carry elements that have no field
    // here. The move empties the source, so import.kept must not be used afterwards.
    ImportedPad = std::move(import.kept);
    // The company's facts are saved with the company box's own Save, so the user sees them.
    if (companyDiffers) window_.SetPaneVisible(Pane::CompanyBox, true);
}

void WindowController::ExportPadFile() {
    const FieldTexts texts = RecordFieldTexts();
    std::string bytes;
    std::vector<PadFinding> findings;
    if (!Guarded("export the PAD file", [&] {
            std::string kept = ImportedPad;
            // An import made in this window goes before the stored document. If both are empty,
            // ExportPad starts a fresh one.
            if (kept.empty()) kept = ReadKeptPad(folder_, ProgramFileOf(texts));
            bytes = ExportPad(texts, kept);
            // The app:: is needed: inside this class the plain name finds the member function
            // without parameters, which hides the free one.
            findings = app::CheckPadFile(bytes, pad::PadVersion::V311);
        })) {
        return;
    }
    // Warnings alone do not raise the question. No is the preset button, and any answer but Yes
    // shows the findings and ends without writing.
    if (HasErrors(findings) &&
        Ask("The check finds errors that download sites would reject. Export anyway?\r\n\r\n"
            "(No shows them.)",
            "Export PAD File", Icon::Question, DefaultButton::Second) != Answer::Yes) {
        if (const auto row = window_.ShowFindings("Check PAD File", RowsOf(findings))) {
            if (const auto field = findings[*row].field) window_.FocusField(*field);
        }
        return;
    }
    const auto chosen = window_.ChooseFile(FileDialog::Save, "Export PAD File", kPadFilter);
    if (!chosen) return;
    // Writes the very bytes that were checked. The result can be ignored because nothing follows.
    Guarded("write the PAD file", [&] { store::ReplaceOutsideFile(*chosen, bytes); });
}

void WindowController::CheckPadFile() {
    std::vector<PadFinding> findings;
    if (!Guarded("check the PAD file", [&] {
            const FieldTexts texts = RecordFieldTexts();
            std::string kept = ImportedPad;
            if (kept.empty()) kept = ReadKeptPad(folder_, ProgramFileOf(texts));
            // Checks what an export would write from the current fields, so the user need not
            // choose a file.
            findings = CheckPadExport(texts, kept, pad::PadVersion::V311);
        })) {
        return;
    }
    // Warnings count here too, unlike in the export, which asks only about errors.
    if (findings.empty()) {
        ShowMessage("The PAD file passes every check.", "Check PAD File", Icon::Information);
        return;
    }
    if (const auto row = window_.ShowFindings("Check PAD File", RowsOf(findings))) {
        if (const auto field = findings[*row].field) window_.FocusField(*field);
    }
}

}  // namespace pregonix::app
