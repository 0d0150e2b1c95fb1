// The handlers of sites list, add, edit and remove, pending, record, past.
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/Commands.h"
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
    // The order matters: the text is converted to Windows-1252 first and trimmed next, so the size
    // tested below counts one byte per character and leaves out surrounding blanks. An accented
    // letter that takes two bytes in UTF-8 counts as one. A text of exactly kSiteFieldWidth still
    // fits.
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
    // An empty optional means there is no objection, and the call then does nothing.
    if (refusal) throw CliError(ExitCode::Refused, std::string(what) + ": " + ToUtf8(*refusal));
}

// One line per site, address and name parted by a tab; LineForOutput keeps each of them within its
// line. An empty list gives an empty text, where the JSON form gives an empty array.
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
    // The first match in list order wins when an address is listed more than once. The record is
    // returned by value, as the list lives only as long as this loop.
    for (const store::SiteRecord& site : app::ListSites(folder, list)) {
        if (same(site.tech, tech)) return site;
    }
    // The message quotes the address as it was typed, not the trimmed and converted form that was
    // compared.
    throw CliError(ExitCode::Missing,
                   shown + " is not in the " + std::string(app::SiteListWord(list)) + " list");
}

// Exit 73 when the list holds the address already, as remove would match it.
void RefuseListed(const store::Folder& folder, app::SiteList list, const std::string& tech) {
    for (const store::SiteRecord& site : app::ListSites(folder, list)) {
        // Compared exactly, so an address that differs only in case does not count as listed and
        // is added without --duplicate.
        if (site.tech != tech) continue;
        throw CliError(ExitCode::Exists, ToUtf8(tech) + " is in the " +
                                             std::string(app::SiteListWord(list)) +
                                             " list already (--duplicate adds it again)");
    }
}

// Used by remove and record, where an address differing only in case must not be taken for the one
// named.
bool SameExactly(std::string_view a, std::string_view b) {
    return a == b;
}
// Used by edit. Only ASCII letters are folded: "ABC" equals "abc", but accented letters must match
// as they are.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return store::UpperAscii(a) == store::UpperAscii(b);
}

}  // namespace

void RunSitesList(Call& call) {
    PrintSites(call.context, app::ListSites(call.Folder(), call.List()));
}

void RunSitesAdd(Call& call) {
    const store::Folder folder = call.Folder();
    const app::SiteList which = call.List();
    // Both texts are converted and checked before the lock is taken, so refused input never holds
    // up another user of the folder.
    const store::SiteRecord site{SiteText(call.Text("URL"), "URL"),
                                 SiteText(call.Text("NAME"), "NAME")};
    Refuse(app::AddressRefusal(site.tech), "URL");
    Refuse(app::SiteNameRefusal(site.nick), "NAME");
    const store::FolderLock lock(folder);
    // Looked up under the lock, so no other lock holder can add the same address between this test
    // and AddSite.
    if (!call.Flag("--duplicate")) RefuseListed(folder, which, site.tech);
    app::AddSite(folder, which, site);
}

// Replaces the address of a listed site and, if NAME is given, its name. The new texts are
// compared with the record found under the lock, and only a part that really changes has to pass
// the refusal rules.
void RunSitesEdit(Call& call) {
    const store::Folder folder = call.Folder();
    const app::SiteList which = call.List();
    const std::string old = SiteText(call.Text("URL"), "URL");
    store::SiteRecord site{SiteText(call.Text("NEW-URL"), "NEW-URL"), ""};
    // Given tells a NAME left out, which keeps the old name, from one given as an empty text,
    // which is taken as the new name.
    const bool named = call.Given("NAME");
    if (named) site.nick = SiteText(call.Text("NAME"), "NAME");
    const store::FolderLock lock(folder);
    const store::SiteRecord found =
        FindSite(folder, which, old, call.Text("URL"), SameIgnoringCase);
    // What an older list already holds may stay, so that the rest can be changed.
    if (site.tech != found.tech) Refuse(app::AddressRefusal(site.tech), "NEW-URL");
    // Filled in before the comparison below, so a name that was left out equals the stored one and
    // is never refused.
    if (!named) site.nick = found.nick;
    if (site.nick != found.nick) Refuse(app::SiteNameRefusal(site.nick), "NAME");
    app::EditSite(folder, which, old, site);
}

void RunSitesRemove(Call& call) {
    const store::Folder folder = call.Folder();
    const app::SiteList which = call.List();
    const std::string tech = SiteText(call.Text("URL"), "URL");
    const store::FolderLock lock(folder);
    // Called only for its exception: the record it returns is dropped, and an address not in the
    // list ends the command with exit 66 before RemoveSite runs.
    FindSite(folder, which, tech, call.Text("URL"), SameExactly);
    app::RemoveSite(folder, which, tech);
}

// Only reads, so it takes no lock. A retired version is refused before its pending sites are
// worked out.
void RunPending(Call& call) {
    const store::Folder folder = call.Folder();
    const app::SiteList which = call.List();
    const NamedProgram program = call.Program();
    RefuseRetired(program);
    PrintSites(call.context, app::PendingSites(folder, app::ProgramTextOf(program.record), which));
}

// Records one outcome for one site. List, address, date and outcome are settled first; then, under
// the lock, the version must exist and not be retired, its history file must have a usable name,
// and the site must be in the list. Only after all of that is anything written.
void RunRecord(Call& call) {
    const store::Folder folder = call.Folder();
    const app::SiteList which = call.List();
    const std::string tech = SiteText(call.Text("SITE"), "SITE");
    // Given empty, the date is refused like any other that is not one, never taken as today.
    const store::Date date = call.Given("--date") ? DateArgument(call.Text("--date")) : Today();
    // Only the exact word "ok" makes a success; any other word that gets this far is a failure.
    const app::Outcome outcome =
        call.Text("OUTCOME") == "ok" ? app::Outcome::Success : app::Outcome::Failure;
    const store::FolderLock lock(folder);
    const NamedProgram program = call.Program();
    RefuseRetired(program);
    const std::string text = app::ProgramTextOf(program.record);
    try {
        // The result is not used. The call is made for the FileError it may throw, which becomes a
        // Refused exit here, before the site is looked up or an outcome written.
        app::HistoryFileOf(text);
    } catch (const store::FileError& error) {
        throw CliError(ExitCode::Refused, ToUtf8(error.file()) + ": " + error.reason());
    }
    // The address recorded is made from the list's own record, not from the typed text.
    const store::SiteRecord site = FindSite(folder, which, tech, call.Text("SITE"), SameExactly);
    app::RecordOutcome(folder, text, which, app::PickedAddress(store::JoinSite(site)), outcome,
                       date);
}

void RunPast(Call& call) {
    const Context& context = call.context;
    const store::Folder folder = call.Folder();
    // Unlike the other commands here, SITE is only converted: it is not trimmed, held to the list
    // width or looked up in a list, so a site no longer listed can still be asked about.
    const std::string site = FromUtf8(call.Text("SITE"), "SITE");
    const NamedProgram program = call.Program();
    // Only the name goes into the search, not the version, so successes of the program's other
    // versions can be found as well.
    const std::string name = store::ShownText(program.record, store::RecordText::name);
    if (context.json) {
        Json list = Json::array();
        // The JSON form asks for the successes grouped by version, with the history each belongs
        // to; the plain form below prints just the history texts, one to a line.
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
}

}  // namespace pregonix::cli
