// The handlers of pad import, pad export, pad check.
#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/Context.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "cli/ImportReport.h"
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

// A field's key, with "company " before a company field's, as `company` and the import
// report name them: "name" alone would be the program's.
std::string SubjectKeyOf(app::Field field) {
    const bool company = app::FieldRowOf(field).in == app::Container::CompanyBox;
    return (company ? "company " : "") + KeyOf(field);
}

// What a finding is about: the field's key, or the kept element's path.
std::string Subject(const app::FormatFinding& finding) {
    return finding.field ? SubjectKeyOf(*finding.field) : finding.element;
}

const app::Format& Pad() {
    // Import and export take the format from here; pad check calls the app functions that also
    // take a PAD version.
    return app::FormatNamed(app::kPadFormatName);
}

std::string ReadNamedPadFile(const std::string& file) {
    const std::filesystem::path path = PathOfArgument(file);
    std::error_code ec;
    // With an error code this overload does not throw, so a path that cannot be examined, like a
    // folder, ends as exit 66.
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
    RefuseImport(import, file);
    return import;
}

app::FieldTexts SavedTexts(const store::Folder& folder, const NamedProgram& program) {
    app::FieldTexts texts = app::ShownProgramTexts(program.record);
    // The company fields come from the folder's stored company information, not from the version's
    // record.
    app::PutCompanyInfo(texts, app::CompanyInfoAsStored(folder).info);
    return texts;
}

void PrintFindings(const Context& context, std::ostream& to,
                   const std::vector<app::FormatFinding>& findings) {
    // JSON always gives a list, "[]" when there are no findings, where the text form prints
    // nothing. Its "field" is the bare key, without the "company " that the text form puts before
    // a company field's.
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
        // dump throws on a string that is not valid UTF-8, so the findings' texts must be UTF-8.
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
    // True when exactly one of the two is empty.
    if (call.Text("NAME").empty() != call.Text("VERSION").empty()) {
        throw CliError(ExitCode::Usage, "give both NAME and VERSION, or neither");
    }
    const bool dryRun = call.Flag("--dry-run");
    const bool withCompany = call.Flag("--company");
    const std::string bytes = ReadNamedPadFile(padFile);
    // Reading and refusing come before the lock, so a file that is no valid import never makes
    // another writer wait.
    const app::PadImport import = ImportOf(bytes, padFile);
    std::string name = call.Text("NAME");
    std::string version = call.Text("VERSION");
    // Testing the name is enough, since both or neither were given.
    if (name.empty()) {
        // The import holds Windows-1252, while ImportInto expects UTF-8 as from the command line,
        // hence the conversion. A name or version of blanks alone is trimmed to nothing and
        // refused below.
        name = ToUtf8(store::Trim(import.texts[app::Field::appName]));
        version = ToUtf8(store::Trim(import.texts[app::Field::appVer]));
        if (name.empty() || version.empty()) {
            throw CliError(ExitCode::Refused,
                           padFile + " names no program and version: give NAME VERSION");
        }
    }
    // Taken before ImportInto reads the saved version and held until the function returns, so that
    // what is saved rests on the record that was read. A dry run writes nothing and takes no lock.
    const std::optional<store::FolderLock> lock =
        dryRun ? std::nullopt : std::optional<store::FolderLock>(std::in_place, folder);
    ImportedVersion imported = ImportInto(folder, import, name, version, withCompany);
    // `file` and `texts` refer into `imported`, which must stay in place until the save; only the
    // report is moved out.
    const std::string& file = imported.file;
    const app::FieldTexts& texts = imported.texts;
    std::string report = std::move(imported.report);
    for (const app::PadProblem& problem : import.problems) report += Describe(problem, true) + "\n";
    // Printed before the refusal below, whose message points to the problems "listed above".
    context.Print(report);
    // Tested before the dry run returns, so a dry run fails with the same exit code as the real
    // import would.
    if (app::HasUnstorable(import) && !call.Flag("--replace-unstorable")) {
        throw CliError(ExitCode::Refused, padFile +
                                              " holds characters Windows-1252 cannot hold (listed "
                                              "above); --replace-unstorable takes them as \"?\"");
    }
    if (dryRun) return;
    // The file's bytes are kept as they were read, not as the record holds them, so texts cut to a
    // field's limit remain whole there.
    std::vector<store::FileReplacement> alongside = {app::KeptPadFile(file, bytes)};
    if (withCompany) alongside.push_back(store::CompanyFile(app::CompanyInfoOf(texts)));
    // The report is out before a file changes: output that cannot be written stops the
    // command with nothing changed.
    context.FlushOutput();
    app::SaveProgram(folder, imported.base, texts, std::move(alongside));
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
    // Run on both paths below, on failure and on success. The findings go to standard error, so
    // that standard output holds nothing but the PAD file.
    const auto findings = [&] {
        PrintFindings(context, context.err, format.check(texts, {}, kept));
    };
    std::string bytes;
    try {
        // The whole document is built in memory first, so a refusal leaves an existing output file
        // untouched.
        bytes = format.write(texts, {}, kept);
    } catch (const app::FormatError& error) {
        findings();
        throw CliError(ExitCode::Refused, ToUtf8(app::PadFileOf(program.file)) +
                                              ": the PAD file cannot be written: " + error.what());
    }
    // Findings do not stop an export: even errors are only printed, and the exit code does not
    // change.
    findings();
    if (call.Text("--output").empty()) return context.Print(bytes);
    store::ReplaceOutsideFile(PathOfArgument(call.Text("--output")), bytes);
}

void RunPadCheck(Call& call) {
    // Any value other than "4.0", an empty one included, means 3.11.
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
            // Checks the saved texts together with the kept document, the same two inputs that pad
            // export writes from.
            findings = app::CheckPadExport(SavedTexts(folder, program),
                                           app::ReadKeptPad(folder, program.file), version);
        } catch (const pad::PadError& error) {
            throw CliError(ExitCode::Refused,
                           ToUtf8(app::PadFileOf(program.file)) + ": " + error.what());
        }
    }
    // Here the findings are the command's result and go to standard output, unlike those of pad
    // export.
    PrintFindings(call.context, call.context.out, findings);
    // Thrown only for its exit code 1, once the findings are printed; the message is empty because
    // they have already said it all. Warnings alone end as success.
    if (app::HasErrors(findings)) throw CliError(ExitCode::Findings, "");
}

}  // namespace pregonix::cli
