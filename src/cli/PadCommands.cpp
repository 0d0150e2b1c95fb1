// The handlers of pad import, pad export, pad check.
#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/Context.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "ops/CompanyOperations.h"
#include "ops/Formats.h"
#include "ops/PadOperations.h"
#include "store/Company.h"
#include "store/FixedText.h"
#include "store/FolderLock.h"
#include "text/Control.h"

namespace pregonix::cli {

namespace {

using Json = nlohmann::ordered_json;

std::string KeyOf(app::Field field) {
    const std::string_view key = app::FieldRowOf(field).key;
    return key.empty() ? std::string(app::FieldName(field)) : std::string(key);
}

// A field's key, with "company " before a company field's, as `company` and the import
// report name them: "name" alone would be the program's.
std::string SubjectKeyOf(app::Field field) {
    const bool company = app::FieldRowOf(field).in == app::Container::CompanyBox;
    return (company ? "company " : "") + KeyOf(field);
}

// Text from a PAD file as a terminal may show it: a control character, which the file may
// hold and the check names, is shown as "?".
std::string Printable(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t start = at;
        char32_t code = 0;
        if (!text::NextCodePoint(utf8, at, code)) ++at;
        if (text::IsControlCharacter(code) && !text::IsLineSpacing(code)) {
            shown += '?';
        } else {
            shown.append(utf8.substr(start, at - start));
        }
    }
    return shown;
}

// What a finding is about: the field's key, or the kept element's path.
std::string Subject(const app::FormatFinding& finding) {
    return finding.field ? SubjectKeyOf(*finding.field) : finding.element;
}

const app::Format& Pad() {
    return app::FormatNamed(app::kPadFormatName);
}

std::string ReadNamedPadFile(const std::string& file) {
    const std::filesystem::path path = PathOfArgument(file);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw CliError(ExitCode::Missing, file + " is not a file");
    }
    return app::ReadPadFile(path);
}

// The import of a PAD file, refused (exit 65) when it is not one, when its name or version is
// longer than its field, or when an element holds a control character.
app::PadImport ImportOf(const std::string& bytes, const std::string& file) {
    app::PadImport import;
    try {
        import = Pad().read(bytes);
    } catch (const app::FormatError& error) {
        throw CliError(ExitCode::Refused, file + ": " + error.what());
    }
    std::string refused;
    for (const app::PadProblem& problem : app::Refusals(import)) {
        refused += "\n" + file + ": ";
        if (problem.kind == app::PadProblemKind::NotCut) {
            const std::string key = KeyOf(*problem.field);
            refused += key + " \"" + Printable(pad::SingleLine(problem.value)) +
                       "\" is longer than the " + key + " field's " +
                       std::to_string(app::FieldLimit(*problem.field)) +
                       " characters; a name or version is never cut";
        } else {
            refused += problem.path + ": holds " + text::Describe(*problem.control);
        }
    }
    if (!refused.empty()) throw CliError(ExitCode::Refused, refused.substr(1));
    return import;
}

std::string Describe(const app::PadProblem& problem) {
    const std::string where =
        problem.field ? KeyOf(*problem.field) + " (" + problem.path + ")" : problem.path;
    switch (problem.kind) {
        case app::PadProblemKind::TooLong:
            return "too long: " + where + ": cut at " +
                   std::to_string(app::FieldLimit(*problem.field)) +
                   " characters; the kept document keeps it whole for export";
        case app::PadProblemKind::Unstorable:
            return "not Windows-1252: " + where + ": " + problem.value;
        case app::PadProblemKind::NotMapped:
            return "kept in the document: " + where + ": " + pad::SingleLine(problem.value);
        case app::PadProblemKind::NotCut:
            return "too long: " + where + ": never cut";
        case app::PadProblemKind::ControlCharacter:
            return "control character: " + where + ": " + text::Describe(*problem.control);
    }
    return where;
}

app::FieldTexts SavedTexts(const store::Folder& folder, const NamedProgram& program) {
    app::FieldTexts texts = app::ShownProgramTexts(program.record);
    app::PutCompanyInfo(texts, app::CompanyInfoAsStored(folder).info);
    return texts;
}

void PrintFindings(const Context& context, std::ostream& to,
                   const std::vector<app::FormatFinding>& findings) {
    if (context.json) {
        Json list = Json::array();
        for (const app::FormatFinding& f : findings) {
            list.push_back({{"severity", f.severity == app::Severity::Error ? "error" : "warning"},
                            {"field", f.field ? KeyOf(*f.field) : ""},
                            {"path", f.element},
                            {"rule", f.rule},
                            {"problem", f.message},
                            {"value", f.value}});
        }
        to << list.dump(2) << "\n";
        return;
    }
    for (const app::FormatFinding& f : findings) {
        to << (f.severity == app::Severity::Error ? "error" : "warning") << "\t" << Subject(f)
           << "\t" << f.message << "\t" << Printable(pad::SingleLine(f.value)) << "\n";
    }
}

}  // namespace

void RunPadImport(Call& call) {
    const Context& context = call.context;
    const store::Folder folder = call.Folder();
    const std::string& padFile = call.Text("FILE");
    if (call.Text("NAME").empty() != call.Text("VERSION").empty()) {
        throw CliError(ExitCode::Usage, "give both NAME and VERSION, or neither");
    }
    const bool dryRun = call.Flag("--dry-run");
    const bool withCompany = call.Flag("--company");
    const std::string bytes = ReadNamedPadFile(padFile);
    const app::PadImport import = ImportOf(bytes, padFile);
    std::string name = call.Text("NAME");
    std::string version = call.Text("VERSION");
    if (name.empty()) {
        name = ToUtf8(store::Trim(import.texts[app::Field::appName]));
        version = ToUtf8(store::Trim(import.texts[app::Field::appVer]));
        if (name.empty() || version.empty()) {
            throw CliError(ExitCode::Refused,
                           padFile + " names no program and version: give NAME VERSION");
        }
    }
    const std::string file = ProgramFileNamed(name, version);

    const std::optional<store::FolderLock> lock =
        dryRun ? std::nullopt : std::optional<store::FolderLock>(std::in_place, folder);
    store::ProgramRecord base = store::EmptyProgramRecord();
    app::FieldTexts texts;
    if (store::FileExists(folder, file)) {
        NamedProgram program = LoadNamedProgram(folder, name, version);
        base = std::move(program.record);
        texts = app::ShownProgramTexts(base);
    } else {
        RefuseSharedHistory(folder, FromUtf8(name, "NAME"), FromUtf8(version, "VERSION"));
    }
    app::PutCompanyInfo(texts, app::CompanyInfoAsStored(folder).info);
    const app::FieldTexts before = texts;
    for (const app::Field field : import.filled) {
        const bool company = app::FieldRowOf(field).in == app::Container::CompanyBox;
        if (!company || withCompany) texts[field] = import.texts[field];
    }
    texts[app::Field::appName] = FromUtf8(name, "NAME");
    texts[app::Field::appVer] = FromUtf8(version, "VERSION");

    std::string report;
    for (const app::FieldRow& fieldRow : app::FieldRows()) {
        if (texts[fieldRow.field] != before[fieldRow.field]) {
            report += (fieldRow.in == app::Container::CompanyBox ? "company " : "") +
                      std::string(KeyOf(fieldRow.field)) + ": " + ForOutput(texts[fieldRow.field]) +
                      "\n";
        }
    }
    for (const app::PadProblem& problem : import.problems) report += Describe(problem) + "\n";
    context.Print(report);
    if (app::HasUnstorable(import) && !call.Flag("--replace-unstorable")) {
        throw CliError(ExitCode::Refused, padFile +
                                              " holds characters Windows-1252 cannot hold (listed "
                                              "above); --replace-unstorable takes them as \"?\"");
    }
    if (dryRun) return;
    std::vector<store::FileReplacement> alongside = {app::KeptPadFile(file, bytes)};
    if (withCompany) alongside.push_back(store::CompanyFile(app::CompanyInfoOf(texts)));
    // The report is out before a file changes: output that cannot be written stops the
    // command with nothing changed.
    context.FlushOutput();
    app::SaveProgram(folder, base, texts, std::move(alongside));
}

void RunPadExport(Call& call) {
    const Context& context = call.context;
    const store::Folder folder = call.Folder();
    const NamedProgram program = call.Program();
    const app::FieldTexts texts = SavedTexts(folder, program);
    const std::string kept = app::ReadKeptPad(folder, program.file);
    // A field no PAD file can hold at all (a damaged company.dat's NUL) is refused alone;
    // one the writer refuses is said with the findings that explain it.
    const app::Format& format = Pad();
    const auto findings = [&] {
        PrintFindings(context, context.err, format.check(texts, {}, kept));
    };
    std::string bytes;
    try {
        bytes = format.write(texts, {}, kept);
    } catch (const app::FormatError& error) {
        findings();
        throw CliError(ExitCode::Refused, ToUtf8(app::PadFileOf(program.file)) +
                                              ": the PAD file cannot be written: " + error.what());
    }
    findings();
    if (call.Text("--output").empty()) return context.Print(bytes);
    store::ReplaceOutsideFile(PathOfArgument(call.Text("--output")), bytes);
}

void RunPadCheck(Call& call) {
    const pad::PadVersion version =
        call.Text("--pad-version") == "4.0" ? pad::PadVersion::V40 : pad::PadVersion::V311;
    std::vector<app::FormatFinding> findings;
    if (!call.Text("--file").empty()) {
        if (!call.Text("NAME").empty()) {
            throw CliError(ExitCode::Usage, "give NAME VERSION or --file, not both");
        }
        const std::string bytes = ReadNamedPadFile(call.Text("--file"));
        try {
            findings = app::CheckPadFile(bytes, version);
        } catch (const pad::PadError& error) {
            throw CliError(ExitCode::Refused, call.Text("--file") + ": " + error.what());
        }
    } else {
        if (call.Text("NAME").empty() || call.Text("VERSION").empty()) {
            throw CliError(ExitCode::Usage, "give NAME VERSION or --file FILE");
        }
        const store::Folder folder = call.Folder();
        const NamedProgram program = call.Program();
        try {
            findings = app::CheckPadExport(SavedTexts(folder, program),
                                           app::ReadKeptPad(folder, program.file), version);
        } catch (const pad::PadError& error) {
            throw CliError(ExitCode::Refused,
                           ToUtf8(app::PadFileOf(program.file)) + ": " + error.what());
        }
    }
    PrintFindings(call.context, call.context.out, findings);
    if (app::HasErrors(findings)) throw CliError(ExitCode::Findings, "");
}

}  // namespace pregonix::cli
