// The handlers of programs, show, set, retire, reactivate, new-version, sizes, convert.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/Context.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "ops/PadOperations.h"
#include "ops/ProgramOperations.h"
#include "ops/ReleaseOperations.h"
#include "ops/ReleaseSizes.h"
#include "store/FolderLock.h"
#include "store/Sha256.h"

namespace pregonix::cli {

namespace {

using Json = nlohmann::ordered_json;

// The program fields in the window's order, with their keys.
template <typename Visit>
void ForEachProgramKey(Visit visit) {
    // Rows come in the order of app::FieldRows(), and that order becomes the order of the output
    // in both forms of show: the ordered_json object keeps its keys as they were inserted.
    for (const app::FieldRow& fieldRow : app::FieldRows()) {
        // Rows that are not stored are passed over, so show without --field leaves them out.
        // ProgramKey has no such test: it goes by the container alone.
        if (fieldRow.stored) visit(fieldRow);
    }
}

// A field's stored text as show prints it: a multi-line field on its lines, any other within
// its one.
std::string Shown(app::Field field, std::string_view text) {
    // A text printed on its one line keeps the "key: value" lines of show readable one by one;
    // only fields marked multiLine may spread over several.
    return app::FieldRowOf(field).multiLine ? ForOutput(text) : LineForOutput(text);
}

// Looks the key up among the ClientArea fields only, so a key that belongs to another container,
// such as the company box, is a usage error here.
app::Field ProgramKey(const std::string& key) {
    if (const auto field = app::FieldKeyed(key, app::Container::ClientArea)) return *field;
    throw CliError(ExitCode::Usage, key + " is not a program key (see pregonix-cli set --help)");
}

// Shared by retire and reactivate. The lock is taken before the record is read and held until it
// is written, so the record that goes back with the new status is the one that stood in the
// folder, with no change by another lock holder in between.
void Status(Call& call, std::int16_t status) {
    const store::Folder folder = call.Folder();
    const store::FolderLock lock(folder);
    NamedProgram program = call.Program();
    app::WriteProgramStatus(folder, program.file, std::move(program.record), status);
}

}  // namespace

void RunPrograms(Call& call) {
    const Context& context = call.context;
    const store::Folder folder = call.Folder();
    const app::ProgramCatalogue catalogue = app::ReadProgramCatalogue(folder);
    Json list = Json::array();
    std::string text;
    for (const app::ProgramVersion& version : catalogue.versions) {
        // Without --all a retired version is left out of both output forms; the status word still
        // tells the two kinds apart when --all is given.
        if (version.retired && !call.Flag("--all")) continue;
        const std::string name = context.json ? ToUtf8(version.name) : LineForOutput(version.name);
        const std::string number =
            context.json ? ToUtf8(version.version) : LineForOutput(version.version);
        const std::string file = context.json ? ToUtf8(version.file) : LineForOutput(version.file);
        const std::string status(StatusWord(version));
        if (context.json) {
            list.push_back(
                {{"name", name}, {"version", number}, {"status", status}, {"file", file}});
        } else {
            text += name + "\t" + number + "\t" + status + "\t" + file + "\n";
        }
    }
    context.Print(context.json ? list.dump(2) + "\n" : text);
    // Files that could not be read are reported after the list and on the error stream, so
    // standard output stays valid JSON or plain tab-separated lines. They do not make the command
    // throw: the readable versions are still listed.
    for (const store::FileError& error : catalogue.unreadable) {
        context.err << "pregonix-cli: " << ToUtf8(error.file()) << ": " << ToUtf8(error.reason())
                    << " (not listed)\n";
    }
}

void RunShow(Call& call) {
    const Context& context = call.context;
    const NamedProgram program = call.Program();
    const app::FieldTexts texts = app::ShownProgramTexts(program.record);
    const bool raw = call.Flag("--raw");
    if (!call.Text("--field").empty()) {
        // The key is checked only after the program has been read, so a missing version is
        // reported before a wrong key.
        const app::Field field = ProgramKey(call.Text("--field"));
        if (raw) {
            context.RefuseJson("--raw gives the stored bytes, which are not JSON");
            // Raw text goes out with no conversion and no added line end, so the output holds
            // exactly the field's bytes; the other forms add "\n".
            return context.Print(texts[field]);
        }
        if (context.json) {
            return context.Print(Json{{"text", ForOutput(texts[field])}}.dump(2) + "\n");
        }
        return context.Print(Shown(field, texts[field]) + "\n");
    }
    // Several fields printed raw could not be told apart, so --raw needs one field named.
    if (raw) throw CliError(ExitCode::Usage, "--raw goes with --field");
    // Status is taken from the record itself, not from the field texts, and any value other than
    // kRetired is shown as active.
    const std::string status = program.record.status == app::kRetired ? "retired" : "active";
    if (context.json) {
        Json object = Json::object();
        ForEachProgramKey([&](const app::FieldRow& fieldRow) {
            object[std::string(fieldRow.key)] = ForOutput(texts[fieldRow.field]);
        });
        object["status"] = status;
        return context.Print(object.dump(2) + "\n");
    }
    std::string text;
    ForEachProgramKey([&](const app::FieldRow& fieldRow) {
        text +=
            std::string(fieldRow.key) + ": " + Shown(fieldRow.field, texts[fieldRow.field]) + "\n";
    });
    context.Print(text + "status: " + status + "\n");
}

// Works in two stages. The assignments are parsed and checked without the lock, so a wrong key or
// value ends the command with nothing touched. Then, under the lock, the starting texts come from
// an empty record (--create) or from the stored one, the changes are laid over them, and the whole
// record is saved once.
void RunSet(Call& call) {
    const store::Folder folder = call.Folder();
    const std::string file = call.ProgramFile();
    // Every value is checked before anything is read for writing.
    std::vector<std::pair<app::Field, std::string>> changes;
    for (const std::string& assignment : call.Words("KEY=VALUE")) {
        const auto [key, value] = Assignment(assignment);
        const app::Field field = ProgramKey(key);
        // The version's file is found by name and version, so changing either here would leave the
        // texts at odds with the file they are saved in.
        if (field == app::Field::appName || field == app::Field::appVer) {
            throw CliError(ExitCode::Usage,
                           key + " cannot be set: make the version with new-version");
        }
        changes.emplace_back(field, CheckedFieldText(field, key, value));
    }
    const store::FolderLock lock(folder);
    store::ProgramRecord base = store::EmptyProgramRecord();
    app::FieldTexts texts;
    if (call.Flag("--create")) {
        // Tested under the lock, so no other lock holder can create the file between this test and
        // the save.
        RefuseExisting(folder, file);
        texts[app::Field::appName] =
            CheckedFieldText(app::Field::appName, "NAME", call.Text("NAME"));
        texts[app::Field::appVer] =
            CheckedFieldText(app::Field::appVer, "VERSION", call.Text("VERSION"));
        RefuseSharedHistory(folder, texts[app::Field::appName], texts[app::Field::appVer]);
    } else {
        NamedProgram program = call.Program();
        base = std::move(program.record);
        texts = app::ShownProgramTexts(base);
    }
    // Runs before the changes are laid on. That is enough for name and version, because the loop
    // above let no change to either through.
    RequireSameFile(texts, file);
    // Changes are applied in command-line order, so when a key is given twice the last value
    // stands.
    for (const auto& [field, text] : changes) texts[field] = text;
    app::SaveProgram(folder, base, texts);
}

void RunRetire(Call& call) {
    Status(call, app::kRetired);
}

void RunReactivate(Call& call) {
    Status(call, app::kActive);
}

// Builds the TO version from the FROM version's texts. Going from 1.0 to 1.1, the texts start as
// those of 1.0, appVer becomes "1.1", appOldFile takes the file name 1.0 had, and the file name,
// release and size fields are emptied, since they described the old release. The FROM record is
// only read.
void RunNewVersion(Call& call) {
    const store::Folder folder = call.Folder();
    const std::string target = call.ProgramFile("TO");
    const std::string version = CheckedFieldText(app::Field::appVer, "TO", call.Text("TO"));
    const store::FolderLock lock(folder);
    NamedProgram from = call.Program("FROM");
    RefuseExisting(folder, target);
    app::FieldTexts texts = app::ShownProgramTexts(from.record);
    texts[app::Field::appVer] = version;
    RefuseSharedHistory(folder, texts[app::Field::appName], version);
    // Must come before the loop below, which empties appFileName; the other way round the old file
    // name would be lost.
    texts[app::Field::appOldFile] = texts[app::Field::appFileName];
    for (const app::Field cleared : {app::Field::appFileName, app::Field::appRelease,
                                     app::Field::appBytes, app::Field::appKB, app::Field::appMB}) {
        texts[cleared].clear();
    }
    RequireSameFile(texts, target);
    // The new version starts with the kept document and the release facts that carry over, in
    // the same change as its record.
    std::vector<store::FileReplacement> alongside = app::KeptPadCopy(folder, from.file, target);
    // The facts join the pad copy in one list, which SaveProgram takes together with the record.
    for (store::FileReplacement& facts : app::ReleaseFactsCopy(folder, from.file, target)) {
        alongside.push_back(std::move(facts));
    }
    app::SaveProgram(folder, from.record, texts, std::move(alongside));
}

// The slow work, measuring and hashing the release, is done without the lock, which is held only
// for the read and write of the record. A bad file or a missing version therefore ends the command
// before anything is printed or changed.
void RunSizes(Call& call) {
    const store::Folder folder = call.Folder();
    const std::filesystem::path release = ReleaseFileArgument(call.Text("FILE"));
    const app::ReleaseSizes sizes = app::SizesOfRelease(release);
    call.Program();  // a version that is not there is said before the file is read through
    // Printed before the record is written, so that output that cannot be written changes
    // nothing.
    call.context.Print(store::Sha256OfFile(release) + "\n");
    // Forces the hash out now; while it sat in a buffer, a failed write would show only after the
    // record had been saved.
    call.context.FlushOutput();
    {
        const store::FolderLock lock(folder);
        // Read again under the lock: the record may have changed, or gone, while the file was
        // being hashed, and saving an earlier copy would undo such a change.
        NamedProgram program = call.Program();
        app::FieldTexts texts = app::ShownProgramTexts(program.record);
        RequireSameFile(texts, program.file);
        app::PutReleaseSizes(texts, sizes);
        app::SaveProgram(folder, program.record, texts);
    }
    // Comes after the inner block, so the lock is already released while the note is printed.
    PrintLeftEmptyNote(call.context, sizes);
}

void RunConvert(Call& call) {
    const store::Folder folder = call.Folder();
    const std::string file = call.ProgramFile();
    const store::FolderLock lock(folder);
    // Tested under the lock and before loading, so a missing version gets its own message and the
    // Missing exit code.
    if (!store::FileExists(folder, file)) {
        throw CliError(ExitCode::Missing, "there is no " + call.Text("NAME") + " " +
                                              call.Text("VERSION") + " (no file " + ToUtf8(file) +
                                              " in the folder)");
    }
    // A file already in the new format is left untouched, so running convert twice does no harm
    // and still succeeds.
    if (app::LoadProgram(folder, file).oldFormat) app::ConvertProgramFile(folder, file);
}

}  // namespace pregonix::cli
