/*
 * Lays out the --help text so that descriptions wrap at word boundaries. CLI11 calls the three
 * overrides below; subcommands and options go through Entry, which sets the name in a left column
 * and the description in a right one, while the application's description goes straight to
 * Wrapped. Wrapped does the line breaking for them all and keeps no state between calls.
 */
#include "cli/HelpFormat.h"

#include <CLI/CLI.hpp>
#include <sstream>

namespace pregonix::cli {

namespace {

// Characters, not bytes: the help holds a few UTF-8 symbols.
std::size_t Width(std::string_view utf8) {
    std::size_t width = 0;
    for (const char c : utf8) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so only the first byte of a character
        // counts: the two bytes of "é" add 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
    }
    return width;
}

// The options' column, as CLI11 lays it out, and the commands' (their names are short).
constexpr std::size_t kOptionColumn = 30;
constexpr std::size_t kCommandColumn = 16;

class Formatter : public CLI::Formatter {
  public:
    std::string make_description(const CLI::App* app) const override {
        const std::string description = app->get_description();
        return description.empty() ? std::string() : Wrapped(description, 0, 0) + "\n\n";
    }

    std::string make_subcommand(const CLI::App* sub) const override {
        return Entry(sub->get_display_name(true), sub->get_description(), kCommandColumn);
    }

    std::string make_option(const CLI::Option* option, bool positional) const override {
        return Entry(make_option_name(option, positional) + make_option_opts(option),
                     make_option_desc(option), kOptionColumn);
    }

  private:
    // "  name", then the description from `column` on (on a line of its own after a long name).
    static std::string Entry(const std::string& name, const std::string& description,
                             std::size_t column) {
        std::string entry = "  " + name;
        if (description.empty()) return entry + "\n";
        // The 1 is the blank that must part name and description: at column 30 an entry of 29
        // characters stays on the line, one of 30 does not.
        if (Width(entry) + 1 > column) {
            entry += "\n";
            entry.append(column, ' ');
        } else {
            entry.append(column - Width(entry), ' ');
        }
        return entry + Wrapped(description, column, column) + "\n";
    }
};

}  // namespace

std::string Wrapped(std::string_view text, std::size_t first, std::size_t indent) {
    std::string out;
    std::size_t column = first;
    bool start = true;  // nothing on the current line yet
    const auto newLine = [&] {
        out += "\n";
        out.append(indent, ' ');
        column = indent;
        start = true;
    };
    std::size_t from = 0;
    bool firstLine = true;
    // With `<=` the empty line after a final line feed still gets its turn.
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        const std::string_view line = text.substr(from, end - from);
        if (!firstLine) newLine();
        firstLine = false;
        if (line.starts_with(' ')) {
            // `column` is not updated here; the next line starts through newLine, which resets it.
            out += line;
        } else {
            std::size_t at = 0;
            while (at < line.size()) {
                const std::size_t blank = std::min(line.find(' ', at), line.size());
                const std::string_view word = line.substr(at, blank - at);
                // Runs of blanks yield empty words, which are skipped, so they collapse into one.
                at = blank + 1;
                if (word.empty()) continue;
                // From column 95 a word of 4 ends at exactly 100 and stays; one of 5 wraps. A word
                // wider than a whole line is written unbroken.
                if (!start && column + 1 + Width(word) > kHelpWidth) newLine();
                if (!start) {
                    out += ' ';
                    ++column;
                }
                out += word;
                column += Width(word);
                start = false;
            }
        }
        if (end == text.size()) break;
        from = end + 1;
    }
    // A blank line keeps no trailing blanks.
    std::string trimmed;
    // newLine writes the indent before empty lines too, so each line is trimmed here.
    std::istringstream lines(out);
    bool firstOut = true;
    for (std::string each; std::getline(lines, each);) {
        while (!each.empty() && each.back() == ' ') each.pop_back();
        if (!firstOut) trimmed += "\n";
        trimmed += each;
        firstOut = false;
    }
    return trimmed;
}

std::shared_ptr<CLI::Formatter> WrappingFormatter() {
    return std::make_shared<Formatter>();
}

}  // namespace pregonix::cli
