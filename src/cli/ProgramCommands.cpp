// programs, show, set, retire, reactivate, new-version, sizes, convert.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/Context.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "ops/PadOperations.h"
#include "ops/ProgramOperations.h"
#include "ops/ReleaseSizes.h"
#include "store/FolderLock.h"

namespace pregonix::cli {

namespace {

using Json = nlohmann::ordered_json;

// The program fields in the window's order, with their keys.
template <typename Visit>
void ForEachProgramKey(Visit visit) {
    for (const app::FieldRow& fieldRow : app::FieldRows()) {
        if (fieldRow.stored) visit(fieldRow);
    }
}

// A field's stored text as show prints it: a multi-line field on its lines, any other within
// its one.
std::string Shown(app::Field field, std::string_view text) {
    return app::FieldRowOf(field).multiLine ? ForOutput(text) : LineForOutput(text);
}

app::Field ProgramKey(const std::string& key) {
    if (const auto field = app::FieldKeyed(key, app::Container::ClientArea)) return *field;
    throw CliError(ExitCode::Usage, key + " is not a program key (see pregonix-cli set --help)");
}

// The window saves to the file its name and version fields name: the loaded record must name
// the same file, or the command would write somewhere else than the user asked.
void RequireSameFile(const app::FieldTexts& texts, const std::string& file) {
    std::string named;
    try {
        named = app::ProgramFileOf(texts);
    } catch (const store::FileError& error) {
        throw CliError(ExitCode::Refused, ToUtf8(error.file()) + ": " + error.reason());
    }
    if (named != file) {
        throw CliError(ExitCode::Refused, ToUtf8(file) + " holds the program " + ToUtf8(named) +
                                              " names; open it in the window");
    }
}

void AddPrograms(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "programs",
        "The program versions in the folder, in the window's file list order: NAME, VERSION, "
        "STATUS (active, retired, old-format) and FILE, a tab between them. "
        "--json: an array of {name, version, status, file}. A file that cannot be read is left "
        "out and named on standard error; the others are listed and the exit code is 0.");
    auto all = std::make_shared<bool>(false);
    command->add_flag("--all", *all, "Retired versions too");
    command->callback([&context, all] {
        const store::Folder folder = context.Folder();
        const app::ProgramCatalogue catalogue = app::ReadProgramCatalogue(folder);
        Json list = Json::array();
        std::string text;
        for (const app::ProgramVersion& version : catalogue.versions) {
            if (version.retired && !*all) continue;
            const std::string name =
                context.json ? ToUtf8(version.name) : LineForOutput(version.name);
            const std::string number =
                context.json ? ToUtf8(version.version) : LineForOutput(version.version);
            const std::string file =
                context.json ? ToUtf8(version.file) : LineForOutput(version.file);
            const std::string status(StatusWord(version));
            if (context.json) {
                list.push_back(
                    {{"name", name}, {"version", number}, {"status", status}, {"file", file}});
            } else {
                text += name + "\t" + number + "\t" + status + "\t" + file + "\n";
            }
        }
        context.Print(context.json ? list.dump(2) + "\n" : text);
        for (const store::FileError& error : catalogue.unreadable) {
            context.err << "pregonix-cli: " << ToUtf8(error.file()) << ": "
                        << ToUtf8(error.reason()) << " (not listed)\n";
        }
    });
}

void AddShow(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "show",
        "Every field of the version as KEY: value lines (multi-line values continue on the "
        "following lines), then its status. --field KEY: that field's text alone. --json: one "
        "object with the keys below and \"status\"; with --field, {\"text\": ...}. Line ends "
        "are line feeds. A control character kept in a field (from an older file) is shown as "
        "its symbol (\u241B for ESC), never as it is; --raw gives the stored bytes.\n\nKEYs:\n" +
            KeyHelp(app::Container::ClientArea));
    struct Arguments {
        std::string name, version, field;
        bool raw = false;
    };
    auto args = std::make_shared<Arguments>();
    command->add_option("NAME", args->name, "Program name")->required();
    command->add_option("VERSION", args->version, "Version")->required();
    command->add_option("--field", args->field, "Only this field's text");
    command->add_flag("--raw", args->raw, "With --field: the stored bytes, unconverted");
    command->callback([&context, args] {
        const NamedProgram program = LoadNamedProgram(context.Folder(), args->name, args->version);
        const app::FieldTexts texts = app::ShownProgramTexts(program.record);
        if (!args->field.empty()) {
            const app::Field field = ProgramKey(args->field);
            if (args->raw) {
                context.RefuseJson("--raw gives the stored bytes, which are not JSON");
                return context.Print(texts[field]);
            }
            if (context.json) {
                return context.Print(Json{{"text", ForOutput(texts[field])}}.dump(2) + "\n");
            }
            return context.Print(Shown(field, texts[field]) + "\n");
        }
        if (args->raw) throw CliError(ExitCode::Usage, "--raw goes with --field");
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
            text += std::string(fieldRow.key) + ": " +
                    Shown(fieldRow.field, texts[fieldRow.field]) + "\n";
        });
        context.Print(text + "status: " + status + "\n");
    });
}

void AddSet(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "set",
        "Changes fields of the version and saves it, as the window's Save does. A value over "
        "the field's limit, or with a character Windows-1252 cannot hold, is refused, never "
        "cut. name and version cannot be set: use new-version. --create makes a new version "
        "whose other fields start empty; it is refused (exit 65) when another version already "
        "keeps its history in the same file (\"Big Tool\" 2 and \"Big\" \"Tool 2\" would both "
        "use Big Tool 2.hst).\n\nKEYs:\n" +
            KeyHelp(app::Container::ClientArea));
    struct Arguments {
        std::string name, version;
        std::vector<std::string> assignments;
        bool create = false;
    };
    auto args = std::make_shared<Arguments>();
    command->add_option("NAME", args->name, "Program name")->required();
    command->add_option("VERSION", args->version, "Version")->required();
    command->add_option("KEY=VALUE", args->assignments, "Fields to change");
    command->add_flag("--create", args->create, "Make a new version");
    command->callback([&context, args] {
        context.RefuseJson("set prints nothing");
        const store::Folder folder = context.Folder();
        const std::string file = ProgramFileNamed(args->name, args->version);
        // Every value is checked before anything is read for writing.
        std::vector<std::pair<app::Field, std::string>> changes;
        for (const std::string& assignment : args->assignments) {
            const auto [key, value] = Assignment(assignment);
            const app::Field field = ProgramKey(key);
            if (field == app::Field::appName || field == app::Field::appVer) {
                throw CliError(ExitCode::Usage,
                               key + " cannot be set: make the version with new-version");
            }
            changes.emplace_back(field, CheckedFieldText(field, key, value));
        }
        const store::FolderLock lock(folder);
        store::ProgramRecord base = store::EmptyProgramRecord();
        app::FieldTexts texts;
        if (args->create) {
            RefuseExisting(folder, file);
            texts[app::Field::appName] = CheckedFieldText(app::Field::appName, "NAME", args->name);
            texts[app::Field::appVer] =
                CheckedFieldText(app::Field::appVer, "VERSION", args->version);
            RefuseSharedHistory(folder, texts[app::Field::appName], texts[app::Field::appVer]);
        } else {
            NamedProgram program = LoadNamedProgram(folder, args->name, args->version);
            base = std::move(program.record);
            texts = app::ShownProgramTexts(base);
        }
        RequireSameFile(texts, file);
        for (const auto& [field, text] : changes) texts[field] = text;
        app::SaveProgram(folder, base, texts);
    });
}

void AddStatus(CLI::App& app, Context& context, const char* name, std::int16_t status,
               const char* description) {
    auto* command = app.add_subcommand(name, description);
    struct Arguments {
        std::string name, version;
    };
    auto args = std::make_shared<Arguments>();
    command->add_option("NAME", args->name, "Program name")->required();
    command->add_option("VERSION", args->version, "Version")->required();
    command->callback([&context, args, name, status] {
        context.RefuseJson(std::string(name) + " prints nothing");
        const store::Folder folder = context.Folder();
        const store::FolderLock lock(folder);
        NamedProgram program = LoadNamedProgram(folder, args->name, args->version);
        app::WriteProgramStatus(folder, program.file, std::move(program.record), status);
    });
}

void AddNewVersion(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "new-version",
        "A new version's record from an existing one: everything copied, but the version is "
        "TO, replaces takes FROM's file, and file, release, bytes, kb and mb are empty. Refused "
        "(exit 65) when another version already keeps its history where TO's would be.");
    struct Arguments {
        std::string name, from, to;
    };
    auto args = std::make_shared<Arguments>();
    command->add_option("NAME", args->name, "Program name")->required();
    command->add_option("FROM", args->from, "The existing version")->required();
    command->add_option("TO", args->to, "The new version")->required();
    command->callback([&context, args] {
        context.RefuseJson("new-version prints nothing");
        const store::Folder folder = context.Folder();
        const std::string target = ProgramFileNamed(args->name, args->to);
        const std::string version = CheckedFieldText(app::Field::appVer, "TO", args->to);
        const store::FolderLock lock(folder);
        NamedProgram from = LoadNamedProgram(folder, args->name, args->from);
        RefuseExisting(folder, target);
        app::FieldTexts texts = app::ShownProgramTexts(from.record);
        texts[app::Field::appVer] = version;
        RefuseSharedHistory(folder, texts[app::Field::appName], version);
        texts[app::Field::appOldFile] = texts[app::Field::appFileName];
        for (const app::Field cleared :
             {app::Field::appFileName, app::Field::appRelease, app::Field::appBytes,
              app::Field::appKB, app::Field::appMB}) {
            texts[cleared].clear();
        }
        RequireSameFile(texts, target);
        app::SaveProgram(folder, from.record, texts, app::KeptPadCopy(folder, from.file, target));
    });
}

void AddSizes(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "sizes", std::string("Sets bytes, kb, mb and file (its name) from the real release file "
                             "FILE, and saves: ") +
                     app::kSizesRule + " (said on standard error; the exit code is still 0).");
    struct Arguments {
        std::string name, version, file;
    };
    auto args = std::make_shared<Arguments>();
    command->add_option("NAME", args->name, "Program name")->required();
    command->add_option("VERSION", args->version, "Version")->required();
    command->add_option("FILE", args->file, "The release file")->required();
    command->callback([&context, args] {
        context.RefuseJson("sizes prints nothing");
        const store::Folder folder = context.Folder();
        const std::filesystem::path release = PathOfArgument(args->file);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(release, ec)) {
            throw CliError(ExitCode::Missing, args->file + " is not a file");
        }
        const app::ReleaseSizes sizes = app::SizesOfRelease(release);
        const std::vector<std::pair<app::Field, std::string>> changes = {
            {app::Field::appBytes, sizes.bytes},
            {app::Field::appKB, sizes.kb},
            {app::Field::appMB, sizes.mb},
            {app::Field::appFileName, sizes.file},
        };
        {
            const store::FolderLock lock(folder);
            NamedProgram program = LoadNamedProgram(folder, args->name, args->version);
            app::FieldTexts texts = app::ShownProgramTexts(program.record);
            RequireSameFile(texts, program.file);
            for (const auto& [field, text] : changes) texts[field] = text;
            app::SaveProgram(folder, program.record, texts);
        }
        std::istringstream note(ForOutput(app::LeftEmptyNote(sizes)));
        for (std::string line; std::getline(note, line);) {
            context.err << "pregonix-cli: " << line << "\n";
        }
    });
}

void AddConvert(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "convert",
        "Rewrites a version kept in the old format in the current one, as the window "
        "does when it asks on loading; a current file is left as it is.");
    struct Arguments {
        std::string name, version;
    };
    auto args = std::make_shared<Arguments>();
    command->add_option("NAME", args->name, "Program name")->required();
    command->add_option("VERSION", args->version, "Version")->required();
    command->callback([&context, args] {
        context.RefuseJson("convert prints nothing");
        const store::Folder folder = context.Folder();
        const std::string file = ProgramFileNamed(args->name, args->version);
        const store::FolderLock lock(folder);
        if (!store::FileExists(folder, file)) {
            throw CliError(ExitCode::Missing, "there is no " + args->name + " " + args->version +
                                                  " (no file " + ToUtf8(file) + " in the folder)");
        }
        if (app::LoadProgram(folder, file).oldFormat) app::ConvertProgramFile(folder, file);
    });
}

}  // namespace

void AddProgramCommands(CLI::App& app, Context& context) {
    AddPrograms(app, context);
    AddShow(app, context);
    AddSet(app, context);
    AddStatus(app, context, "retire", app::kRetired,
              "Retires the version, as the window's Retire does: no further submissions.");
    AddStatus(app, context, "reactivate", app::kActive,
              "Makes a retired version active again, as the window's Reactivate does.");
    AddNewVersion(app, context);
    AddSizes(app, context);
    AddConvert(app, context);
}

}  // namespace pregonix::cli
