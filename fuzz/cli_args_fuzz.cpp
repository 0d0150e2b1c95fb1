// pregonix-cli's arguments and its UTF-8 edge: whatever the words, the run ends with one of
// the documented exit codes, and a run that fails leaves every file of the folder as it was.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "app/CompanyOperations.h"
#include "app/NotesOperations.h"
#include "app/ProgramOperations.h"
#include "app/SiteOperations.h"
#include "cli/Cli.h"
#include "cli/Edge.h"
#include "cli/ExitCode.h"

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
    FUZZ_CHECK(code == 0 || code == 64 || code == 65 || code == 66 || code == 73 || code == 74);
    if (code != 0) FUZZ_CHECK(Snapshot(Folder()) == before);
    return 0;
}
