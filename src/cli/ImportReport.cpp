/*
 * Turns an import that has already been read into a refusal, report lines and the texts of the
 * version it goes into. RefuseImport throws for the problems that app::Refusals picks, Describe
 * words a single problem, and ImportInto lays the import over the saved or empty version and lists
 * what differs. ImportInto only returns its result; saving it is left to the caller.
 */
#include "cli/ImportReport.h"

#include "cli/Context.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "formats/pad/PadReader.h"
#include "ops/CompanyOperations.h"
#include "ops/PadOperations.h"
#include "ops/ProgramOperations.h"
#include "text/Control.h"
#include "text/Utf8.h"

namespace pregonix::cli {

std::string KeyOf(app::Field field) {
    const std::string_view key = app::FieldRowOf(field).key;
    return key.empty() ? std::string(app::FieldName(field)) : std::string(key);
}

std::string Printable(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        char32_t code = 0;
        // Where no character can be decoded, `at` moves on by one byte so that the loop goes on.
        if (!text::NextCodePoint(utf8, at, code)) ++at;
        if (text::IsControlCharacter(code) && !text::IsLineSpacing(code)) {
            shown += '?';
        } else {
            shown.append(utf8.substr(start, at - start));
        }
    }
    return shown;
}

std::string Describe(const app::ImportProblem& problem, bool keptDocument) {
    const std::string where =
        problem.field ? KeyOf(*problem.field) + " (" + problem.path + ")" : problem.path;
    // TooLong and NotCut concern a field and ControlCharacter a character: `field` must be set for
    // TooLong, and `control` for ControlCharacter, as they are dereferenced without a test.
    switch (problem.kind) {
        case app::ImportProblemKind::TooLong:
            return "too long: " + where + ": cut at " +
                   std::to_string(app::FieldLimit(*problem.field)) + " characters" +
                   (keptDocument ? "; the kept document keeps it whole for export" : "");
        case app::ImportProblemKind::Unstorable:
            return "not Windows-1252: " + where + ": " + problem.value;
        case app::ImportProblemKind::NotMapped:
            return (keptDocument ? "kept in the document: " : "no field holds it: ") + where +
                   ": " + pad::SingleLine(problem.value);
        case app::ImportProblemKind::NotCut:
            return "too long: " + where + ": never cut";
        case app::ImportProblemKind::ControlCharacter:
            return "control character: " + where + ": " + text::Describe(*problem.control);
    }
    // Each case above returns, so only a kind not listed there gets here.
    return where;
}

void RefuseImport(const app::FileImport& import, const std::string& file) {
    std::string refused;
    for (const app::ImportProblem& problem : app::Refusals(import)) {
        refused += "\n" + file + ": ";
        if (problem.kind == app::ImportProblemKind::NotCut) {
            const std::string key = KeyOf(*problem.field);
            refused += key + " \"" + Printable(pad::SingleLine(problem.value)) +
                       "\" is longer than the " + key + " field's " +
                       std::to_string(app::FieldLimit(*problem.field)) +
                       " characters; a name or version is never cut";
        } else {
            refused += problem.path + ": holds " + text::Describe(*problem.control);
        }
    }
    // Each problem was added with a line feed in front; substr(1) drops the first, which leaves
    // one problem per line.
    if (!refused.empty()) throw CliError(ExitCode::Refused, refused.substr(1));
}

ImportedVersion ImportInto(const store::Folder& folder, const app::FileImport& import,
                           const std::string& name, const std::string& version, bool withCompany) {
    // The empty record stands for a version not saved yet; a saved one replaces it below.
    ImportedVersion imported{ProgramFileNamed(name, version), store::EmptyProgramRecord(), {}, {}};
    app::FieldTexts& texts = imported.texts;
    if (store::FileExists(folder, imported.file)) {
        NamedProgram program = LoadNamedProgram(folder, name, version);
        imported.base = std::move(program.record);
        texts = app::ShownProgramTexts(imported.base);
    } else {
        RefuseSharedHistory(folder, FromUtf8(name, "NAME"), FromUtf8(version, "VERSION"));
    }
    app::PutCompanyInfo(texts, app::CompanyInfoAsStored(folder).info);
    // Copied once the saved program and company texts are in and before the import is: the report
    // is the difference from this copy, so a field imported with the text it already had is not
    // listed.
    const app::FieldTexts before = texts;
    for (const app::Field field : import.filled) {
        const bool company = app::FieldRowOf(field).in == app::Container::CompanyBox;
        // Without `withCompany` the company fields keep their stored texts.
        if (!company || withCompany) texts[field] = import.texts[field];
    }
    // Set after the import's fields, so that the name and version asked for win over those in the
    // file.
    texts[app::Field::appName] = FromUtf8(name, "NAME");
    texts[app::Field::appVer] = FromUtf8(version, "VERSION");
    for (const app::FieldRow& fieldRow : app::FieldRows()) {
        if (texts[fieldRow.field] != before[fieldRow.field]) {
            imported.report += (fieldRow.in == app::Container::CompanyBox ? "company " : "") +
                               KeyOf(fieldRow.field) + ": " + ForOutput(texts[fieldRow.field]) +
                               "\n";
        }
    }
    return imported;
}

}  // namespace pregonix::cli
