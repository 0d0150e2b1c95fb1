// What the README and the manual page say pregonix-cli has, against the command line itself:
// its commands and its exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "CliTesting.h"
#include "TempFolder.h"

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& file) {
    std::ifstream in(fs::path(PREGONIX_SOURCE_DIR) / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << file;
    return text.str();
}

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
        if (in && line.starts_with(to)) break;
        if (in) section.push_back(line);
        if (line.starts_with(from)) in = true;
    }
    EXPECT_TRUE(in) << "no " << from;
    return section;
}

std::set<int> Numbers(const std::string& text) {
    std::set<int> numbers;
    const std::regex number(R"(\b\d+\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
         it != std::sregex_iterator(); ++it) {
        numbers.insert(std::stoi(it->str()));
    }
    return numbers;
}

const std::set<int> kExitCodes = {0, 1, 64, 65, 66, 70, 73, 74, 75};

std::set<std::string> Commands() {
    const std::vector<std::string> names = cli::CommandNames();
    return {names.begin(), names.end()};
}

TEST(CliDocs, TheReadmeListsEveryCommandAndExitCode) {
    const std::string readme = Source("README.md");
    // The command block: each line starts with the command's words, then its arguments.
    std::set<std::string> listed;
    const std::regex words(R"(^[a-z][a-z-]*( (list|add|edit|remove|import|export|check))?)");
    for (const std::string& line : Section(readme, "pregonix-cli [--folder DIR]", "```")) {
        std::smatch match;
        if (std::regex_search(line, match, words)) listed.insert(match.str());
    }
    EXPECT_EQ(listed, Commands());

    const std::size_t from = readme.find("The exit codes are");
    ASSERT_NE(from, std::string::npos);
    EXPECT_EQ(Numbers(readme.substr(from, readme.find(';', from) - from)), kExitCodes);
}

TEST(CliDocs, TheManualPageListsEveryCommandAndExitCode) {
    const std::string page = Source("packaging/man/pregonix-cli.1");
    // Each command is the first argument of the line after a .TP, quoted when it is two words.
    std::set<std::string> listed;
    const std::regex first(R"re(^\.B[IR]? +("([^"]+)"|(\S+)))re");
    const std::vector<std::string> commands = Section(page, ".SH COMMANDS", ".SH");
    for (std::size_t i = 0; i + 1 < commands.size(); ++i) {
        std::smatch match;
        if (commands[i] != ".TP" || !std::regex_search(commands[i + 1], match, first)) continue;
        std::string name = match[2].matched ? match[2].str() : match[3].str();
        name = std::regex_replace(name, std::regex(R"(\\-)"), "-");
        listed.insert(name);
    }
    EXPECT_EQ(listed, Commands());

    std::string codes;
    for (const std::string& line : Section(page, ".SH EXIT STATUS", ".SH")) {
        if (line.starts_with(".B ")) codes += line.substr(3) + " ";
    }
    EXPECT_EQ(Numbers(codes), kExitCodes);
}

TEST(CliDocs, TheToolsHelpListsEveryExitCode) {
    const TempFolder folder;
    const std::string help = RunOn(folder.path(), {"--help"}).out;
    const std::size_t from = help.find("Exit codes:");
    ASSERT_NE(from, std::string::npos) << help;
    EXPECT_EQ(Numbers(help.substr(from, help.find(". ", from) - from)), kExitCodes);
}

}  // namespace
}  // namespace pregonix::testing
