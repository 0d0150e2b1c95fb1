// history, announce, notes, company.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/Context.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "ops/AnnouncementOperations.h"
#include "ops/CompanyOperations.h"
#include "ops/HistoryOperations.h"
#include "ops/NotesOperations.h"
#include "store/FileIo.h"
#include "store/FolderLock.h"

namespace pregonix::cli {

namespace {

using Json = nlohmann::ordered_json;

std::string IsoDate(const store::Date& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

// A section's entries as objects, each with the list and outcome its section stands for.
Json Entries(const std::vector<std::string>& entries, std::string_view list,
             std::string_view outcome) {
    Json objects = Json::array();
    for (const std::string& entry : entries) {
        const app::HistoryEntry parsed = app::ParseHistoryEntry(entry);
        objects.push_back({{"date", parsed.date ? Json(IsoDate(*parsed.date)) : Json(nullptr)},
                           {"site", ToUtf8(parsed.site)},
                           {"list", list},
                           {"outcome", outcome},
                           {"stored", ToUtf8(parsed.stored)}});
    }
    return objects;
}

// Stored text as the command shows it: converted, or with --raw the bytes as they are; with
// --json one object holding the converted text.
void PrintText(const Context& context, const std::string& cp1252, bool raw) {
    if (raw) {
        context.RefuseJson("--raw gives the stored bytes, which are not JSON");
        return context.Print(cp1252);
    }
    if (context.json) return context.Print(Json{{"text", ForOutput(cp1252)}}.dump(2) + "\n");
    context.Print(ForOutput(cp1252) + "\n");
}

void AddHistory(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "history",
        "The version's distribution record, as the window's Display Record shows it, as of "
        "today (YYYY-MM-DD). --json: {ok_web, ok_mail, failed_web, failed_mail}, each an array "
        "of its entries as {date, site, list, outcome, stored}: date as YYYY-MM-DD (a stored "
        "year 00-79 is 20YY, 80-99 19YY; null when the entry holds no date), list web or mail, "
        "outcome ok or failed, stored the date as the history file holds it (mm/dd/yy). --raw: "
        "the Windows-1252 bytes.");
    struct Arguments {
        std::string name, version;
        bool raw = false;
    };
    auto args = std::make_shared<Arguments>();
    command->add_option("NAME", args->name, "Program name")->required();
    command->add_option("VERSION", args->version, "Version")->required();
    command->add_flag("--raw", args->raw, "The stored bytes, unconverted");
    command->callback([&context, args] {
        const store::Folder folder = context.Folder();
        const NamedProgram program = LoadNamedProgram(folder, args->name, args->version);
        const std::string text = app::ProgramTextOf(program.record);
        if (context.json) {
            if (args->raw) {
                context.RefuseJson("--raw gives the stored bytes, which are not JSON");
            }
            const app::HistorySections sections = app::ReadHistorySections(folder, text);
            const Json object = {{"ok_web", Entries(sections.okWeb, "web", "ok")},
                                 {"ok_mail", Entries(sections.okMail, "mail", "ok")},
                                 {"failed_web", Entries(sections.failedWeb, "web", "failed")},
                                 {"failed_mail", Entries(sections.failedMail, "mail", "failed")}};
            return context.Print(object.dump(2) + "\n");
        }
        PrintText(context,
                  app::DistributionRecord(folder, text, app::ShownProgramTexts(program.record),
                                          IsoDate(Today())),
                  args->raw);
    });
}

void AddAnnounce(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "announce",
        "The announcement the window's Email Editor composes, from the saved version and the "
        "company record: own (Pregonix format), new-releases or archive. --json: {\"text\": "
        "...}, with line feeds. --raw: the Windows-1252 bytes.");
    struct Arguments {
        std::string name, version, layout;
        bool raw = false;
    };
    auto args = std::make_shared<Arguments>();
    command->add_option("NAME", args->name, "Program name")->required();
    command->add_option("VERSION", args->version, "Version")->required();
    command->add_option("LAYOUT", args->layout, "own, new-releases or archive")
        ->required()
        ->check(CLI::IsMember(compose::LayoutWords()));
    command->add_flag("--raw", args->raw, "The stored bytes, unconverted");
    command->callback([&context, args] {
        const store::Folder folder = context.Folder();
        const NamedProgram program = LoadNamedProgram(folder, args->name, args->version);
        app::FieldTexts texts = app::ShownProgramTexts(program.record);
        app::PutCompanyInfo(texts, app::CompanyInfoAsStored(folder).info);
        PrintText(context, app::ComposeAnnouncement(*compose::LayoutOfWord(args->layout), texts),
                  args->raw);
    });
}

// The new notes from FILE or standard input, refused beyond what the notes can hold: a folder,
// a device or a pipe named as FILE is not a file of notes.
std::string ReadInput(const Context& context, const std::string& source) {
    if (source == "-") return ReadStandardInput(context.in, app::kMaxNotesBytes);
    const std::filesystem::path path = PathOfArgument(source);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw CliError(ExitCode::Missing, source + " is not a file");
    }
    return store::ReadOutsideFile(path, app::kMaxNotesBytes);
}

void AddNotes(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "notes",
        "Prints notes.txt, or with --set replaces it with the text of FILE (- for standard "
        "input; one line end at its end is the window's own). --json: {\"text\": ...}, with "
        "line feeds. --raw: the Windows-1252 bytes.");
    struct Arguments {
        std::string source;
        bool raw = false;
    };
    auto args = std::make_shared<Arguments>();
    command->add_option("--set", args->source, "FILE or -: the new notes");
    command->add_flag("--raw", args->raw, "The stored bytes, unconverted");
    command->callback([&context, args] {
        const store::Folder folder = context.Folder();
        if (args->source.empty()) {
            const std::string notes = app::ReadNotes(folder);
            if (args->raw) {
                context.RefuseJson("--raw gives the stored bytes, which are not JSON");
                return context.Print(notes);
            }
            if (context.json) return context.Print(Json{{"text", ForOutput(notes)}}.dump(2) + "\n");
            return context.Print(ForOutput(notes));
        }
        context.RefuseJson("notes --set prints nothing");
        const std::string stored = FromUtf8(ReadInput(context, args->source), "notes");
        // Free text: a tab may stay, but nothing that would act on a terminal.
        RefuseControlCharacters(stored, "\t\r\n", "notes");
        std::string text = AsFieldText(stored, true, "notes");
        // Saving adds the line end the text ends with, as the window's Close/Save does.
        if (text.ends_with("\r\n")) text.resize(text.size() - 2);
        const store::FolderLock lock(folder);
        app::SaveNotes(folder, text);
    });
}

void AddCompany(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "company",
        "Shows the company record as KEY: value lines, or changes the KEYs given and saves. "
        "--json: one object with the keys.\n\nKEYs:\n" +
            KeyHelp(app::Container::CompanyBox));
    auto assignments = std::make_shared<std::vector<std::string>>();
    command->add_option("KEY=VALUE", *assignments, "Fields to change");
    command->callback([&context, assignments] {
        const store::Folder folder = context.Folder();
        app::FieldTexts texts;
        if (assignments->empty()) {
            app::PutCompanyInfo(texts, app::CompanyInfoAsStored(folder).info);
            Json object = Json::object();
            std::string text;
            for (const app::FieldRow& fieldRow : app::FieldRows()) {
                if (fieldRow.in != app::Container::CompanyBox) continue;
                object[std::string(fieldRow.key)] = ForOutput(texts[fieldRow.field]);
                text +=
                    std::string(fieldRow.key) + ": " + LineForOutput(texts[fieldRow.field]) + "\n";
            }
            return context.Print(context.json ? object.dump(2) + "\n" : text);
        }
        context.RefuseJson("company KEY=VALUE prints nothing");
        std::vector<std::pair<app::Field, std::string>> changes;
        for (const std::string& assignment : *assignments) {
            const auto [key, value] = Assignment(assignment);
            const auto field = app::FieldKeyed(key, app::Container::CompanyBox);
            if (!field) {
                throw CliError(ExitCode::Usage,
                               key + " is not a company key (see pregonix-cli company --help)");
            }
            changes.emplace_back(*field, CheckedFieldText(*field, key, value));
        }
        const store::FolderLock lock(folder);
        // A missing company.dat starts from the initial texts, written once with the change.
        app::PutCompanyInfo(texts, app::CompanyInfoAsStored(folder).info);
        for (const auto& [field, text] : changes) texts[field] = text;
        app::SaveCompanyInfo(folder, app::CompanyInfoOf(texts));
    });
}

}  // namespace

void AddTextCommands(CLI::App& app, Context& context) {
    AddHistory(app, context);
    AddAnnounce(app, context);
    AddNotes(app, context);
    AddCompany(app, context);
}

}  // namespace pregonix::cli
