#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

#include "ops/Fields.h"
#include "ops/ProgramOperations.h"
#include "ops/ReleaseSizes.h"
#include "ops/SiteLists.h"
#include "store/Date.h"
#include "store/FileIo.h"

namespace CLI {
class App;
}

namespace pregonix::cli {

// What every command shares: the global options and the three streams.
struct Context {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    std::string folderArgument = ".";
    bool json = false;

    // The data folder; refused (exit 66) when it does not exist or is not a folder.
    store::Folder Folder() const;
    // Writes UTF-8 text as it stands.
    void Print(std::string_view utf8) const;
    // Sends what was printed on its way; exit 74 when standard output cannot take it. A command
    // that prints and then writes files calls it first, so that it changes nothing then.
    void FlushOutput() const;
    // Refuses --json (exit 64) for a command, or a form of one, that prints no JSON document:
    // `what` says what it prints instead, or that it prints nothing.
    void RefuseJson(std::string_view what) const;
};

// A program version named on the command line, loaded from its file.
struct NamedProgram {
    std::string file;
    store::ProgramRecord record;
};

// The file of NAME VERSION; refused (exit 65) when they cannot name a file.
std::string ProgramFileNamed(const std::string& name, const std::string& version);
// The version's record; exit 66 when its file does not exist, 65 when it is in the old format.
NamedProgram LoadNamedProgram(const store::Folder& folder, const std::string& name,
                              const std::string& version);
// Exit 73 when the file exists already.
void RefuseExisting(const store::Folder& folder, const std::string& file);
// Exit 65 when another version already keeps its history in the file a new version `name`
// `version` (Windows-1252) would use: the two would share one list of submissions.
void RefuseSharedHistory(const store::Folder& folder, std::string_view name,
                         std::string_view version);
// Exit 65 for a retired version: the window locks out its submissions until it is reactivated.
void RefuseRetired(const NamedProgram& program);

// The window saves to the file its name and version fields name: the loaded record must name
// `file`, or a command would write somewhere else than the user asked (exit 65).
void RequireSameFile(const app::FieldTexts& texts, const std::string& file);

// The release file a UTF-8 argument names; exit 66 when it is not a file.
std::filesystem::path ReleaseFileArgument(const std::string& utf8);
// On standard error, one line for each figure of `sizes` left empty.
void PrintLeftEmptyNote(const Context& context, const app::ReleaseSizes& sizes);

// A list word ("web" or "mail"); exit 64 for anything else.
app::SiteList SiteListArgument(const std::string& word);
// A date as YYYY-MM-DD; exit 65 when it is not one or does not exist.
store::Date DateArgument(const std::string& text);
// Today in local time.
store::Date Today();

// A field's text from a command-line value, checked as the window checks typing: Windows-1252
// only, no control character, its line breaks as CR LF (one-line fields refuse them), at most
// the field's limit.
std::string CheckedFieldText(app::Field field, std::string_view key, const std::string& utf8);

// "KEY=VALUE" into its two halves; exit 64 without an "=".
std::pair<std::string, std::string> Assignment(const std::string& text);

// The "active", "retired" or "old-format" word of a status.
std::string_view StatusWord(const app::ProgramVersion& version);

// The help lines listing the keys of a container and the window field each is.
std::string KeyHelp(app::Container in);

}  // namespace pregonix::cli
