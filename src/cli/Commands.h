#pragma once

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Context.h"

namespace CLI {
class Option;
}

// The commands of pregonix-cli as one table: the parser, --help, the completion and the manual
// page's list of commands all come from these rows.
namespace pregonix::cli {

enum class ParamKind {
    Required,     // a positional argument that must be given
    Optional,     // a positional argument that may be left out
    Words,        // positional arguments, any number (KEY=VALUE...)
    Option,       // an option with a value: --field KEY
    Flag,         // an option without one: --raw
    OptionWords,  // an option with any number of values: --file PATH...
};

// One argument or option of a command. `name` is as CLI11 takes it ("NAME", "-o,--output"); a
// handler asks for it by its last spelling ("NAME", "--output").
struct Param {
    std::string_view name;
    ParamKind kind = ParamKind::Required;
    std::string_view help;
    std::span<const std::string_view> choices = {};  // the only words it takes, when not empty
    std::string_view fallback = {};                  // its value when not given
};

// What a command takes before its own arguments, declared once for all the commands that take
// it and resolved by Call.
enum class Takes {
    Nothing,
    Program,  // NAME VERSION: a program version of the folder
};

// The key list a command's help ends with.
enum class KeyTable { None, Program, Company, Release };

class Call;
using Handler = void (*)(Call&);

struct CommandRow {
    std::string_view group;  // the first word of a command of two ("sites", "pad"), or empty
    std::string_view name;
    Takes takes = Takes::Nothing;
    std::span<const Param> params = {};
    // The help, in parts (a shared sentence may sit between two), wrapped when shown.
    std::array<std::string_view, 3> help = {};
    KeyTable keys = KeyTable::None;
    // With --json: the document it prints, or, when `refusesJson`, what it prints instead.
    std::string_view json = {};
    bool refusesJson = false;
    Handler handler = nullptr;
};

// A group of commands of two words, with its own help.
struct GroupRow {
    std::string_view name;
    std::string_view help;
};

std::span<const CommandRow> CommandRows();
std::span<const GroupRow> GroupRows();

// A row's command as a user types it: "show", "sites add".
std::string CommandName(const CommandRow& row);
// The row's help text: its parts and, unless it refuses it, what --json prints.
std::string HelpOf(const CommandRow& row);

// The words the announce command takes, one for each layout of announcement.
std::span<const std::string_view> LayoutWords();

// One command being run: its arguments as given, and what the row says it takes, resolved on
// first use (so that each command keeps the order of its own checks).
class Call {
  public:
    Call(Context& context, const CommandRow& row) : context(context), row_(row) {}

    Context& context;

    // A positional argument's or an option's value ("" when not given and without fallback).
    const std::string& Text(std::string_view name) const;
    bool Flag(std::string_view name) const;
    const std::vector<std::string>& Words(std::string_view name) const;
    // Whether it was given at all (an empty value counts).
    bool Given(std::string_view name) const;

    // The data folder; exit 66 when it is missing.
    store::Folder Folder();
    // The file NAME and `version` (VERSION by default) name; exit 65 when they cannot.
    std::string ProgramFile(std::string_view version = "VERSION") const;
    // The version NAME and `version` name, loaded (exit 66 without one, 65 in the old format).
    NamedProgram Program(std::string_view version = "VERSION");
    // LIST as a site list; exit 64 when it is neither web nor mail.
    app::SiteList List() const;

  private:
    friend void BindCall(CLI::App& command, Call& call);
    const CommandRow& row_;
    std::map<std::string, std::string, std::less<>> texts_;
    std::map<std::string, bool, std::less<>> flags_;
    std::map<std::string, std::vector<std::string>, std::less<>> words_;
    std::map<std::string, const CLI::Option*, std::less<>> options_;
    std::optional<store::Folder> folder_;
};

// The row's arguments and options added to `command`, their values kept in `call`.
void BindCall(CLI::App& command, Call& call);

// The handlers, one for each row.
void RunPrograms(Call& call);
void RunShow(Call& call);
void RunSet(Call& call);
void RunRetire(Call& call);
void RunReactivate(Call& call);
void RunNewVersion(Call& call);
void RunSizes(Call& call);
void RunConvert(Call& call);
void RunSitesList(Call& call);
void RunSitesAdd(Call& call);
void RunSitesEdit(Call& call);
void RunSitesRemove(Call& call);
void RunPending(Call& call);
void RunRecord(Call& call);
void RunPast(Call& call);
void RunOverview(Call& call);
void RunHistory(Call& call);
void RunAnnounce(Call& call);
void RunNotes(Call& call);
void RunCompany(Call& call);
void RunPadImport(Call& call);
void RunPadExport(Call& call);
void RunPadCheck(Call& call);
void RunRelease(Call& call);
void RunInstallerAdd(Call& call);
void RunInstallerList(Call& call);
void RunInstallerRemove(Call& call);
void RunChannelExport(Call& call);
void RunChannelCheck(Call& call);
void RunChannelImport(Call& call);

}  // namespace pregonix::cli
