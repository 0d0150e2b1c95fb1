// The handlers of channel export, channel check and channel import.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/Context.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "cli/ImportReport.h"
#include "formats/channel/ReleaseFacts.h"
#include "ops/ChannelOperations.h"
#include "ops/Channels.h"
#include "ops/PadOperations.h"
#include "ops/ReleaseOperations.h"
#include "store/Company.h"
#include "store/FixedText.h"
#include "store/FolderLock.h"

namespace pregonix::cli {

namespace {

using Json = nlohmann::ordered_json;

// Turns a channel name into its table row, or ends the command with a usage error that lists the
// known names. The result refers to the row itself, not to a copy; RunChannelCheck keeps its
// address.
const app::Channel& ChannelArgument(const std::string& name) {
    const app::Channel* channel = app::ChannelNamed(name);
    if (channel == nullptr) {
        std::string known;
        for (const app::Channel& row : app::Channels()) known += " " + std::string(row.name);
        throw CliError(ExitCode::Usage, "no channel " + name + "; the channels are:" + known);
    }
    return *channel;
}

// What a check says: its errors and warnings. A channel's notes (info) are for a verbose output,
// which the command line does not have.
bool Shown(const channel::Finding& finding) {
    return finding.level != channel::Level::Info;
}

// Writes the findings either as one flat JSON array, with the channel repeated in each object, or
// as one line for each finding. With nothing to show, the JSON form still prints an empty array,
// so a reader gets valid JSON, while the text form prints nothing.
void PrintFindings(const Context& context, std::ostream& to,
                   const std::vector<app::ChannelFindings>& checked) {
    if (context.json) {
        Json list = Json::array();
        for (const app::ChannelFindings& one : checked) {
            for (const channel::Finding& f : one.findings) {
                if (!Shown(f)) continue;
                list.push_back({{"channel", one.channel},
                                {"level", channel::LevelName(f.level)},
                                {"rule", f.rule},
                                {"file", f.file},
                                {"text", f.text}});
            }
        }
        // JSON escapes control characters itself, so these texts do not go through Printable as
        // the lines below do. By default dump throws on text that is not UTF-8.
        to << list.dump(2) << "\n";
        return;
    }
    for (const app::ChannelFindings& one : checked) {
        for (const channel::Finding& finding : one.findings) {
            if (!Shown(finding)) continue;
            to << Printable(app::ChannelFindingLine(one.channel, finding)) << "\n";
        }
    }
}

std::vector<std::filesystem::path> PathArguments(const std::vector<std::string>& words) {
    std::vector<std::filesystem::path> paths;
    for (const std::string& word : words) paths.push_back(PathOfArgument(word));
    return paths;
}

// The files the paths name, each as the channel that recognises it.
std::vector<app::RecognisedFiles> RecognisedArguments(const std::vector<std::string>& words) {
    if (words.empty()) throw CliError(ExitCode::Usage, "name the channel files: PATH...");
    for (const std::string& word : words) {
        // With the error code given, exists does not throw. A path that cannot be queried gives
        // false and is reported as missing too.
        std::error_code ec;
        if (!std::filesystem::exists(PathOfArgument(word), ec)) {
            throw CliError(ExitCode::Missing, word + " does not exist");
        }
    }
    std::vector<app::RecognisedFiles> recognised =
        app::RecogniseChannelFiles(app::ReadChannelPaths(PathArguments(words)), app::Channels());
    // The first word is there to name, since an empty list was turned away at the top.
    if (recognised.empty()) throw CliError(ExitCode::Refused, words.front() + " holds no file");
    return recognised;
}

// "release KEY: value" for each fact the import changes, and one line for each installer when
// it changes them.
std::string FactsReport(const channel::ReleaseFacts& before, const channel::ReleaseFacts& after) {
    std::string report;
    for (const channel::FactKey& key : channel::FactKeys()) {
        // Each key carries a pointer to its member of ReleaseFacts, so a fact added to FactKeys is
        // compared and reported here without further code.
        if (before.*key.member != after.*key.member) {
            report +=
                "release " + std::string(key.key) + ": " + Printable(after.*key.member) + "\n";
        }
    }
    // The installers are compared as a whole: a change to one of them lists the full new set.
    if (before.installers != after.installers) {
        for (const channel::Installer& installer : after.installers) {
            report += "installer: " + Printable(installer.url) + " " + installer.arch + " " +
                      installer.type + "\n";
        }
    }
    return report;
}

}  // namespace

// Exports one channel's files for a stored program. Findings are printed before either refusal is
// thrown, so the reader sees the reason. A failed check is reported ahead of files that already
// exist, because --force would not help with it.
void RunChannelExport(Call& call) {
    const Context& context = call.context;
    if (call.Text("--output").empty()) throw CliError(ExitCode::Usage, "give the folder: -o DIR");
    const store::Folder folder = call.Folder();
    const NamedProgram program = call.Program();
    // The parser took only a channel's name.
    const app::Channel& channel = ChannelArgument(call.Text("CHANNEL"));
    const std::filesystem::path dir = PathOfArgument(call.Text("--output"));
    const app::ChannelsWritten written =
        app::ExportChannel(folder, program.file, channel, dir, call.Flag("--force"), Today());
    PrintFindings(context, context.out, written.checked);
    if (!written.refused.empty()) {
        throw CliError(ExitCode::Findings,
                       std::string(channel.name) + ": nothing written, the check found an error");
    }
    if (!written.existing.empty() && !call.Flag("--force")) {
        std::string there;
        for (const std::string& path : written.existing) {
            // Each entry starts with a line break and substr(1) drops the first. With -o out and
            // the files a and b the message begins "out/a exists", then "out/b exists" on the next
            // line.
            there += "\n" + call.Text("--output") + "/" + path + " exists";
        }
        throw CliError(ExitCode::Exists,
                       there.substr(1) + "\nnothing written; --force replaces the files");
    }
}

// Checks either files named by --file, which needs no program folder, or the release of a stored
// program against the chosen channels. Both ways end in the same list of findings, so printing and
// the exit code are shared.
void RunChannelCheck(Call& call) {
    const Context& context = call.context;
    std::vector<app::ChannelFindings> checked;
    if (call.Given("--file")) {
        if (!call.Text("NAME").empty()) {
            throw CliError(ExitCode::Usage, "give NAME VERSION or --file PATH..., not both");
        }
        checked = app::CheckChannelFiles(RecognisedArguments(call.Words("--file")));
    } else {
        if (call.Text("NAME").empty() || call.Text("VERSION").empty()) {
            throw CliError(ExitCode::Usage, "give NAME VERSION or --file PATH...");
        }
        std::vector<const app::Channel*> channels;
        for (const std::string& name : call.Words("CHANNEL")) {
            // Each name is looked up before the folder is opened, so a misspelt channel is
            // reported first.
            channels.push_back(&ChannelArgument(name));
        }
        // No channel named means a check against the whole table.
        if (channels.empty()) {
            for (const app::Channel& row : app::Channels()) channels.push_back(&row);
        }
        const store::Folder folder = call.Folder();
        const NamedProgram program = call.Program();
        checked = app::CheckChannels(app::ReleaseRecordOf(folder, program.file, Today()), channels);
    }
    PrintFindings(context, context.out, checked);
    // The findings are already printed, so the error carries just the exit code and an empty text.
    if (app::FindsFaults(checked, call.Flag("--strict"))) throw CliError(ExitCode::Findings, "");
}

// Imports channel files as a program version. The work runs in a fixed order: read and refuse,
// settle the name, lock, merge with what is stored, print the report, then write. Everything that
// can refuse the import comes before SaveProgram, so a refusal leaves the folder's files as they
// were.
void RunChannelImport(Call& call) {
    const Context& context = call.context;
    const store::Folder folder = call.Folder();
    // True when exactly one of the two is empty. Past this point an empty name means the version
    // is empty too, which the block that takes both from the files relies on.
    if (call.Text("--name").empty() != call.Text("--version").empty()) {
        throw CliError(ExitCode::Usage, "give both --name and --version, or neither");
    }
    const std::vector<std::string>& words = call.Words("PATH");
    // The two arms yield a temporary string, which the reference keeps alive to the end of the
    // function. It stays empty only until RecognisedArguments refuses an empty list.
    const std::string& named = words.empty() ? std::string() : words.front();
    const bool dryRun = call.Flag("--dry-run");
    const bool withCompany = call.Flag("--company");
    const app::ChannelImport read = app::ReadChannelImport(RecognisedArguments(words));
    RefuseImport(read.import, named);
    std::string name = call.Text("--name");
    std::string version = call.Text("--version");
    if (name.empty()) {
        // The import's texts are Windows-1252 and the command line works in UTF-8, hence the
        // conversion. Trimming first makes a name of blanks count as missing.
        name = ToUtf8(store::Trim(read.import.texts[app::Field::appName]));
        version = ToUtf8(store::Trim(read.import.texts[app::Field::appVer]));
        if (name.empty() || version.empty()) {
            throw CliError(ExitCode::Refused,
                           named + " names no program and version: give --name and --version");
        }
    }

    // Held until the function returns, so what is read and merged below is still current when it
    // is saved. A dry run writes nothing and takes no lock.
    const std::optional<store::FolderLock> lock =
        dryRun ? std::nullopt : std::optional<store::FolderLock>(std::in_place, folder);
    ImportedVersion imported = ImportInto(folder, read.import, name, version, withCompany);
    const app::StoredReleaseFacts stored = app::ReadReleaseFacts(folder, imported.file);
    const channel::ReleaseFacts facts = app::MergedFacts(stored.facts, read.facts);
    // Only the report is moved out of imported; its file, base and texts are still needed below.
    std::string report = std::move(imported.report) + FactsReport(stored.facts, facts);
    for (const app::ImportProblem& problem : read.import.problems) {
        report += Describe(problem, false) + "\n";
    }
    for (const app::ChannelFindings& one : read.findings) {
        for (const channel::Finding& finding : one.findings) {
            if (Shown(finding))
                report += Printable(app::ChannelFindingLine(one.channel, finding)) + "\n";
        }
    }
    context.Print(report);
    // This comes after the report, because the message points to the characters listed above, and
    // before the dry run returns, so a dry run fails here just as a real import would.
    if (app::HasUnstorable(read.import) && !call.Flag("--replace-unstorable")) {
        throw CliError(ExitCode::Refused, named +
                                              " holds characters Windows-1252 cannot hold (listed "
                                              "above); --replace-unstorable takes them as \"?\"");
    }
    if (dryRun) return;
    std::vector<store::FileReplacement> alongside;
    // Unchanged facts are not written again. When they are, stored.kept goes back to the writer
    // along with the merged facts.
    if (facts != stored.facts) {
        alongside.push_back({app::ReleaseFactsFileOf(imported.file),
                             channel::WriteReleaseFacts(facts, stored.kept)});
    }
    if (withCompany) alongside.push_back(store::CompanyFile(app::CompanyInfoOf(imported.texts)));
    // The report is out before a file changes: output that cannot be written stops the
    // command with nothing changed.
    context.FlushOutput();
    // SaveProgram adds the record behind these files and replaces them in one call, so facts and
    // company data are not saved apart from the record.
    app::SaveProgram(folder, imported.base, imported.texts, std::move(alongside));
}

}  // namespace pregonix::cli
