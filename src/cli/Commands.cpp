/*
 * Describes the command line as data and turns one row of it into CLI11 options, then into answers
 * for a handler. A row of kCommands points to its parameters, its help and its handler; BindCall
 * registers each parameter with CLI11 and gives it a slot in the Call, keyed by name. CLI11 fills
 * the slots while it parses, and the handler reads them through Text, Flag, Words and Given. So
 * BindCall comes first, then the parse, then the reads, and a handler may ask just for names its
 * own row declares.
 */
#include "cli/Commands.h"

#include <CLI/CLI.hpp>

#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "compose/AnnouncementLayouts.h"
#include "formats/channel/ReleaseFacts.h"
#include "ops/ReleaseSizes.h"

namespace pregonix::cli {

namespace {

// The announcement layouts' words, from their table.
constexpr auto kLayoutWords = [] {
    // Built at compile time from the layouts' own table, so a layout added there is accepted by
    // announce without a change here. The help text of kAnnounce spells the words out by hand and
    // does need the change.
    std::array<std::string_view, compose::kAnnouncementLayoutCount> words{};
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = compose::kAnnouncementLayouts[i].word;
    return words;
}();
// Words are compared exactly as written, letter case included: "ok" passes and "OK" is a usage
// error.
constexpr std::array<std::string_view, 2> kOutcomes = {"ok", "failed"};
// Compared as text, not as numbers, so "4.0" passes and "4" does not.
constexpr std::array<std::string_view, 2> kPadVersions = {"3.11", "4.0"};

using enum ParamKind;

// In these tables a name with leading dashes becomes an option and a bare name a positional
// argument. CLI11 fills positionals in the order they are added, so the order of the bare names in
// an array is the order the user types them in.
constexpr Param kPrograms[] = {{"--all", Flag, "Retired versions too"}};
// The two are registered independently of each other: that --raw belongs with --field is told in
// the help, and the parser accepts either alone.
constexpr Param kShow[] = {{"--field", Option, "Only this field's text"},
                           {"--raw", Flag, "With --field: the stored bytes, unconverted"}};
// Words takes any number of arguments, none included, so a plain "set Widget 1.3" parses and gives
// the handler an empty list.
constexpr Param kSet[] = {{"KEY=VALUE", Words, "Fields to change"},
                          {"--create", Flag, "Make a new version"}};
// Lists NAME itself instead of using Takes::Program, because the command has two versions and
// neither is called VERSION. Call::Program and Call::ProgramFile take the parameter's name for
// this case, "FROM" or "TO".
constexpr Param kNewVersion[] = {{"NAME", Required, "Program name"},
                                 {"FROM", Required, "The existing version"},
                                 {"TO", Required, "The new version"}};
constexpr Param kSizes[] = {{"FILE", Required, "The release file"}};
// LIST has no choices here, so the parser lets every word through and SiteListArgument, called by
// Call::List, interprets it. The overview's LIST differs: it also knows "both" and is checked by
// the parser.
constexpr Param kSitesList[] = {{"LIST", Required, "web or mail"}};
// A NAME left out reads as an empty text, the same as one given as "". A handler that must tell
// them apart asks Given("NAME").
constexpr Param kSitesAdd[] = {
    {"LIST", Required, "web or mail"},
    {"URL", Required, "Form address or e-mail address"},
    {"NAME", Optional, "Its name"},
    {"--duplicate", Flag, "Add it even when the list holds the address"}};
constexpr Param kSitesEdit[] = {{"LIST", Required, "web or mail"},
                                {"URL", Required, "The site's address now"},
                                {"NEW-URL", Required, "Its new address"},
                                {"NAME", Optional, "Its new name"}};
constexpr Param kSitesRemove[] = {{"LIST", Required, "web or mail"},
                                  {"URL", Required, "The address"}};
constexpr Param kPending[] = {{"LIST", Required, "web or mail"}};
// OUTCOME is limited to kOutcomes while parsing, but the form of --date is not checked there.
// Without --date its text is empty, so the default day has to come from the handler.
constexpr Param kRecord[] = {{"LIST", Required, "web or mail"},
                             {"SITE", Required, "The site's address"},
                             {"OUTCOME", Required, "ok or failed", kOutcomes},
                             {"--date", Option, "The day of the outcome, YYYY-MM-DD"}};
constexpr Param kPast[] = {{"SITE", Required, "The site's address"}};
constexpr std::array<std::string_view, 3> kOverviewLists = {"web", "mail", "both"};
// LIST reads as "both" when it is left out, while Given("LIST") stays false. The parser checks
// words the user typed, not the fallback, so the fallback has to be kept among kOverviewLists by
// hand.
constexpr Param kOverview[] = {
    {"NAME", Required, "Program name"},
    {"LIST", Optional, "web, mail or both", kOverviewLists, "both"},
    {"--stale", Flag, "Only sites where an older version succeeded and the newest has not"},
    {"--never", Flag, "Only sites where no version succeeded"},
    {"--retry", Flag, "Only sites where the newest active version failed"}};
constexpr Param kRaw[] = {{"--raw", Flag, "The stored bytes, unconverted"}};
constexpr Param kAnnounce[] = {{"LAYOUT", Required, "own, new-releases or archive", kLayoutWords},
                               {"--raw", Flag, "The stored bytes, unconverted"}};
// A lone "-" does not look like an option to CLI11, so "--set -" arrives as the text "-".
constexpr Param kNotes[] = {{"--set", Option, "FILE or -: the new notes"},
                            {"--raw", Flag, "The stored bytes, unconverted"}};
constexpr Param kCompany[] = {{"KEY=VALUE", Words, "Fields to change"}};
// Positionals fill from the left: "pad import w.xml Widget" sets NAME and leaves VERSION empty,
// and a VERSION cannot be given without a NAME before it.
constexpr Param kPadImport[] = {
    {"FILE", Required, "The PAD file"},
    {"NAME", Optional, "Program name (default: the file's)"},
    {"VERSION", Optional, "Version (default: the file's)"},
    {"--dry-run", Flag, "Show what would change; write nothing"},
    {"--company", Flag, "Save the company facts too"},
    {"--replace-unstorable", Flag, "Take characters Windows-1252 lacks as \"?\""}};
// Two spellings of one option, separated by a comma. Handlers ask for "--output", the last one,
// whichever the user typed.
constexpr Param kPadExport[] = {{"-o,--output", Option, "The file to write"}};
// NAME and VERSION are optional here because --file can stand in for them, so the row does not use
// Takes::Program, which would make both required.
constexpr Param kPadCheck[] = {{"NAME", Optional, "Program name"},
                               {"VERSION", Optional, "Version"},
                               {"--file", Option, "A PAD file to check as it stands"},
                               {"--pad-version", Option, "3.11 or 4.0", kPadVersions, "3.11"}};

constexpr Param kRelease[] = {{"KEY=VALUE", Words, "Facts to change"}};
// The choices come from the channel tables, so the parser accepts the same words as those. An
// option left out is not checked against them and reads as an empty text. That --file and --sha256
// exclude each other is not expressed here: both can pass the parse.
constexpr Param kInstallerAdd[] = {
    {"URL", Required, "The installer's address (http or https)"},
    {"--arch", Option, "x64, x86, arm64 or neutral", channel::kArchitectures},
    {"--type", Option, "exe, msi, msix, inno, nullsoft, wix, burn, zip or portable",
     channel::kInstallerTypes},
    {"--file", Option, "The installer file, whose SHA-256 is computed"},
    {"--sha256", Option, "Its SHA-256 (64 hexadecimal digits), when the file is not at hand"},
    {"--silent", Option, "The switches that install it silently"},
    {"--scope", Option, "user or machine", channel::kScopes}};
constexpr Param kInstallerUrl[] = {{"URL", Required, "The installer's address"}};
// The channels as the command line names them, in the order they are listed.
constexpr std::array<std::string_view, 5> kChannelWords = {"winget", "chocolatey", "scoop",
                                                           "appstream", "web"};
constexpr Param kChannelExport[] = {
    {"CHANNEL", Required, "winget, chocolatey, scoop, appstream or web", kChannelWords},
    {"-o,--output", Option, "The folder to write the channel's files into"},
    {"--force", Flag, "Replace files that exist"}};
// CHANNEL takes all words after the first two: "channel check Widget 1.3 winget scoop" gives
// {winget, scoop}. It must stay the last positional, and unlike in kChannelExport its words are
// not checked by the parser. --file also takes several values and goes on until the next option,
// so a name typed after it would count as a file.
constexpr Param kChannelCheck[] = {
    {"NAME", Optional, "Program name"},
    {"VERSION", Optional, "Version"},
    {"CHANNEL", Words, "The channels to check (all when none is named)"},
    {"--strict", Flag, "Count warnings as errors"},
    {"--file", OptionWords, "Channel files (or a winget manifest folder) to check as they stand"}};
// PATH takes every positional word, which is why name and version are options here. This --version
// belongs to the command and is looked up before the root's flag of the same name, so "--version
// 1.3" after "channel import" sets a value.
constexpr Param kChannelImport[] = {
    {"PATH", Words, "Channel files, or a winget manifest folder"},
    {"--name", Option, "Program name (default: the files')"},
    {"--version", Option, "Version (default: the files')"},
    {"--dry-run", Flag, "Show what would change; write nothing"},
    {"--company", Flag, "Save the company facts too"},
    {"--replace-unstorable", Flag, "Take characters Windows-1252 lacks as \"?\""}};

// Supplies the groups' descriptions, matched by name with a row's group. The order here has no
// effect on the help: a group is created when the first command that belongs to it is reached.
constexpr GroupRow kGroups[] = {
    {"sites", "The site lists (LIST: web or mail)."},
    {"pad", "PAD files: import, export, check."},
    {"installer", "The installers of a version's release, kept with its release facts."},
    {"channel",
     "Release channels (winget, chocolatey, scoop, appstream, web): export, check, import."},
};

// The commands in the order of the tool's help.
constexpr CommandRow kCommands[] = {
    {.group = {},
     .name = "programs",
     .params = kPrograms,
     .help = {"The program versions in the folder, in the window's file list order: NAME, "
              "VERSION, STATUS (active, retired, old-format) and FILE, a tab between them. A "
              "file that cannot be read is left out and named on standard error; the others "
              "are listed and the exit code is 0."},
     .json = "an array of {name, version, status, file}.",
     .handler = RunPrograms},
    {.group = {},
     .name = "show",
     .takes = Takes::Program,
     .params = kShow,
     .help = {"Every field of the version as KEY: value lines (multi-line values continue on "
              "the following lines), then its status. --field KEY: that field's text alone. "
              "Line ends are line feeds. A control character kept in a field (from an older "
              "file) is shown as its symbol (\u241B for ESC), never as it is; --raw gives the "
              "stored bytes."},
     .keys = KeyTable::Program,
     .json = "one object with the program KEYs and \"status\"; with --field, {\"text\": ...}.",
     .handler = RunShow},
    {.group = {},
     .name = "set",
     .takes = Takes::Program,
     .params = kSet,
     .help = {"Changes fields of the version and saves it, as the window's Save does. A value "
              "over the field's limit, or with a character Windows-1252 cannot hold, is "
              "refused, never cut. name and version cannot be set: use new-version. --create "
              "makes a new version whose other fields start empty; it is refused (exit 65) "
              "when another version already keeps its history in the same file (\"Big Tool\" 2 "
              "and \"Big\" \"Tool 2\" would both use Big Tool 2.hst)."},
     .keys = KeyTable::Program,
     .json = "set prints nothing",
     .refusesJson = true,
     .handler = RunSet},
    {.group = {},
     .name = "retire",
     .takes = Takes::Program,
     .help = {"Retires the version, as the window's Retire does: no further submissions."},
     .json = "retire prints nothing",
     .refusesJson = true,
     .handler = RunRetire},
    {.group = {},
     .name = "reactivate",
     .takes = Takes::Program,
     .help = {"Makes a retired version active again, as the window's Reactivate does."},
     .json = "reactivate prints nothing",
     .refusesJson = true,
     .handler = RunReactivate},
    {.group = {},
     .name = "new-version",
     .params = kNewVersion,
     .help = {"A new version's record from an existing one: everything copied, but the version "
              "is TO, replaces takes FROM's file, and file, release, bytes, kb and mb are "
              "empty. Its release facts are copied too, but the installers, release-notes and "
              "release-notes-url. Refused (exit 65) when another version already keeps its "
              "history where TO's would be."},
     .json = "new-version prints nothing",
     .refusesJson = true,
     .handler = RunNewVersion},
    {.group = {},
     .name = "sizes",
     .takes = Takes::Program,
     .params = kSizes,
     .help = {"Sets bytes, kb, mb and file (its name) from the real release file FILE, and "
              "saves: ",
              app::kSizesRule,
              " (said on standard error; the exit code is still 0). Prints the file's SHA-256 "
              "(64 lower-case hexadecimal digits)."},
     .json = "sizes prints the SHA-256 as one line of text",
     .refusesJson = true,
     .handler = RunSizes},
    {.group = {},
     .name = "convert",
     .takes = Takes::Program,
     .help = {"Rewrites a version kept in the old format in the current one, as the window "
              "does when it asks on loading; a current file is left as it is."},
     .json = "convert prints nothing",
     .refusesJson = true,
     .handler = RunConvert},
    {.group = "sites",
     .name = "list",
     .params = kSitesList,
     .help = {"The list's sites in file order: URL and NAME, a tab between them."},
     .json = "an array of {url, name}.",
     .handler = RunSitesList},
    {.group = "sites",
     .name = "add",
     .params = kSitesAdd,
     .help = {"Adds a site after the last one. An address with a comma or the degree sign, "
              "which the history and the site list would read as another address, or a "
              "control character in either text is refused (exit 65), and so is an address "
              "the list holds already (exit 73) unless --duplicate is given."},
     .json = "sites add prints nothing",
     .refusesJson = true,
     .handler = RunSitesAdd},
    {.group = "sites",
     .name = "edit",
     .params = kSitesEdit,
     .help = {"Changes the first site whose address is URL, letter case ignored; without NAME "
              "the site keeps its name. A new address or name is refused as by add."},
     .json = "sites edit prints nothing",
     .refusesJson = true,
     .handler = RunSitesEdit},
    {.group = "sites",
     .name = "remove",
     .params = kSitesRemove,
     .help = {"Removes every site whose address is exactly URL."},
     .json = "sites remove prints nothing",
     .refusesJson = true,
     .handler = RunSitesRemove},
    {.group = {},
     .name = "pending",
     .takes = Takes::Program,
     .params = kPending,
     .help = {"The sites of LIST not yet recorded for the version, in list order: URL and "
              "NAME, a tab between them; nothing when none is left. A retired version is "
              "refused (exit 65), as the window locks out its submissions."},
     .json = "an array of {url, name}.",
     .handler = RunPending},
    {.group = {},
     .name = "record",
     .takes = Takes::Program,
     .params = kRecord,
     .help = {"Records an outcome with SITE (an address of LIST, trailing blanks ignored) in "
              "the version's history, as the window records a site picked from that list: ok "
              "or failed, on --date (YYYY-MM-DD, today by default). A retired version is "
              "refused (exit 65) until it is reactivated."},
     .json = "record prints nothing",
     .refusesJson = true,
     .handler = RunRecord},
    {.group = {},
     .name = "past",
     .takes = Takes::Program,
     .params = kPast,
     .help = {"The history files of the program's versions that record a success with SITE, "
              "one line per success, as the window's check after a pick finds them."},
     .json = "an array of {version, history, successes}, one for each version with a success.",
     .handler = RunPast},
    {.group = {},
     .name = "overview",
     .params = kOverview,
     .help =
         {"Where every version of the program stands at every site of LIST (both by "
          "default): a row per site, the list's first, then those only a history names "
          "(not in list); a column per version, oldest first, with the version's last "
          "outcome there: \u2713 and MM-DD for a success, \u2717 for a failure, \u00b7 for none "
          "(+ x . where the output is not UTF-8). Flags: S stale (an older version "
          "succeeded, the newest active one has not), N never (no version succeeded), R "
          "retry (the newest active version failed), L not in list; * after a version: "
          "retired. The oldest versions fold into one column where the terminal is too "
          "narrow (COLUMNS, else its width, else 80). The filters keep the rows with any "
          "of their flags. No version of NAME is exit 66."},
     .json = "{program, list, versions: [{version, retired, done, failed, not_yet}], rows: "
             "[{site, name, list, in_list, cells: [{outcome, date}], newest_success, stale, "
             "never, retry}]}: one cell per version in the versions' order, outcome ok, "
             "failed or null, date YYYY-MM-DD or null, newest_success a version or null; the "
             "counts are against the list's sites.",
     .handler = RunOverview},
    {.group = {},
     .name = "history",
     .takes = Takes::Program,
     .params = kRaw,
     .help = {"The version's distribution record, as the window's Display Record shows it, as "
              "of today (YYYY-MM-DD). --raw: the Windows-1252 bytes."},
     .json = "{ok_web, ok_mail, failed_web, failed_mail}, each an array of its entries as "
             "{date, site, list, outcome, stored}: date as YYYY-MM-DD (a stored year 00-79 is "
             "20YY, 80-99 19YY; null when the entry holds no date), list web or mail, outcome "
             "ok or failed, stored the date as the history file holds it (mm/dd/yy).",
     .handler = RunHistory},
    {.group = {},
     .name = "announce",
     .takes = Takes::Program,
     .params = kAnnounce,
     .help = {"The announcement the window's Email Editor composes, from the saved version and "
              "the company record: own (Pregonix format), new-releases or archive. --raw: the "
              "Windows-1252 bytes."},
     .json = "{\"text\": ...}, with line feeds.",
     .handler = RunAnnounce},
    {.group = {},
     .name = "notes",
     .params = kNotes,
     .help = {"Prints notes.txt, or with --set replaces it with the text of FILE (- for "
              "standard input; one line end at its end is the window's own). --raw: the "
              "Windows-1252 bytes."},
     .json = "{\"text\": ...}, with line feeds.",
     .handler = RunNotes},
    {.group = {},
     .name = "company",
     .params = kCompany,
     .help = {"Shows the company record as KEY: value lines, or changes the KEYs given and "
              "saves."},
     .keys = KeyTable::Company,
     .json = "one object with the company KEYs.",
     .handler = RunCompany},
    {.group = "pad",
     .name = "import",
     .params = kPadImport,
     .help = {"Reads a PAD file into the version it names (or NAME VERSION), creating it when "
              "missing, and keeps the file beside it as NAME_VERSION.pad.xml. Prints the fields "
              "that change and what does not fit: a longer text is cut for the record, while "
              "the kept file keeps it whole. A name or version longer than its field, or a "
              "control character in any element, is refused (exit 65). --dry-run writes "
              "nothing. A character Windows-1252 cannot hold is refused (exit 65) unless "
              "--replace-unstorable makes it \"?\". --company also saves the file's company "
              "facts in company.dat. The report is printed before anything is written, and the "
              "files change together or not at all."},
     .json = "pad import prints a report of text lines",
     .refusesJson = true,
     .handler = RunPadImport},
    {.group = "pad",
     .name = "export",
     .takes = Takes::Program,
     .params = kPadExport,
     .help = {"Writes the version's PAD 3.11 file from its saved fields and the company "
              "record, into a copy of its kept document when it has one: only the fields "
              "changed since the import are written into it, the rest stays as the document "
              "has it. A field that still holds its initial text counts as empty. Standard "
              "output unless -o. What the check finds is told on standard error."},
     .json = "pad export prints the PAD document; pad check --json gives its findings",
     .refusesJson = true,
     .handler = RunPadExport},
    {.group = "pad",
     .name = "check",
     .params = kPadCheck,
     .help = {"Checks what export would write for the version (or the PAD file --file) "
              "against the rules of PAD 3.11 (--pad-version 4.0 for 4.0): SEVERITY, FIELD (its "
              "key, or the element), PROBLEM and VALUE, a tab between them, one finding a "
              "line. Exit 1 when there is an error."},
     .json = "an array of {severity, field, path, rule, problem, value}.",
     .handler = RunPadCheck},
    {.group = {},
     .name = "release",
     .takes = Takes::Program,
     .params = kRelease,
     .help = {"Shows the version's release facts, the facts the release channels need that the "
              "program record has no field for, as KEY: value lines (locale shows en-US when "
              "none is set), or sets the KEYs given (UTF-8; an empty value clears one). They "
              "are kept in NAME_VERSION.release.json beside the record. A value is checked as "
              "it is set: app-id reverse-domain (io.github.example.Widget), package-id "
              "Publisher.Package, license an SPDX expression (MIT, GPL-3.0-or-later OR MIT), "
              "each -url an http or https address, locale a language tag (en-US); a value "
              "refused or a KEY unknown is exit 65, and nothing is written."},
     .keys = KeyTable::Release,
     .json = "one object with the KEYs; setting prints nothing.",
     .handler = RunRelease},
    {.group = "installer",
     .name = "add",
     .takes = Takes::Program,
     .params = kInstallerAdd,
     .help = {"Adds an installer of the version at URL, with its architecture, type, silent "
              "switches and scope. --file computes its SHA-256 from the real file (of any "
              "size) and, when the version's bytes, kb and mb are empty, sets them and file "
              "as sizes does, in the same change; --sha256 gives the digest instead (not both: "
              "exit 65). A URL that is not http(s), or that another installer of the version "
              "has, is refused (exit 65)."},
     .json = "installer add prints nothing",
     .refusesJson = true,
     .handler = RunInstallerAdd},
    {.group = "installer",
     .name = "list",
     .takes = Takes::Program,
     .help = {"The version's installers in the order they were added: URL, ARCH, TYPE, "
              "SHA256, SCOPE and SILENT, a tab between them (an empty column for what is not "
              "set)."},
     .json = "an array of {url, arch, type, sha256, scope, silent}.",
     .handler = RunInstallerList},
    {.group = "installer",
     .name = "remove",
     .takes = Takes::Program,
     .params = kInstallerUrl,
     .help = {"Removes the version's installer whose address is exactly URL; exit 66 when it "
              "has none there."},
     .json = "installer remove prints nothing",
     .refusesJson = true,
     .handler = RunInstallerRemove},
    {.group = "channel",
     .name = "export",
     .takes = Takes::Program,
     .params = kChannelExport,
     .help = {"Writes the channel's files for the version into DIR (made when missing), in the "
              "channel's own layout, from the saved fields, the company record and the release "
              "facts. What the check finds is printed first; with an error nothing is written "
              "and the exit code is 1. A file that exists is replaced only with --force, else "
              "nothing is written (exit 73). The files are written together or not at all."},
     .json = "channel export prints its findings as lines; channel check --json gives them",
     .refusesJson = true,
     .handler = RunChannelExport},
    {.group = "channel",
     .name = "check",
     .params = kChannelCheck,
     .help = {"Checks what export would write for the version, for every CHANNEL named (all "
              "when none is), or the existing channel files --file PATH... (the channel is "
              "recognised from each file). One finding a line: the channel when the rule is "
              "not its own, then LEVEL (error or warning), RULE, FILE and what to fill or "
              "mend. Exit 1 when there is an error, or with --strict a warning."},
     .json = "an array of {channel, level, rule, file, text}.",
     .handler = RunChannelCheck},
    {.group = "channel",
     .name = "import",
     .params = kChannelImport,
     .help = {"Reads channel files (a winget manifest folder or its files, a nuspec, a Scoop "
              "manifest, a metainfo file; each at most 4 MiB) into the version they name (or "
              "--name and --version), creating it when missing, and their release facts into "
              "its facts file. Prints the fields and facts that change and what does not fit, "
              "as pad import does: a longer text is cut, a name or version longer than its "
              "field or a control character is refused (exit 65), and so is a character "
              "Windows-1252 cannot hold unless --replace-unstorable makes it \"?\". A licence "
              "that is not an SPDX expression is kept as found, with a warning. --dry-run "
              "writes nothing; --company also saves the company facts. The files change "
              "together or not at all."},
     .json = "channel import prints a report of text lines",
     .refusesJson = true,
     .handler = RunChannelImport},
};

// How a handler names a parameter: its last spelling ("--output" of "-o,--output").
std::string_view KeyOf(std::string_view name) {
    // For "-o,--output" the last comma is at index 2 and the part from index 3, "--output", is
    // returned. Blanks are not trimmed, so the tables write no space after a comma. The view
    // points into the given name.
    const std::size_t comma = name.rfind(',');
    return comma == std::string_view::npos ? name : name.substr(comma + 1);
}

// Shared by the rows with Takes::Program. BindCall adds these two before the row's own parameters,
// so NAME and VERSION come first on the command line.
constexpr Param kProgram[] = {{"NAME", Required, "Program name"}, {"VERSION", Required, "Version"}};

}  // namespace

// The span covers a static array, so references to its rows stay valid for the whole run, as the
// callbacks that keep them need.
std::span<const CommandRow> CommandRows() {
    return kCommands;
}

std::span<const GroupRow> GroupRows() {
    return kGroups;
}

// Gives the words in the order of the layouts' table, as a view of static storage that the caller
// may keep.
std::span<const std::string_view> LayoutWords() {
    return kLayoutWords;
}

// Joins group and name with one blank, "sites" and "list" to "sites list"; a command without a
// group keeps its bare name.
std::string CommandName(const CommandRow& row) {
    return row.group.empty() ? std::string(row.name)
                             : std::string(row.group) + " " + std::string(row.name);
}

// The help is held in parts so that a row can place a shared constant between its own sentences:
// sizes has app::kSizesRule in the middle. The parts are joined with nothing between them, so each
// brings its own blanks.
std::string HelpOf(const CommandRow& row) {
    std::string help;
    for (const std::string_view part : row.help) help += part;
    // A row's json text has two uses. For a command that prints JSON it describes the document and
    // is added here; for one with refusesJson it is the wording passed to RefuseJson, such as
    // "retire prints nothing", and stays out of the help.
    if (!row.refusesJson && !row.json.empty()) help += " --json: " + std::string(row.json);
    return help;
}

// The name must be one BindCall has bound as a single text, spelled as KeyOf gives it: "--output",
// not "-o". The result of find is used without a test for a missing key. The reference points to
// the slot CLI11 writes to, so it is read after the parse.
const std::string& Call::Text(std::string_view name) const {
    return texts_.find(name)->second;
}

// Needs a name bound with the kind Flag; one that was not on the command line reads as false.
bool Call::Flag(std::string_view name) const {
    return flags_.find(name)->second;
}

// Needs a name bound as Words or OptionWords. The values keep the order they were typed in, and
// the vector is empty when there were none.
const std::vector<std::string>& Call::Words(std::string_view name) const {
    return words_.find(name)->second;
}

// Tells a value the user typed from a fallback or an empty start value, which Text cannot: with
// "overview Widget", Text("LIST") is "both" and this is false. It asks the CLI::Option, which the
// parser owns, so the parser must still exist.
bool Call::Given(std::string_view name) const {
    return options_.find(name)->second->count() > 0;
}

// Gets the folder from the context on the first call and hands out copies of the kept one
// afterwards, so one run stays with one folder. A command that does not ask for it does not fetch
// it. Since --folder is filled in by the parse, the first call has to come after that.
store::Folder Call::Folder() {
    if (!folder_) folder_ = context.Folder();
    return *folder_;
}

// The argument is the name of a parameter, not a version: ProgramFile("TO") reads the text of TO.
// It works from the texts alone and does not need the folder, which is why it can be const.
std::string Call::ProgramFile(std::string_view version) const {
    return ProgramFileNamed(Text("NAME"), Text(version));
}

// Takes the parameter's name like ProgramFile, but fetches the folder and loads from it. The
// result is not kept, so a second call loads again; a handler that changes the program should hold
// on to the one it got.
NamedProgram Call::Program(std::string_view version) {
    return LoadNamedProgram(Folder(), Text("NAME"), Text(version));
}

// For rows whose LIST means one of the two site lists; the overview's "both" has to be read
// through Text instead.
app::SiteList Call::List() const {
    return SiteListArgument(Text("LIST"));
}

// CLI11 keeps references to the slots made here and writes to them when the line is parsed. The
// Call therefore must not move or end before the parser, and its maps must be of a kind that
// leaves elements in place while others are added, as std::map does. One Call is bound to one
// command.
void BindCall(CLI::App& command, Call& call) {
    const auto bind = [&](const Param& param) {
        // CLI11 gets the full name with every spelling; the maps use the short key the handlers
        // ask for.
        const std::string key(KeyOf(param.name));
        const std::string name(param.name);
        const std::string help(param.help);
        CLI::Option* option = nullptr;
        switch (param.kind) {
            case Required:
            case Optional:
            case Option:
                // The fallback is stored before the option is added and stays there when the user
                // gives no value. The three kinds share this code because the dashes in the name
                // already make the difference between option and positional.
                call.texts_[key] = std::string(param.fallback);
                option = command.add_option(name, call.texts_[key], help);
                break;
            case Words:
            case OptionWords:
                // Using the key creates an empty vector, so Words finds an entry even when no
                // value is typed.
                option = command.add_option(name, call.words_[key], help);
                break;
            case Flag:
                // Creates the entry as well as clearing it, so that Flag can look it up without a
                // test when the user leaves it out.
                call.flags_[key] = false;
                option = command.add_flag(name, call.flags_[key], help);
                break;
        }
        // CLI11 then rejects a line that lacks it, and RunCommand ends with the usage code before
        // the handler runs.
        if (param.kind == Required) option->required();
        // The words are copied into the check, which therefore does not depend on the table. A
        // word outside them, such as "--pad-version 5.0", fails the parse with a message that
        // names the allowed ones, so a handler can compare against the listed words alone.
        if (!param.choices.empty()) {
            option->check(CLI::IsMember(
                std::vector<std::string>(param.choices.begin(), param.choices.end())));
        }
        // Kept for Given, for each kind of parameter; the pointer is borrowed from the command,
        // which owns the option.
        call.options_[key] = option;
    };
    // Has to run before the row's own parameters: in "channel export Widget 1.3 winget" the first
    // two words go to NAME and VERSION because these were added first, and winget is left for
    // CHANNEL.
    if (call.row_.takes == Takes::Program) {
        for (const Param& param : kProgram) bind(param);
    }
    // Table order decides the positional order, so a Words parameter without dashes belongs after
    // the other positionals: it takes all the words that remain.
    for (const Param& param : call.row_.params) bind(param);
}

}  // namespace pregonix::cli
