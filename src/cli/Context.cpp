/*
 * Turns the words of a command line into checked values, and stops a command whose words or files
 * do not fit. A refusal is a CliError holding an exit code and a message in UTF-8. Names and field
 * texts pass through FromUtf8 into Windows-1252 before the store and app functions see them, and
 * stored text comes back through ToUtf8 or ForOutput for messages and notes. Loading a version
 * goes in steps: its file name is built, the file is looked for, then loaded, and a record in the
 * old format is turned away.
 */
#include "cli/Context.h"

#include <ctime>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "cli/Edge.h"
#include "cli/ExitCode.h"
#include "store/FileError.h"
#include "store/FileNames.h"

namespace pregonix::cli {

store::Folder Context::Folder() const {
    const std::filesystem::path folder = PathOfArgument(folderArgument);
    std::error_code ec;
    // With an error code passed in, status does not throw: a path that cannot be looked up at all
    // counts as not existing and gets the first message.
    const auto status = std::filesystem::status(folder, ec);
    if (!std::filesystem::exists(status)) {
        throw CliError(ExitCode::Missing, "the folder " + folderArgument + " does not exist");
    }
    if (!std::filesystem::is_directory(status)) {
        throw CliError(ExitCode::Missing, folderArgument + " is not a folder");
    }
    return folder;
}

void Context::Print(std::string_view utf8) const {
    out << utf8;
}

void Context::FlushOutput() const {
    // Buffered output can fail late, for instance on a full disk, so the stream is tested only
    // after the flush. An earlier failed write is caught too, because the stream keeps its failure
    // state.
    out.flush();
    if (!out) {
        throw CliError(ExitCode::FileFault,
                       "standard output could not be written; nothing was changed");
    }
}

void Context::RefuseJson(std::string_view what) const {
    if (json) throw CliError(ExitCode::Usage, "--json: " + std::string(what));
}

std::string ProgramFileNamed(const std::string& name, const std::string& version) {
    try {
        // FromUtf8 may refuse either word first, naming NAME or VERSION; the catch is for words
        // that convert but cannot form a file name.
        return store::ProgramFileName(FromUtf8(name, "NAME"), FromUtf8(version, "VERSION"));
    } catch (const store::FileError& error) {
        throw CliError(ExitCode::Refused, ToUtf8(error.file()) + ": " + error.reason());
    }
}

NamedProgram LoadNamedProgram(const store::Folder& folder, const std::string& name,
                              const std::string& version) {
    const std::string file = ProgramFileNamed(name, version);
    // Looked for before loading, so that a mistyped version gets its own message and exit code.
    if (!store::FileExists(folder, file)) {
        throw CliError(ExitCode::Missing, "there is no " + name + " " + version + " (no file " +
                                              ToUtf8(file) + " in the folder)");
    }
    app::LoadedProgram loaded = app::LoadProgram(folder, file);
    if (loaded.oldFormat) {
        throw CliError(ExitCode::Refused, ToUtf8(file) +
                                              " is in the old format; convert it first: "
                                              "pregonix-cli convert " +
                                              name + " " + version);
    }
    return {file, std::move(loaded.record)};
}

void RefuseExisting(const store::Folder& folder, const std::string& file) {
    if (store::FileExists(folder, file)) {
        throw CliError(ExitCode::Exists, ToUtf8(file) + " exists already");
    }
}

void RefuseSharedHistory(const store::Folder& folder, std::string_view name,
                         std::string_view version) {
    if (const auto refusal = app::SharedHistoryRefusal(folder, name, version)) {
        throw CliError(ExitCode::Refused, ToUtf8(*refusal));
    }
}

void RefuseRetired(const NamedProgram& program) {
    if (program.record.status != app::kRetired) return;
    throw CliError(ExitCode::Refused,
                   ToUtf8(app::ProgramTextOf(program.record)) + " is retired; reactivate it first");
}

void RequireSameFile(const app::FieldTexts& texts, const std::string& file) {
    std::string named;
    try {
        named = app::ProgramFileOf(texts);
    } catch (const store::FileError& error) {
        throw CliError(ExitCode::Refused, ToUtf8(error.file()) + ": " + error.reason());
    }
    if (named != file) {
        throw CliError(ExitCode::Refused, ToUtf8(file) + " holds the program " + ToUtf8(named) +
                                              " names; open it in the window");
    }
}

std::filesystem::path ReleaseFileArgument(const std::string& utf8) {
    std::filesystem::path release = PathOfArgument(utf8);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(release, ec)) {
        throw CliError(ExitCode::Missing, utf8 + " is not a file");
    }
    return release;
}

void PrintLeftEmptyNote(const Context& context, const app::ReleaseSizes& sizes) {
    // ForOutput ends lines with LF alone, so getline leaves no CR behind. An empty note prints
    // nothing.
    std::istringstream note(ForOutput(app::LeftEmptyNote(sizes)));
    for (std::string line; std::getline(note, line);) {
        context.err << "pregonix-cli: " << line << "\n";
    }
}

app::SiteList SiteListArgument(const std::string& word) {
    if (word == "web") return app::SiteList::Web;
    if (word == "mail") return app::SiteList::Mail;
    throw CliError(ExitCode::Usage, "LIST is web or mail, not " + word);
}

store::Date DateArgument(const std::string& text) {
    const auto refuse = [&] {
        return CliError(ExitCode::Refused, "--date: \"" + text + "\" is not a date as YYYY-MM-DD");
    };
    // The shape is checked before the digits, and the digits before stoi, which would otherwise
    // throw on letters or accept a sign or a space.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') throw refuse();
    for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (text[i] < '0' || text[i] > '9') throw refuse();
    }
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Has to come before the lookup below, which uses month - 1 as an index.
    if (month < 1 || month > 12) throw refuse();
    // 2023-02-29 gives 28 + 0 days and is refused, 2024-02-29 gives 28 + 1 and passes. 1900 is no
    // leap year (divisible by 100, not by 400), 2000 is one.
    const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    if (day < 1 || day > days) {
        throw CliError(ExitCode::Refused, "--date: " + text + " does not exist");
    }
    return {year, month, day};
}

store::Date Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The two platform functions take the same arguments in opposite order.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm counts years from 1900 and months from 0, while store::Date takes them as written.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string CheckedFieldText(app::Field field, std::string_view key, const std::string& utf8) {
    const app::FieldRow& fieldRow = app::FieldRowOf(field);
    // The order matters: control characters are looked for in the converted bytes, and the length
    // is measured only after the line breaks have become CR LF.
    const std::string stored = FromUtf8(utf8, key);
    // Line breaks are AsFieldText's to judge.
    RefuseControlCharacters(stored, "\r\n", key);
    const std::string text = AsFieldText(stored, fieldRow.multiLine, key);
    const int limit = app::FieldLimit(field);
    // A limit of 0 means none. "a", LF, "b" comes in as 3 bytes but counts 4 here, because the
    // stored break is CR LF.
    if (limit > 0 && text.size() > static_cast<std::size_t>(limit)) {
        throw CliError(ExitCode::Refused,
                       std::string(key) + ": " + std::to_string(text.size()) +
                           " characters, at most " + std::to_string(limit) +
                           (fieldRow.multiLine ? " (a line break counts two)" : ""));
    }
    return text;
}

std::pair<std::string, std::string> Assignment(const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        throw CliError(ExitCode::Usage, text + ": give KEY=VALUE");
    }
    // Only the first "=" splits, so a value may hold more of them: "A=b=c" gives "A" and "b=c". An
    // empty key or value passes through for the caller to judge.
    return {text.substr(0, equals), text.substr(equals + 1)};
}

std::string_view StatusWord(const app::ProgramVersion& version) {
    // Tested first, so an old-format version is never reported as retired or active.
    if (version.oldFormat) return "old-format";
    return version.retired ? "retired" : "active";
}

std::string KeyHelp(app::Container in) {
    std::string help;
    for (const app::FieldRow& fieldRow : app::FieldRows()) {
        if (fieldRow.in != in || fieldRow.key.empty()) continue;
        std::string line = "  " + std::string(fieldRow.key);
        // Pads the key column to 18 characters and, below, the name column to 36. resize also
        // cuts, so a longer key or name would lose its end.
        line.resize(18, ' ');
        line += std::string(fieldRow.name);
        line.resize(36, ' ');
        line += ToUtf8(fieldRow.label);
        if (const int limit = app::FieldLimit(fieldRow.field)) {
            line += " (at most " + std::to_string(limit) + ")";
        }
        help += line + "\n";
    }
    return help;
}

}  // namespace pregonix::cli
