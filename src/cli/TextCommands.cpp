// The handlers of history, announce, notes, company.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/Context.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "compose/AnnouncementLayouts.h"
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

// The layout a word of LayoutWords() stands for; the parser let no other word through.
app::AnnouncementLayout LayoutOfWord(std::string_view word) {
    if (const auto layout = compose::LayoutOfWord(word)) return *layout;
    throw CliError(ExitCode::Usage, "LAYOUT is not a layout's word: " + std::string(word));
}

}  // namespace

void RunHistory(Call& call) {
    const Context& context = call.context;
    const store::Folder folder = call.Folder();
    const NamedProgram program = call.Program();
    const std::string text = app::ProgramTextOf(program.record);
    const bool raw = call.Flag("--raw");
    if (context.json) {
        if (raw) context.RefuseJson("--raw gives the stored bytes, which are not JSON");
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
              raw);
}

void RunAnnounce(Call& call) {
    const store::Folder folder = call.Folder();
    const NamedProgram program = call.Program();
    app::FieldTexts texts = app::ShownProgramTexts(program.record);
    app::PutCompanyInfo(texts, app::CompanyInfoAsStored(folder).info);
    PrintText(call.context, app::ComposeAnnouncement(LayoutOfWord(call.Text("LAYOUT")), texts),
              call.Flag("--raw"));
}

void RunNotes(Call& call) {
    const Context& context = call.context;
    const store::Folder folder = call.Folder();
    const std::string& source = call.Text("--set");
    if (source.empty()) {
        const std::string notes = app::ReadNotes(folder);
        if (call.Flag("--raw")) {
            context.RefuseJson("--raw gives the stored bytes, which are not JSON");
            return context.Print(notes);
        }
        if (context.json) return context.Print(Json{{"text", ForOutput(notes)}}.dump(2) + "\n");
        return context.Print(ForOutput(notes));
    }
    context.RefuseJson("notes --set prints nothing");
    const std::string stored = FromUtf8(ReadInput(context, source), "notes");
    // Free text: a tab may stay, but nothing that would act on a terminal.
    RefuseControlCharacters(stored, "\t\r\n", "notes");
    std::string text = AsFieldText(stored, true, "notes");
    // Saving adds the line end the text ends with, as the window's Close/Save does.
    if (text.ends_with("\r\n")) text.resize(text.size() - 2);
    const store::FolderLock lock(folder);
    app::SaveNotes(folder, text);
}

void RunCompany(Call& call) {
    const Context& context = call.context;
    const store::Folder folder = call.Folder();
    const std::vector<std::string>& assignments = call.Words("KEY=VALUE");
    app::FieldTexts texts;
    if (assignments.empty()) {
        app::PutCompanyInfo(texts, app::CompanyInfoAsStored(folder).info);
        Json object = Json::object();
        std::string text;
        for (const app::FieldRow& fieldRow : app::FieldRows()) {
            if (fieldRow.in != app::Container::CompanyBox) continue;
            object[std::string(fieldRow.key)] = ForOutput(texts[fieldRow.field]);
            text += std::string(fieldRow.key) + ": " + LineForOutput(texts[fieldRow.field]) + "\n";
        }
        return context.Print(context.json ? object.dump(2) + "\n" : text);
    }
    context.RefuseJson("company KEY=VALUE prints nothing");
    std::vector<std::pair<app::Field, std::string>> changes;
    for (const std::string& assignment : assignments) {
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
}

}  // namespace pregonix::cli
