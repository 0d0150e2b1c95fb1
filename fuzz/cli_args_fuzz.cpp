// pregonix-cli's arguments and its UTF-8 edge: whatever the words, the run ends with one of
// the documented exit codes (never an internal error); a run that fails, whatever its code,
// leaves every file of the folder as it was; and a run that succeeds changes only the files its
// command is documented to change, leaving them readable and losing nothing they held.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "cli/Cli.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "formats/pad/PadReader.h"
#include "formats/pad/PadWriter.h"
#include "ops/CompanyOperations.h"
#include "ops/NotesOperations.h"
#include "ops/ProgramOperations.h"
#include "ops/SiteOperations.h"
#include "store/Company.h"
#include "store/FixedText.h"
#include "store/ProgramRecord.h"
#include "store/SiteList.h"

namespace {

namespace fs = std::filesystem;
using namespace pregonix;

// A data folder with every file a command may read, so that no reading command creates one.
void WriteFixture(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    app::FieldTexts texts;
    texts[app::Field::appName] = "Widget";
    texts[app::Field::appVer] = "1.2";
    app::SaveProgram(folder, store::EmptyProgramRecord(), texts);
    app::AddSite(folder, app::SiteList::Web, {"http://a.example/", "A"});
    app::AddSite(folder, app::SiteList::Mail, {"news@list.example", "News"});
    app::SaveCompanyInfo(folder, app::CompanyInfoAsStored(folder).info);
    app::SaveNotes(folder, "notes");
    std::ofstream(folder / "Widget 1.2.hst", std::ios::binary)
        << "OK W 03/01/00: http://a.example/ \r\n";
}

std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        files[entry.path().filename().string()] = bytes.str();
    }
    return files;
}

// The scratch folder of this fuzzing process, removed again when it ends.
struct ScratchFolder {
    fs::path path = fs::temp_directory_path() / ("pregonix-cli-fuzz-" + std::to_string(::getpid()));
    ScratchFolder() { WriteFixture(path); }
    ~ScratchFolder() {
        std::error_code ignored;  // nothing to report to at exit
        fs::remove_all(path, ignored);
    }
};

const fs::path& Folder() {
    static const ScratchFolder folder;
    return folder.path;
}

// The command the words name, as the parser finds it: the first word that is not an option (or
// the folder's value), and for sites and pad the next one too. Empty when there is none.
std::string CommandOf(const std::vector<std::string>& arguments) {
    std::string command;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word == "--folder") {
            ++i;
            continue;
        }
        if (word.starts_with("-")) continue;
        if (command.empty()) {
            command = word;
            if (command != "sites" && command != "pad") return command;
        } else {
            return command + " " + word;
        }
    }
    return command;
}

bool EndsWith(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           store::UpperAscii(name.substr(name.size() - suffix.size())) == store::UpperAscii(suffix);
}

// Whether the command is documented to write the file (create, replace or append to it).
bool MayChange(const std::string& command, const std::string& file) {
    const bool program = EndsWith(file, "._PI");
    if (command == "set" || command == "retire" || command == "reactivate" ||
        command == "convert" || command == "sizes") {
        return program;
    }
    if (command == "new-version") return program || EndsWith(file, ".pad.xml");
    if (command == "pad import") {
        return program || EndsWith(file, ".pad.xml") || file == "company.dat";
    }
    if (command == "company") return file == "company.dat";
    if (command.starts_with("sites ")) return file == "web.lst" || file == "mail.lst";
    if (command == "record") return EndsWith(file, ".hst");
    if (command == "notes") return file == "notes.txt";
    return false;
}

// Whether a file a command wrote holds what its format holds, and what it held before (when it
// existed) where the command only appends.
bool StillReads(const std::string& file, const std::string* before, const std::string& after) {
    if (EndsWith(file, "._PI")) return after.size() == store::kProgramRecordLength;
    if (EndsWith(file, ".pad.xml")) {
        try {
            pad::ReadPad(after);
            return true;
        } catch (const pad::PadError&) {
            return false;
        }
    }
    if (file == "company.dat") {
        return store::EncodeCompany(store::DecodeCompany(after).info) == after;
    }
    if (file == "web.lst" || file == "mail.lst") {
        if (after.size() % store::kSiteRecordLength != 0) return false;
        std::string encoded;
        for (const store::SiteRecord& site : store::DecodeSiteList(after)) {
            encoded += store::EncodeSiteRecord(site);
        }
        return encoded == after;
    }
    if (EndsWith(file, ".hst")) {
        // Appended only: what was recorded stays, and the new line is a whole one.
        const std::string old = before != nullptr ? *before : "";
        if (!after.starts_with(old) || after.size() == old.size()) return false;
        const std::string_view line = std::string_view(after).substr(old.size());
        return (line.starts_with("OK ") || line.starts_with("NO ")) && line.ends_with("\r\n");
    }
    if (file == "notes.txt") return after.ends_with("\r\n");
    return false;
}

// The words' --set value for notes, or nothing.
std::optional<std::string> NotesSource(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--set" && i + 1 < arguments.size()) return arguments[i + 1];
        if (arguments[i].starts_with("--set=")) return arguments[i].substr(6);
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = AsText(data, size);

    // The edge: what converts comes back as it went in.
    try {
        const std::string stored = cli::FromUtf8(input, "fuzz");
        FUZZ_CHECK(cli::ToUtf8(stored) == input);
    } catch (const cli::CliError& error) {
        FUZZ_CHECK(error.code() == cli::ExitCode::Refused);
    }

    // The words of a command line, split at NUL bytes.
    std::vector<std::string> arguments = {"pregonix-cli", "--folder", Folder().string()};
    std::string word;
    for (const char c : input) {
        if (c == '\0') {
            arguments.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    arguments.push_back(word);

    // Keep the folder small, so that each run reads and compares a handful of files.
    if (std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()) > 40) {
        WriteFixture(Folder());
    }
    const auto before = Snapshot(Folder());
    std::istringstream in("piped notes\n");
    std::ostringstream out;
    std::ostringstream err;
    const int code = cli::RunCli(arguments, in, out, err);
    const std::string command = CommandOf(arguments);
    // An internal error (70) is a fault of the program, and no other writer holds the folder.
    FUZZ_CHECK(code == 0 || (code == 1 && command == "pad check") || code == 64 || code == 65 ||
               code == 66 || code == 73 || code == 74);
    const auto after = Snapshot(Folder());
    if (code != 0) {
        FUZZ_CHECK(after == before);
        return 0;
    }
    // Nothing is ever removed; what changed is the command's to change, and still reads.
    for (const auto& [file, bytes] : before) FUZZ_CHECK(after.contains(file));
    for (const auto& [file, bytes] : after) {
        const auto old = before.find(file);
        if (old != before.end() && old->second == bytes) continue;
        FUZZ_CHECK(MayChange(command, file));
        FUZZ_CHECK(StillReads(file, old != before.end() ? &old->second : nullptr, bytes));
    }
    // The notes hold what was given: standard input as it came, and nothing but a file's text.
    if (command == "notes") {
        if (const auto source = NotesSource(arguments)) {
            if (*source == "-") FUZZ_CHECK(after.at("notes.txt") == "piped notes\r\n");
            std::error_code ec;
            if (*source != "-") FUZZ_CHECK(fs::is_regular_file(cli::PathOfArgument(*source), ec));
        }
    }
    return 0;
}
