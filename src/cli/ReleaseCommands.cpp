// The handlers of release, installer add, installer list and installer remove: the facts of a
// release the program record has no field for, in their own UTF-8 file beside the record.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "cli/Commands.h"
#include "cli/Context.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "ops/ProgramOperations.h"
#include "ops/ReleaseOperations.h"
#include "ops/ReleaseSizes.h"
#include "store/FolderLock.h"
#include "store/Sha256.h"

namespace pregonix::cli {

namespace {

using Json = nlohmann::ordered_json;

// A fact as shown: the locale that stands when none is set, the others as they are.
std::string ShownFact(const channel::ReleaseFacts& facts, const channel::FactKey& key) {
    return key.member == &channel::ReleaseFacts::locale ? channel::LocaleOf(facts)
                                                        : facts.*key.member;
}

void PrintFacts(const Context& context, const channel::ReleaseFacts& facts) {
    if (context.json) {
        Json object = Json::object();
        for (const channel::FactKey& key : channel::FactKeys()) {
            object[std::string(key.key)] = Utf8ForOutput(ShownFact(facts, key), true);
        }
        return context.Print(object.dump(2) + "\n");
    }
    std::string text;
    for (const channel::FactKey& key : channel::FactKeys()) {
        const bool multiLine = key.member == &channel::ReleaseFacts::releaseNotes;
        text +=
            std::string(key.key) + ": " + Utf8ForOutput(ShownFact(facts, key), multiLine) + "\n";
    }
    context.Print(text);
}

// The installer of the command line's URL and options, checked before anything is read.
channel::Installer InstallerArgument(const Call& call) {
    channel::Installer installer{call.Text("URL"),      call.Text("--arch"),
                                 call.Text("--type"),   call.Text("--sha256"),
                                 call.Text("--silent"), call.Text("--scope")};
    if (call.Given("--file") && call.Given("--sha256")) {
        throw CliError(ExitCode::Refused,
                       "--file and --sha256 both give the SHA-256: give one of them");
    }
    if (const auto problem = app::InstallerProblem(installer)) {
        throw CliError(ExitCode::Refused, *problem);
    }
    return installer;
}

}  // namespace

void RunRelease(Call& call) {
    const store::Folder folder = call.Folder();
    const std::vector<std::string>& assignments = call.Words("KEY=VALUE");
    if (assignments.empty()) {
        const NamedProgram program = call.Program();
        return PrintFacts(call.context, app::ReadReleaseFacts(folder, program.file).facts);
    }
    call.context.RefuseJson("release prints nothing when it changes facts");
    std::vector<app::FactChange> changes;
    for (const std::string& assignment : assignments) {
        auto [key, value] = Assignment(assignment);
        changes.push_back({std::move(key), std::move(value)});
    }
    // Every value is checked before anything is read for writing.
    app::WithTextFacts({}, changes);
    const store::FolderLock lock(folder);
    const NamedProgram program = call.Program();
    const app::StoredReleaseFacts stored = app::ReadReleaseFacts(folder, program.file);
    const store::FileReplacement file = app::ReleaseFactsReplacement(
        program.file, app::WithTextFacts(stored.facts, changes), stored.kept);
    store::ReplaceFile(folder, file.name, file.bytes);
}

void RunInstallerAdd(Call& call) {
    const store::Folder folder = call.Folder();
    channel::Installer installer = InstallerArgument(call);
    std::optional<std::filesystem::path> release;
    if (call.Given("--file")) {
        release = ReleaseFileArgument(call.Text("--file"));
        call.Program();  // a version that is not there is said before the file is read through
        // Read through before the folder is locked: a large file takes a while.
        installer.sha256 = store::Sha256OfFile(*release);
    }
    std::optional<app::ReleaseSizes> sizes;
    {
        const store::FolderLock lock(folder);
        NamedProgram program = call.Program();
        const app::StoredReleaseFacts stored = app::ReadReleaseFacts(folder, program.file);
        std::vector<store::FileReplacement> files = {app::ReleaseFactsReplacement(
            program.file, app::WithInstaller(stored.facts, std::move(installer)), stored.kept)};
        app::FieldTexts texts = app::ShownProgramTexts(program.record);
        if (!release || !app::HoldsNoSizes(texts)) {
            store::ReplaceFiles(folder, files);
            return;
        }
        // The version has no sizes yet: they come from the installer, as sizes takes them.
        sizes = app::SizesOfRelease(*release);
        RequireSameFile(texts, program.file);
        app::PutReleaseSizes(texts, *sizes);
        app::SaveProgram(folder, program.record, texts, std::move(files));
    }
    PrintLeftEmptyNote(call.context, *sizes);
}

void RunInstallerList(Call& call) {
    const Context& context = call.context;
    const NamedProgram program = call.Program();
    const channel::ReleaseFacts facts = app::ReadReleaseFacts(call.Folder(), program.file).facts;
    Json list = Json::array();
    std::string text;
    for (const channel::Installer& installer : facts.installers) {
        const std::string words[] = {installer.url,    installer.arch,  installer.type,
                                     installer.sha256, installer.scope, installer.silent};
        if (context.json) {
            // A hand-edited file may hold any character: the document's texts are shown as the
            // other commands show theirs.
            const auto shown = [&](std::size_t i) { return Utf8ForOutput(words[i], true); };
            list.push_back({{"url", shown(0)},
                            {"arch", shown(1)},
                            {"type", shown(2)},
                            {"sha256", shown(3)},
                            {"scope", shown(4)},
                            {"silent", shown(5)}});
            continue;
        }
        for (std::size_t i = 0; i < std::size(words); ++i) {
            if (i > 0) text += '\t';
            text += Utf8ForOutput(words[i], false);
        }
        text += "\n";
    }
    context.Print(context.json ? list.dump(2) + "\n" : text);
}

void RunInstallerRemove(Call& call) {
    const store::Folder folder = call.Folder();
    const std::string& url = call.Text("URL");
    const store::FolderLock lock(folder);
    const NamedProgram program = call.Program();
    const app::StoredReleaseFacts stored = app::ReadReleaseFacts(folder, program.file);
    const auto facts = app::WithoutInstaller(stored.facts, url);
    if (!facts) {
        throw CliError(ExitCode::Missing, call.Text("NAME") + " " + call.Text("VERSION") +
                                              " has no installer at " + url);
    }
    const store::FileReplacement file =
        app::ReleaseFactsReplacement(program.file, *facts, stored.kept);
    store::ReplaceFile(folder, file.name, file.bytes);
}

}  // namespace pregonix::cli
