// What the README and the manual page say pregonix-cli has, against the command line itself:
// its commands and its exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "CliTesting.h"
#include "TempFolder.h"
#include "cli/Commands.h"

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;

// Reads a file of the source tree, whose root the build passes in as PREGONIX_SOURCE_DIR. A file
// that is missing or empty is reported by name, and the test goes on with an empty text.
std::string Source(const std::string& file) {
    std::ifstream in(fs::path(PREGONIX_SOURCE_DIR) / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << file;
    return text.str();
}

// A last line without a line break still counts, and a closing line break adds no empty line after
// it.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The text from the first line starting with `from` (excluded) to the next starting with `to`.
std::vector<std::string> Section(const std::string& text, std::string_view from,
                                 std::string_view to) {
    std::vector<std::string> section;
    bool in = false;
    for (const std::string& line : Lines(text)) {
        // The end is tested before the start is noted, and only once inside. That is why ".SH
        // COMMANDS" can open a section that ends at ".SH": the heading matches both but does not
        // end itself.
        if (in && line.starts_with(to)) break;
        if (in) section.push_back(line);
        if (line.starts_with(from)) in = true;
    }
    // Only a missing start is reported. Without an end line the section runs to the end of the
    // text.
    EXPECT_TRUE(in) << "no " << from;
    return section;
}

// Collects whole numbers as a set, so order and repeats do not matter. Digits joined to letters
// are skipped, but "1.2" would give 1 and 2, so callers pass only the passage that holds the
// codes.
std::set<int> Numbers(const std::string& text) {
    std::set<int> numbers;
    const std::regex number(R"(\b\d+\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
         it != std::sregex_iterator(); ++it) {
        numbers.insert(std::stoi(it->str()));
    }
    return numbers;
}

// The README, the manual page and the tool's own help are each held against this set. A new exit
// code has to be added here and in all three.
const std::set<int> kExitCodes = {0, 1, 64, 65, 66, 70, 73, 74, 75};

// The names as a set, because the documents may list the commands in an order of their own.
std::set<std::string> Commands() {
    const std::vector<std::string> names = cli::CommandNames();
    return {names.begin(), names.end()};
}

TEST(CliDocs, TheReadmeListsEveryCommandAndExitCode) {
    const std::string readme = Source("README.md");
    // The command block: each line starts with the command's words, then its arguments.
    std::set<std::string> listed;
    // Takes the first word, and the second only if it is one of those named here: "sites add web"
    // gives "sites add", while a line with arguments in capitals gives its first word alone. A new
    // second word of a command must be added to the pattern.
    const std::regex words(R"(^[a-z][a-z-]*( (list|add|edit|remove|import|export|check))?)");
    for (const std::string& line : Section(readme, "pregonix-cli [--folder DIR]", "```")) {
        std::smatch match;
        if (std::regex_search(line, match, words)) listed.insert(match.str());
    }
    EXPECT_EQ(listed, Commands());

    const std::size_t from = readme.find("The exit codes are");
    ASSERT_NE(from, std::string::npos);
    // The codes are read up to the next semicolon, so that sentence must hold no other number.
    EXPECT_EQ(Numbers(readme.substr(from, readme.find(';', from) - from)), kExitCodes);
}

TEST(CliDocs, TheManualPageListsEveryCommandAndExitCode) {
    const std::string page = Source("packaging/man/pregonix-cli.1");
    // Each command is the first argument of the line after a .TP, quoted when it is two words.
    std::set<std::string> listed;
    // Group 2 is a name in quotation marks and group 3 a bare one, after .B, .BI or .BR. Only one
    // of the two can match, which is how the name is chosen below.
    const std::regex first(R"re(^\.B[IR]? +("([^"]+)"|(\S+)))re");
    const std::vector<std::string> commands = Section(page, ".SH COMMANDS", ".SH");
    // The name stands on the line after .TP, so the loop stops one line early to keep i + 1 in
    // range.
    for (std::size_t i = 0; i + 1 < commands.size(); ++i) {
        std::smatch match;
        if (commands[i] != ".TP" || !std::regex_search(commands[i + 1], match, first)) continue;
        std::string name = match[2].matched ? match[2].str() : match[3].str();
        // The page writes a hyphen as \-, so "new\-version" must become "new-version" before it is
        // compared with the command table.
        name = std::regex_replace(name, std::regex(R"(\\-)"), "-");
        listed.insert(name);
    }
    EXPECT_EQ(listed, Commands());

    std::string codes;
    for (const std::string& line : Section(page, ".SH EXIT STATUS", ".SH")) {
        // The blank keeps neighbouring codes apart: without it 64 and 65 would run together and be
        // read as 6465.
        if (line.starts_with(".B ")) codes += line.substr(3) + " ";
    }
    EXPECT_EQ(Numbers(codes), kExitCodes);
}

// The spellings of a parameter: "-o" and "--output" of "-o,--output".
std::vector<std::string> Spellings(std::string_view name) {
    std::vector<std::string> spellings;
    std::istringstream in{std::string(name)};
    // Splits at commas without trimming, so the spellings must be written with no blanks between
    // them.
    for (std::string each; std::getline(in, each, ',');) spellings.push_back(each);
    return spellings;
}

// What the manual page says of a command: its .TP entry up to the next.
std::string ManualEntry(const std::string& page, const std::string& command) {
    std::string quoted = command.find(' ') == std::string::npos ? command : "\"" + command + "\"";
    // Brings the name into the page's form: "new-version" is looked for as "new\-version", and a
    // name of two words in its quotation marks.
    quoted = std::regex_replace(quoted, std::regex("-"), "\\-");
    const std::vector<std::string> lines = Section(page, ".SH COMMANDS", ".SH");
    std::string entry;
    // Starts at 1 because each step looks back at the line before for the .TP.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i - 1] != ".TP") continue;
        const std::string& head = lines[i];
        const std::size_t blank = head.find(' ');
        // Only the start of the text after the macro is compared, since the command's arguments
        // may follow on the same line.
        if (blank == std::string::npos || !head.substr(blank + 1).starts_with(quoted)) continue;
        for (std::size_t j = i; j < lines.size() && lines[j] != ".TP"; ++j)
            entry += lines[j] + "\n";
    }
    return entry;
}

TEST(CliDocs, TheManualPageNamesEveryOptionOfEachCommand) {
    const std::string page = Source("packaging/man/pregonix-cli.1");
    for (const cli::CommandRow& row : cli::CommandRows()) {
        const std::string command = cli::CommandName(row);
        const std::string entry = ManualEntry(page, command);
        ASSERT_FALSE(entry.empty()) << command;
        for (const cli::Param& param : row.params) {
            // Parameters without a leading hyphen are positional and are not looked for.
            if (!param.name.starts_with("-")) continue;
            bool named = false;
            for (const std::string& spelling : Spellings(param.name)) {
                const std::string roff = std::regex_replace(spelling, std::regex("-"), "\\-");
                // One spelling in the entry is enough: for "-o,--output" either form will do.
                named = named || entry.find(roff) != std::string::npos;
            }
            EXPECT_TRUE(named) << command << " " << param.name << " in\n" << entry;
        }
    }
}

// The completion offers every option, and skips the value of each that takes one, as the
// table has them; it offers the layouts announce takes.
TEST(CliDocs, TheCompletionKnowsEveryOptionAndLayout) {
    const std::string script = Source("src/cli/pregonix-cli.bash");
    std::smatch match;
    // Captures the words the script offers when the current word starts with a hyphen. The pattern
    // follows the script's exact wording, so rewording that line means changing it here as well.
    ASSERT_TRUE(std::regex_search(
        script, match,
        std::regex(R"re(current == -\* \]\]; then\s+COMPREPLY=\(\$\(compgen -W "([^"]+)")re")));
    std::set<std::string> offered;
    std::istringstream words(match[1].str());
    for (std::string word; words >> word;) offered.insert(word);
    ASSERT_TRUE(std::regex_search(script, match,
                                  std::regex(R"re(\n\s+(--field [^)]+)\) \(\(i\+\+\)\) ;;)re")));
    std::set<std::string> skipped;
    // The captured case pattern separates its options with " | ". With those replaced by blanks,
    // it splits into words like the list above.
    std::istringstream values(std::regex_replace(match[1].str(), std::regex(R"( \| )"), " "));
    for (std::string word; values >> word;) skipped.insert(word);

    // These belong to the tool as a whole and stand in no command's row, so they are added by
    // hand.
    std::set<std::string> options = {"--help", "--folder", "--json", "--version"};
    std::set<std::string> taking = {};
    for (const cli::CommandRow& row : cli::CommandRows()) {
        for (const cli::Param& param : row.params) {
            if (!param.name.starts_with("-")) continue;
            const std::vector<std::string> spellings = Spellings(param.name);
            // Only the last spelling is offered, "--output" of "-o,--output". The skipping below
            // has to know every spelling, because a user may type any of them before a value.
            options.insert(spellings.back());
            if (param.kind == cli::ParamKind::Option) {
                taking.insert(spellings.begin(), spellings.end());
            }
        }
    }
    // Equal sets fail both ways: on an option the script lacks and on one it still offers after
    // the table dropped it.
    EXPECT_EQ(offered, options);
    EXPECT_EQ(skipped, taking);

    ASSERT_TRUE(std::regex_search(
        script, match, std::regex(R"re(announce\) COMPREPLY=\(\$\(compgen -W "([^"]+)")re")));
    std::vector<std::string> layouts;
    std::istringstream words2(match[1].str());
    for (std::string word; words2 >> word;) layouts.push_back(word);
    const std::span<const std::string_view> expected = cli::LayoutWords();
    // Compared as vectors, so the layouts must also come in the table's order.
    EXPECT_EQ(layouts, std::vector<std::string>(expected.begin(), expected.end()));
}

// Characters, not bytes: the help quotes a few symbols.
std::size_t Columns(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        // In UTF-8 each byte after the first of a character has the form 10xxxxxx. Leaving those
        // out counts characters: the degree sign, \xC2\xB0, is one column.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::size_t Occurrences(const std::string& text, const std::string& word) {
    std::size_t count = 0;
    // The search goes on one character after each hit, so hits inside longer words count too.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        ++count;
    }
    return count;
}

TEST(CliHelp, EveryHelpFitsInAHundredColumnsAndShowsEachKeyTableOnce) {
    const TempFolder folder;
    std::vector<std::vector<std::string>> helps = {{"--help"}};
    for (const cli::GroupRow& group : cli::GroupRows()) {
        // Groups and commands are taken from the tables, so new ones are measured without a change
        // here. A command in a group needs the group's word first.
        helps.push_back({std::string(group.name), "--help"});
    }
    for (const cli::CommandRow& row : cli::CommandRows()) {
        std::vector<std::string> words;
        if (!row.group.empty()) words.emplace_back(row.group);
        words.emplace_back(row.name);
        words.emplace_back("--help");
        helps.push_back(words);
    }
    for (const std::vector<std::string>& arguments : helps) {
        std::string shown;
        for (const std::string& word : arguments) shown += word + " ";
        SCOPED_TRACE(shown);
        const CliResult result = RunOn(folder.path(), arguments);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.err, "");
        for (const std::string& line : Lines(result.out)) {
            EXPECT_LE(Columns(line), 100u) << line;
        }
    }
    // A field's window name stands in its key table alone.
    const std::string help = RunOn(folder.path(), {"--help"}).out;
    EXPECT_EQ(Occurrences(help, "appSysReq"), 1u) << help;
    EXPECT_EQ(Occurrences(help, "CoURL"), 1u) << help;
    // Both commands work on program fields, so their help has that key table and not the
    // company's.
    for (const char* command : {"show", "set"}) {
        const std::string own = RunOn(folder.path(), {command, "--help"}).out;
        EXPECT_EQ(Occurrences(own, "appSysReq"), 1u) << own;
        EXPECT_EQ(Occurrences(own, "CoURL"), 0u) << own;
    }
    EXPECT_EQ(Occurrences(RunOn(folder.path(), {"company", "--help"}).out, "CoURL"), 1u);
    EXPECT_EQ(Occurrences(RunOn(folder.path(), {"programs", "--help"}).out, "appSysReq"), 0u);
}

TEST(CliDocs, TheToolsHelpListsEveryExitCode) {
    const TempFolder folder;
    const std::string help = RunOn(folder.path(), {"--help"}).out;
    const std::size_t from = help.find("Exit codes:");
    ASSERT_NE(from, std::string::npos) << help;
    // The passage ends at the first full stop followed by a blank, so a code list that is split
    // into two sentences would be cut short.
    EXPECT_EQ(Numbers(help.substr(from, help.find(". ", from) - from)), kExitCodes);
}

}  // namespace
}  // namespace pregonix::testing
