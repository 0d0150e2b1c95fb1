// sites, pending, record, past.
#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/Context.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "ops/HistoryOperations.h"
#include "ops/SiteOperations.h"
#include "store/FileError.h"
#include "store/FixedText.h"
#include "store/FolderLock.h"

namespace pregonix::cli {

namespace {

using Json = nlohmann::ordered_json;

// A site's address or name as the site box takes it: trimmed, Windows-1252, within the width
// of the list's records (refused, never cut).
std::string SiteText(const std::string& utf8, std::string_view what) {
    const std::string text = store::Trim(AsFieldText(FromUtf8(utf8, what), false, what));
    if (text.size() > store::kSiteFieldWidth) {
        throw CliError(ExitCode::Refused, std::string(what) + ": " + std::to_string(text.size()) +
                                              " characters, at most " +
                                              std::to_string(store::kSiteFieldWidth));
    }
    return text;
}

// A new address or name the files would read back as something else: exit 65.
void Refuse(const std::optional<std::string>& refusal, std::string_view what) {
    if (refusal) throw CliError(ExitCode::Refused, std::string(what) + ": " + ToUtf8(*refusal));
}

std::string Lines(const std::vector<store::SiteRecord>& sites) {
    std::string text;
    for (const store::SiteRecord& site : sites) {
        text += LineForOutput(site.tech) + "\t" + LineForOutput(site.nick) + "\n";
    }
    return text;
}

Json SitesJson(const std::vector<store::SiteRecord>& sites) {
    Json list = Json::array();
    for (const store::SiteRecord& site : sites) {
        list.push_back({{"url", ToUtf8(site.tech)}, {"name", ToUtf8(site.nick)}});
    }
    return list;
}

void PrintSites(const Context& context, const std::vector<store::SiteRecord>& sites) {
    context.Print(context.json ? SitesJson(sites).dump(2) + "\n" : Lines(sites));
}

// The site of the list whose address is `tech`, compared as `same` does; exit 66 when none.
template <typename Same>
store::SiteRecord FindSite(const store::Folder& folder, app::SiteList list, const std::string& tech,
                           const std::string& shown, Same same) {
    for (const store::SiteRecord& site : app::ListSites(folder, list)) {
        if (same(site.tech, tech)) return site;
    }
    throw CliError(ExitCode::Missing,
                   shown + " is not in the " + std::string(app::SiteListWord(list)) + " list");
}

// Exit 73 when the list holds the address already, as remove would match it.
void RefuseListed(const store::Folder& folder, app::SiteList list, const std::string& tech) {
    for (const store::SiteRecord& site : app::ListSites(folder, list)) {
        if (site.tech != tech) continue;
        throw CliError(ExitCode::Exists, ToUtf8(tech) + " is in the " +
                                             std::string(app::SiteListWord(list)) +
                                             " list already (--duplicate adds it again)");
    }
}

bool SameExactly(std::string_view a, std::string_view b) {
    return a == b;
}
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return store::UpperAscii(a) == store::UpperAscii(b);
}

void AddSites(CLI::App& app, Context& context) {
    auto* sites = app.add_subcommand("sites", "The site lists (LIST: web or mail).");
    sites->require_subcommand(1);
    struct Arguments {
        std::string list, url, newUrl, name;
        bool duplicate = false;
    };
    auto args = std::make_shared<Arguments>();

    auto* list = sites->add_subcommand(
        "list",
        "The list's sites in file order: URL and NAME, a tab between them. --json: an "
        "array of {url, name}.");
    list->add_option("LIST", args->list, "web or mail")->required();
    list->callback([&context, args] {
        PrintSites(context, app::ListSites(context.Folder(), SiteListArgument(args->list)));
    });

    auto* add = sites->add_subcommand(
        "add",
        "Adds a site after the last one. An address with a comma or the degree sign, which the "
        "history and the site list would read as another address, or a control character in "
        "either text is refused (exit 65), and so is an address the list holds already (exit "
        "73) unless --duplicate is given.");
    add->add_option("LIST", args->list, "web or mail")->required();
    add->add_option("URL", args->url, "Form address or e-mail address")->required();
    add->add_option("NAME", args->name, "Its name");
    add->add_flag("--duplicate", args->duplicate, "Add it even when the list holds the address");
    add->callback([&context, args] {
        context.RefuseJson("sites add prints nothing");
        const store::Folder folder = context.Folder();
        const app::SiteList which = SiteListArgument(args->list);
        const store::SiteRecord site{SiteText(args->url, "URL"), SiteText(args->name, "NAME")};
        Refuse(app::AddressRefusal(site.tech), "URL");
        Refuse(app::SiteNameRefusal(site.nick), "NAME");
        const store::FolderLock lock(folder);
        if (!args->duplicate) RefuseListed(folder, which, site.tech);
        app::AddSite(folder, which, site);
    });

    auto* edit = sites->add_subcommand(
        "edit",
        "Changes the first site whose address is URL, letter case ignored; without NAME "
        "the site keeps its name. A new address or name is refused as by add.");
    edit->add_option("LIST", args->list, "web or mail")->required();
    edit->add_option("URL", args->url, "The site's address now")->required();
    edit->add_option("NEW-URL", args->newUrl, "Its new address")->required();
    edit->add_option("NAME", args->name, "Its new name");
    edit->callback([&context, args, edit] {
        context.RefuseJson("sites edit prints nothing");
        const store::Folder folder = context.Folder();
        const app::SiteList which = SiteListArgument(args->list);
        const std::string old = SiteText(args->url, "URL");
        store::SiteRecord site{SiteText(args->newUrl, "NEW-URL"), ""};
        const bool named = edit->count("NAME") > 0;
        if (named) site.nick = SiteText(args->name, "NAME");
        const store::FolderLock lock(folder);
        const store::SiteRecord found = FindSite(folder, which, old, args->url, SameIgnoringCase);
        // What an older list already holds may stay, so that the rest can be changed.
        if (site.tech != found.tech) Refuse(app::AddressRefusal(site.tech), "NEW-URL");
        if (!named) site.nick = found.nick;
        if (site.nick != found.nick) Refuse(app::SiteNameRefusal(site.nick), "NAME");
        app::EditSite(folder, which, old, site);
    });

    auto* remove =
        sites->add_subcommand("remove", "Removes every site whose address is exactly URL.");
    remove->add_option("LIST", args->list, "web or mail")->required();
    remove->add_option("URL", args->url, "The address")->required();
    remove->callback([&context, args] {
        context.RefuseJson("sites remove prints nothing");
        const store::Folder folder = context.Folder();
        const app::SiteList which = SiteListArgument(args->list);
        const std::string tech = SiteText(args->url, "URL");
        const store::FolderLock lock(folder);
        FindSite(folder, which, tech, args->url, SameExactly);
        app::RemoveSite(folder, which, tech);
    });
}

void AddPending(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "pending",
        "The sites of LIST not yet recorded for the version, in list order: URL and NAME, a tab "
        "between them; nothing when none is left. --json: an array of {url, name}. A retired "
        "version is refused (exit 65), as the window locks out its submissions.");
    struct Arguments {
        std::string name, version, list;
    };
    auto args = std::make_shared<Arguments>();
    command->add_option("NAME", args->name, "Program name")->required();
    command->add_option("VERSION", args->version, "Version")->required();
    command->add_option("LIST", args->list, "web or mail")->required();
    command->callback([&context, args] {
        const store::Folder folder = context.Folder();
        const app::SiteList which = SiteListArgument(args->list);
        const NamedProgram program = LoadNamedProgram(folder, args->name, args->version);
        RefuseRetired(program);
        PrintSites(context, app::PendingSites(folder, app::ProgramTextOf(program.record), which));
    });
}

void AddRecord(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "record",
        "Records an outcome with SITE (an address of LIST, trailing blanks ignored) in the "
        "version's history, as the window records a site picked from that list: ok or failed, "
        "on --date (YYYY-MM-DD, today by default). A retired version is refused (exit 65) until "
        "it is reactivated.");
    struct Arguments {
        std::string name, version, list, site, outcome, date;
    };
    auto args = std::make_shared<Arguments>();
    command->add_option("NAME", args->name, "Program name")->required();
    command->add_option("VERSION", args->version, "Version")->required();
    command->add_option("LIST", args->list, "web or mail")->required();
    command->add_option("SITE", args->site, "The site's address")->required();
    command->add_option("OUTCOME", args->outcome, "ok or failed")
        ->required()
        ->check(CLI::IsMember({"ok", "failed"}));
    const CLI::Option* dateOption =
        command->add_option("--date", args->date, "The day of the outcome, YYYY-MM-DD");
    command->callback([&context, args, dateOption] {
        context.RefuseJson("record prints nothing");
        const store::Folder folder = context.Folder();
        const app::SiteList which = SiteListArgument(args->list);
        const std::string tech = SiteText(args->site, "SITE");
        // Given empty, the date is refused like any other that is not one, never taken as today.
        const store::Date date = dateOption->count() == 0 ? Today() : DateArgument(args->date);
        const app::Outcome outcome =
            args->outcome == "ok" ? app::Outcome::Success : app::Outcome::Failure;
        const store::FolderLock lock(folder);
        const NamedProgram program = LoadNamedProgram(folder, args->name, args->version);
        RefuseRetired(program);
        const std::string text = app::ProgramTextOf(program.record);
        try {
            app::HistoryFileOf(text);
        } catch (const store::FileError& error) {
            throw CliError(ExitCode::Refused, ToUtf8(error.file()) + ": " + error.reason());
        }
        const store::SiteRecord site = FindSite(folder, which, tech, args->site, SameExactly);
        app::RecordOutcome(folder, text, which, app::PickedAddress(store::JoinSite(site)), outcome,
                           date);
    });
}

void AddPast(CLI::App& app, Context& context) {
    auto* command = app.add_subcommand(
        "past",
        "The history files of the program's versions that record a success with SITE, one line "
        "per success, as the window's check after a pick finds them. --json: an array of "
        "{version, history, successes}, one for each version with a success.");
    struct Arguments {
        std::string name, version, site;
    };
    auto args = std::make_shared<Arguments>();
    command->add_option("NAME", args->name, "Program name")->required();
    command->add_option("VERSION", args->version, "Version")->required();
    command->add_option("SITE", args->site, "The site's address")->required();
    command->callback([&context, args] {
        const store::Folder folder = context.Folder();
        const std::string site = FromUtf8(args->site, "SITE");
        const NamedProgram program = LoadNamedProgram(folder, args->name, args->version);
        const std::string name = store::ShownText(program.record, store::RecordText::name);
        if (context.json) {
            Json list = Json::array();
            for (const app::PastSuccess& past : app::PastSuccessesByVersion(folder, name, site)) {
                list.push_back({{"version", ToUtf8(past.version)},
                                {"history", ToUtf8(past.history)},
                                {"successes", past.successes}});
            }
            return context.Print(list.dump(2) + "\n");
        }
        std::string text;
        for (const std::string& history : app::PastSuccesses(folder, name, site)) {
            text += LineForOutput(history) + "\n";
        }
        context.Print(text);
    });
}

}  // namespace

void AddSiteCommands(CLI::App& app, Context& context) {
    AddSites(app, context);
    AddPending(app, context);
    AddRecord(app, context);
    AddPast(app, context);
}

}  // namespace pregonix::cli
