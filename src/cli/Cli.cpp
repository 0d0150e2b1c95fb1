/*
 * Turns an argument list into one run of a command and an exit code. RunCli calls RunCommand,
 * which makes a Context over the three streams and has CommandLine build a CLI11 parser from the
 * rows of CommandRows. Parsing does the work too: the chosen command's callback runs the row's
 * handler before parse returns. Errors travel as exceptions; RunCommand turns parse errors and
 * CliError into codes, and the rest reach the catch-all in RunCli. The Context has to outlive the
 * parser, whose options write into it and whose callbacks refer to it.
 */
#include "cli/Cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <ostream>
#include <utility>

#include "cli/Commands.h"
#include "cli/Context.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "cli/HelpFormat.h"
#include "formats/channel/ReleaseFacts.h"
#include "ops/Failures.h"

namespace pregonix::cli {

namespace {

constexpr const char* kVersion = "pregonix-cli 2.1";

int Fail(std::ostream& err, ExitCode code, const std::string& message) {
    // A message may quote what was given, a control character and all.
    err << "pregonix-cli: " << MessageForOutput(message) << "\n";
    return static_cast<int>(code);
}

// Internal shares the last return with a value outside the enumerators. With no default label, a
// compiler that warns of unhandled enumerators points here when a kind is added.
ExitCode CodeOf(app::FailureKind kind) {
    switch (kind) {
        case app::FailureKind::Refused:
            return ExitCode::Refused;
        case app::FailureKind::FileFault:
            return ExitCode::FileFault;
        case app::FailureKind::Busy:
            return ExitCode::Busy;
        case app::FailureKind::Internal:
            break;
    }
    return ExitCode::Internal;
}

// The release facts' keys, one a line, with what each holds.
std::string ReleaseKeyHelp() {
    // FactKeys decides which keys are listed and in what order; this table supplies the texts. A
    // key without an entry here is still listed, with blanks after it.
    constexpr std::pair<std::string_view, std::string_view> kHolds[] = {
        {"app-id", "the reverse-domain application id (io.github.example.Widget)"},
        {"package-id", "the package identifier, Publisher.Package (Example.Widget)"},
        {"license", "the licence as an SPDX expression (MIT)"},
        {"license-url", "the licence's address"},
        {"copyright", "the copyright line"},
        {"support-url", "the support page's address"},
        {"privacy-url", "the privacy policy's address"},
        {"icon-url", "the icon's address"},
        {"release-notes", "the release's notes (may hold line breaks)"},
        {"release-notes-url", "the address of the release notes"},
        {"locale", "the language of the texts, a language tag (en-US when none is set)"},
    };
    std::string help;
    for (const channel::FactKey& fact : channel::FactKeys()) {
        std::string line = "  " + std::string(fact.key);
        // Pads to a column of 22 characters: "  app-id" is 8 long and gets 14 blanks, "
        // release-notes-url" is 19 and gets 3. A key of more than 20 characters would lose its end
        // here.
        line.resize(22, ' ');
        for (const auto& [key, holds] : kHolds) {
            if (key == fact.key) line += holds;
        }
        help += line + "\n";
    }
    return help;
}

// The key table a command's help ends with.
std::string KeysFooter(KeyTable keys) {
    // None yields an empty footer, which still matters: set on a command, it takes the place of
    // the long footer inherited from the root.
    switch (keys) {
        case KeyTable::Program:
            return "KEYs:\n" + KeyHelp(app::Container::ClientArea);
        case KeyTable::Company:
            return "KEYs:\n" + KeyHelp(app::Container::CompanyBox);
        case KeyTable::Release:
            return "KEYs:\n" + ReleaseKeyHelp();
        case KeyTable::None:
            break;
    }
    return {};
}

CLI::App* FindGroup(CLI::App& app, std::string_view name) {
    // The empty filter makes CLI11 list every subcommand defined; the call without an argument, as
    // in RunCommand, lists those found on the command line.
    for (CLI::App* command : app.get_subcommands({})) {
        if (command->get_name() == name) return command;
    }
    return nullptr;
}

// The command of `row`, under its group when it has one.
CLI::App& CommandOf(CLI::App& app, const CommandRow& row) {
    if (row.group.empty()) return *app.add_subcommand(std::string(row.name), HelpOf(row));
    CLI::App* group = FindGroup(app, row.group);
    if (group == nullptr) {
        // The first row of a group creates it, so the group stands at that row's place in the
        // help, and later rows find it by name.
        std::string help;
        for (const GroupRow& groupRow : GroupRows()) {
            if (groupRow.name == row.group) help = groupRow.help;
        }
        group = app.add_subcommand(std::string(row.group), help);
        // A subcommand copies its parent's footer when it is created; without this line each
        // group's help would repeat the root's key tables.
        group->footer("");
        group->require_subcommand(1);
    }
    return *group->add_subcommand(std::string(row.name), HelpOf(row));
}

// A release of a new version, from its record to the files of the five channels.
constexpr std::string_view kReleaseRound =
    "A release round, from the new version to the five channels:\n"
    "  pregonix-cli new-version Widget 1.2 1.3\n"
    "  pregonix-cli set Widget 1.3 release=2026-12-22\n"
    "  pregonix-cli release Widget 1.3 package-id=Northwind.Widget app-id=com.northwind.Widget\n"
    "  pregonix-cli installer add Widget 1.3 https://northwind.example/widget13-x64.exe \\\n"
    "      --arch x64 --type inno --file dist/widget13-x64.exe\n"
    "  pregonix-cli channel check Widget 1.3\n"
    "  pregonix-cli channel export Widget 1.3 winget -o release/winget\n"
    "  pregonix-cli channel export Widget 1.3 chocolatey -o release/chocolatey\n"
    "  pregonix-cli channel export Widget 1.3 scoop -o release/scoop\n"
    "  pregonix-cli channel export Widget 1.3 appstream -o release/appstream\n"
    "  pregonix-cli channel export Widget 1.3 web -o release/web\n";

// Every command and option of pregonix-cli, over `context`, from the table of commands.
std::unique_ptr<CLI::App> CommandLine(Context& context) {
    auto app = std::make_unique<CLI::App>(
        "Every command of the Pregonix window over the same data folder, for scripts and "
        "release pipelines. Text is UTF-8; the files stay Windows-1252, byte for byte as the "
        "window writes them. No text takes a control character (but the line breaks of a "
        "multi-line field, and tabs in the notes): one given is refused (exit 65, naming its "
        "position). One an older file holds is printed as its symbol from Unicode's Control "
        "Pictures (\u2400 to \u2421, \u241B for ESC; U+FFFD for a C1 control), never as it is; "
        "--raw prints the stored bytes.\n\nExit codes: 0 done, 1 pad check or channel check found "
        "an "
        "error, 64 "
        "wrong usage, 65 a value or a file's content refused, 66 no such program version, site, "
        "file or folder, 70 an internal error (a fault of pregonix-cli itself, or out of memory), "
        "73 already exists, 74 a file could not be read or written, 75 another writer held the "
        "folder too long. Nothing is written unless the exit code is 0: a command that writes "
        "several files changes all or none, one that prints and writes prints first, and one that "
        "only reads creates nothing.",
        "pregonix-cli");
    // Subcommands copy the formatter, the option style and fallthrough from the root at creation,
    // so these are set before the loop over the rows.
    app->formatter(WrappingFormatter());
    // Options are spelled with dashes everywhere: on Windows CLI11 would also take "/x" for an
    // option, and a path such as /tmp/w.zip would no longer reach its command.
    app->allow_windows_style_options(false);
    app->set_version_flag("--version", kVersion);
    app->add_option("--folder", context.folderArgument,
                    "The data folder (the current folder by default)");
    app->add_flag("--json", context.json,
                  "Print one JSON document; a command that has none to print refuses it (64)");
    app->require_subcommand(1);
    // Lets a command pass an option it does not know to its parent, so --json and --folder also
    // work after the command, as in "programs --json".
    app->fallthrough();
    // Each key table once: the commands' own help shows theirs.
    app->footer("Program KEYs (show, set; pregonix-cli set --help):\n" +
                KeyHelp(app::Container::ClientArea) +
                "\nCompany KEYs (company; pregonix-cli company --help):\n" +
                KeyHelp(app::Container::CompanyBox) + "\n" + std::string(kReleaseRound) +
                "\nEach command has --help.");
    for (const CommandRow& row : CommandRows()) {
        CLI::App& command = CommandOf(*app, row);
        command.footer(KeysFooter(row.keys));
        // BindCall ties options to strings inside this Call, so it must keep its address and live
        // as long as the parser. The callback's copy of the pointer sees to that.
        const auto call = std::make_shared<Call>(context, row);
        BindCall(command, *call);
        // Runs after the whole line is parsed, so --folder and --json are in the context wherever
        // they stood. The row is captured by reference, which holds because CommandRows spans a
        // static array.
        command.callback([&context, &row, call] {
            if (row.refusesJson) context.RefuseJson(row.json);
            row.handler(*call);
        });
    }
    return app;
}

// The command line parsed and run; what the command's own checks refuse has its code here, and
// every other error is left to RunCli's one policy.
int RunCommand(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
               std::ostream& err) {
    Context context{in, out, err};
    const std::unique_ptr<CLI::App> command = CommandLine(context);
    CLI::App& app = *command;
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(
        arguments.size() > 1 ? arguments.begin() + 1 : arguments.end(), arguments.end());
    // The program's own name is already left out, so "pregonix-cli show Widget 1.3" becomes {1.3,
    // Widget, show}.
    std::reverse(reversed.begin(), reversed.end());
    try {
        app.parse(std::move(reversed));
        // Buffered output may fail as late as this flush, on a full disk for instance, and 0 must
        // not be returned for output that was lost.
        out.flush();
        if (!out) return Fail(err, ExitCode::FileFault, "standard output could not be written");
        return 0;
    } catch (const CLI::Success& done) {
        // --help and --version end here. Success derives from ParseError, so this handler has to
        // stand before the next one.
        return app.exit(done, out, err);
    } catch (const CLI::ParseError& error) {
        // Without a known command CLI11 only says that one is required: name the word given.
        if (app.get_subcommands().empty()) {
            for (std::size_t i = 1; i < arguments.size(); ++i) {
                const std::string& word = arguments[i];
                // The word after --folder is its value, not a command: with "--folder data shwo"
                // the loop skips data and names shwo. "--folder=data" is one word beginning with a
                // dash and needs no skip.
                if (word == "--folder") {
                    ++i;
                } else if (!word.starts_with("-")) {
                    return Fail(err, ExitCode::Usage,
                                word + " is not a command (see pregonix-cli --help)");
                }
            }
        }
        app.exit(error, out, err);
        return static_cast<int>(ExitCode::Usage);
    } catch (const CliError& error) {
        // A check that found errors has said so on standard output already.
        if (std::string_view(error.what()).empty()) return static_cast<int>(error.code());
        return Fail(err, error.code(), error.what());
    }
}

}  // namespace

int RunCli(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
           std::ostream& err) {
    try {
        return RunCommand(arguments, in, out, err);
    } catch (...) {
        // Called while the exception is still being handled. Errors CLI11 throws while the parser
        // is being built, such as two equal option names in one command, come here too, as
        // CommandLine runs outside RunCommand's try.
        const app::Failure failure = app::CurrentFailure();
        return Fail(err, CodeOf(failure.kind), ToUtf8(app::FailureText(failure)));
    }
}

std::vector<std::string> CommandNames() {
    std::vector<std::string> names;
    for (const CommandRow& row : CommandRows()) names.push_back(CommandName(row));
    return names;
}

}  // namespace pregonix::cli
