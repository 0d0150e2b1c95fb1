/*
 * Writes single YAML scalars and reads one YAML document into a tree of YamlNode. For writing,
 * Scalar picks the plain, single-quoted or literal block form that suits the text. For reading,
 * ParseYaml checks the size, scans the raw bytes for nesting and only then runs yaml-cpp, whose
 * events TreeBuilder turns into nodes. What is refused ends in a ChannelError that names the file,
 * so a caller gets either a whole tree or an exception.
 */
#include "formats/winget/WingetYaml.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/exceptions.h>
#include <yaml-cpp/mark.h>
#include <yaml-cpp/parser.h>

#include <algorithm>
#include <array>
#include <sstream>

#include "formats/channel/Finding.h"

namespace pregonix::winget {
namespace {

using channel::ChannelError;

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// A letter or a character from U+00A1 up: nothing YAML gives a meaning at the start of a scalar.
bool StartsWithLetter(std::string_view text) {
    // The text must not be empty; CanBePlain tests that first. In UTF-8, U+00A1 is C2 A1, so a
    // first byte C2 needs a look at the second, and any higher first byte is already past that
    // character.
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x80) return IsAsciiLetter(text[0]);
    if (first == 0xC2) return text.size() > 1 && static_cast<unsigned char>(text[1]) >= 0xA1;
    return first > 0xC2;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    // Yields at least one line, and a trailing newline yields an empty last one: "a\n" gives "a"
    // and "". The views point into the text given.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The result has no line break at its end; the caller adds what follows. At column 0, "a\nb"
// becomes "|-" and then the lines "a" and "b", each indented by two blanks.
std::string LiteralBlock(std::string_view text, std::size_t column) {
    // A text that ends in a newline gets "+", which keeps the final breaks, and any other "-",
    // which drops them. The one newline is removed here because the break after the block's last
    // line stands for it.
    const bool keep = text.ends_with('\n');
    if (keep) text.remove_suffix(1);
    const std::vector<std::string_view> lines = SplitLines(text);
    // The block's indentation is taken from its first line that holds something; when that
    // line starts with a blank, the indentation has to be said.
    const auto firstFilled = std::find_if(lines.begin(), lines.end(),
                                          [](std::string_view line) { return !line.empty(); });
    // A reader would otherwise take the text's own leading blanks for indentation and lose them.
    // The 2 written below matches the two blanks that indent adds to the column.
    const bool sayIndent = firstFilled != lines.end() && firstFilled->front() == ' ';
    std::string block = "|";
    if (sayIndent) block += '2';
    block += keep ? '+' : '-';
    const std::string indent(column + 2, ' ');
    for (const std::string_view line : lines) {
        block += '\n';
        // Empty lines stay bare, so no line consists only of blanks.
        if (!line.empty()) block += indent;
        block += line;
    }
    return block;
}

std::string SingleQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        // Inside single quotes YAML gives a meaning to the quote alone, written twice: it's
        // becomes 'it''s'.
        if (c == '\'') quoted += '\'';
        quoted += c;
    }
    quoted += '\'';
    return quoted;
}

// --- Reading ---------------------------------------------------------------------------------

std::string Where(std::string_view file) {
    return std::string(file) + ": ";
}

// An upper bound of the nesting of the collections in the bytes, found without parsing, since
// the parser recurses once for each level. Each block collection sits at a column deeper than
// its parent's, or at the same column for a sequence under a key, so twice the open columns
// plus the open flow brackets bound the depth. Quoted scalars, comments and literal blocks are
// skipped; anything else unclear counts as deeper, never as shallower.
void CheckNesting(std::string_view bytes, std::string_view file) {
    // The start columns recorded for block collections, strictly increasing from bottom to top.
    // Lines further left pop the deeper ones.
    std::vector<std::size_t> columns;
    std::size_t flow = 0;
    char quote = 0;  // '\'' or '"' while inside a quoted scalar
    bool inBlockScalar = false;
    std::size_t blockParent = 0;
    const auto refuse = [&]() {
        throw ChannelError(Where(file) + "the YAML nests deeper than " +
                           std::to_string(kMaxNesting) + " levels");
    };
    const auto push = [&](std::size_t column) {
        // A column equal to the top is not added again. For "a:" followed by "- b: 1" the columns
        // are 0 and 2, counted as 4, while the real depth is 3: a map, a sequence and a map.
        if (columns.empty() || column > columns.back()) columns.push_back(column);
        if (2 * columns.size() + flow > kMaxNesting) refuse();
    };
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        const std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        // With no character but blanks the search gives npos, and the minimum turns that into the
        // length of the line.
        const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
        const bool blank = line.find_first_not_of(" \t\r") == std::string_view::npos;
        if (inBlockScalar) {
            // A blank line or one deeper than the parent still belongs to the block scalar. The
            // first other line ends it and is scanned as usual.
            if (blank || indent > blockParent) continue;
            inBlockScalar = false;
        }
        std::size_t at = 0;
        // Inside quotes or flow brackets indentation has no meaning, so the line is read from its
        // first character and the open columns stay as they are.
        if (quote == 0 && flow == 0) {
            if (blank) continue;
            while (!columns.empty() && columns.back() > indent) columns.pop_back();
            at = indent;
            // Without this skip the marker would start a plain scalar, and a bracket after it on
            // the same line would go uncounted.
            if (line.substr(at, 3) == "---" || line.substr(at, 3) == "...") at += 3;
        }
        bool plain = false;
        std::size_t plainStart = 0;
        for (; at < line.size(); ++at) {
            const char c = line[at];
            // The end of a line counts as a blank, so that the colon in "key:" is seen as ending a
            // key.
            const char next = at + 1 < line.size() ? line[at + 1] : ' ';
            const bool nextBlank = next == ' ' || next == '\t' || next == '\r';
            if (quote == '\'') {
                if (c == '\'') {
                    if (next == '\'') {
                        ++at;
                    } else {
                        quote = 0;
                    }
                }
                continue;
            }
            if (quote == '"') {
                if (c == '\\') {
                    // Skips the escaped character, so \" doesn't close the scalar.
                    ++at;
                } else if (c == '"') {
                    quote = 0;
                }
                continue;
            }
            if (plain) {
                // A colon inside a word, as in "a:b", belongs to the scalar. In flow context a
                // bracket or comma after it ends the key too.
                if (c == ':' && (nextBlank || (flow > 0 && std::string_view(",[]{}").find(next) !=
                                                               std::string_view::npos))) {
                    // The map's column is where its key began, not where the colon stands.
                    if (flow == 0) push(plainStart);
                    plain = false;
                } else if (c == '#' && (line[at - 1] == ' ' || line[at - 1] == '\t')) {
                    break;
                } else if (flow > 0 &&
                           std::string_view(",[]{}").find(c) != std::string_view::npos) {
                    plain = false;
                    --at;  // the bracket or comma again, outside the scalar
                }
                continue;
            }
            switch (c) {
                case ' ':
                case '\t':
                case '\r':
                case ',':
                    break;
                case '#':
                    at = line.size();
                    break;
                case '\'':
                case '"':
                    quote = c;
                    break;
                case '[':
                case '{':
                    ++flow;
                    if (2 * columns.size() + flow > kMaxNesting) refuse();
                    break;
                case ']':
                case '}':
                    // A closing bracket without an opening one must not take the unsigned count
                    // below zero.
                    if (flow > 0) --flow;
                    break;
                case '|':
                case '>':
                    if (flow == 0) {
                        inBlockScalar = true;
                        // Lines of the scalar are recognised by being deeper than this column. The
                        // rest of the header line is skipped, as it holds only indicators or a
                        // comment.
                        blockParent = columns.empty() ? 0 : columns.back();
                        at = line.size();
                    }
                    break;
                case '&':
                case '*':
                case '!':
                    // A property or an alias: its name runs to the next blank.
                    while (at + 1 < line.size() && line[at + 1] != ' ' && line[at + 1] != '\t') {
                        ++at;
                    }
                    break;
                case '-':
                case '?':
                case ':':
                    if (nextBlank) {
                        if (flow == 0) push(at);
                        break;
                    }
                    [[fallthrough]];
                default:
                    plain = true;
                    plainStart = at;
                    break;
            }
        }
    }
}

// Builds the tree from the parser's events. Anchors and aliases are refused: the manifests
// never need them, and an alias would let a small file stand for a huge one.
class TreeBuilder final : public YAML::EventHandler {
  public:
    // Copies the file name, which is used only in error messages.
    explicit TreeBuilder(std::string_view file) : file_(file) {}

    // Moves the tree out, so call it once, after the document has been read.
    YamlNode Take() { return std::move(root_); }

    void OnDocumentStart(const YAML::Mark&) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark& mark, YAML::anchor_t anchor) override {
        NoAnchor(mark, anchor);
        Add(YamlNode{}, mark);
    }
    void OnAlias(const YAML::Mark& mark, YAML::anchor_t) override {
        throw ChannelError(Where(file_) + "line " + std::to_string(mark.line + 1) +
                           ": YAML aliases are not accepted");
    }
    void OnScalar(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                  const std::string& value) override {
        NoAnchor(mark, anchor);
        YamlNode node;
        node.kind = YamlNode::Kind::Scalar;
        // The tag is ignored and the text kept as given: 1.10 stays "1.10" and never turns into a
        // number.
        node.text = value;
        Add(std::move(node), mark);
    }
    void OnSequenceStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                         YAML::EmitterStyle::value) override {
        NoAnchor(mark, anchor);
        Open(YamlNode::Kind::Sequence, mark);
    }
    void OnSequenceEnd() override { Close(); }
    void OnMapStart(const YAML::Mark& mark, const std::string&, YAML::anchor_t anchor,
                    YAML::EmitterStyle::value) override {
        NoAnchor(mark, anchor);
        Open(YamlNode::Kind::Map, mark);
    }
    void OnMapEnd() override { Close(); }
    void OnAnchor(const YAML::Mark& mark, const std::string&) override {
        // The number only has to differ from NullAnchor; NoAnchor then throws and names the line.
        NoAnchor(mark, YAML::anchor_t{1});
    }

  private:
    // A collection whose end event has not come yet, with the children gathered so far.
    struct Open_ {
        YamlNode node;
        std::optional<std::string> key;  // a map's key waiting for its value
    };

    void NoAnchor(const YAML::Mark& mark, YAML::anchor_t anchor) const {
        if (anchor != YAML::NullAnchor) {
            throw ChannelError(Where(file_) + "line " + std::to_string(mark.line + 1) +
                               ": YAML anchors are not accepted");
        }
    }
    void Open(YamlNode::Kind kind, const YAML::Mark& mark) {
        // In a map with no key waiting, the next node would be the key, and a collection can't be
        // one. Refusing it at its start avoids building it first.
        if (!open_.empty() && open_.back().node.kind == YamlNode::Kind::Map && !open_.back().key) {
            throw ChannelError(Where(file_) + "line " + std::to_string(mark.line + 1) +
                               ": a key that is not text");
        }
        YamlNode node;
        node.kind = kind;
        open_.push_back(Open_{std::move(node), std::nullopt});
        marks_.push_back(mark);
    }
    // The finished collection is added only now, to the parent that is back on top of the stack.
    // Its opening mark goes along, so that an error names the line where it began.
    void Close() {
        Open_ done = std::move(open_.back());
        open_.pop_back();
        const YAML::Mark mark = marks_.back();
        marks_.pop_back();
        Add(std::move(done.node), mark);
    }
    void Add(YamlNode node, const YAML::Mark& mark) {
        // With nothing open the node is the document itself, be it a collection, a scalar or null.
        if (open_.empty()) {
            root_ = std::move(node);
            return;
        }
        Open_& parent = open_.back();
        if (parent.node.kind == YamlNode::Kind::Sequence) {
            parent.node.items.push_back(std::move(node));
            return;
        }
        // In a map, nodes arrive in turn as key and value. For "a: 1" the first call stores "a" as
        // the waiting key, and the second makes the entry and clears the key.
        if (!parent.key) {
            if (node.kind == YamlNode::Kind::Sequence || node.kind == YamlNode::Kind::Map) {
                throw ChannelError(Where(file_) + "line " + std::to_string(mark.line + 1) +
                                   ": a key that is not text");
            }
            // A repeated key is refused because Find returns the first match, which would hide the
            // second value.
            if (parent.node.Find(node.text)) {
                throw ChannelError(Where(file_) + "line " + std::to_string(mark.line + 1) +
                                   ": the key " + node.text + " is given twice");
            }
            parent.key = std::move(node.text);
            return;
        }
        parent.node.entries.push_back(YamlEntry{std::move(*parent.key), std::move(node)});
        parent.key.reset();
    }

    std::string file_;
    YamlNode root_;
    std::vector<Open_> open_;
    // Runs parallel to open_, one mark for each open collection; Open and Close must change both
    // together.
    std::vector<YAML::Mark> marks_;
};

}  // namespace

// Errs towards quoting: a text that starts with a digit or a sign is refused here, so a version
// such as 1.10 is written in quotes and isn't read back as a number.
bool CanBePlain(std::string_view text) {
    if (text.empty() || text.find_first_of("\n\r\t") != std::string_view::npos) return false;
    if (text.front() == ' ' || text.back() == ' ' || !StartsWithLetter(text)) return false;
    // A colon or # has a meaning only next to a blank or at the end: "a:b" and "C#" may be plain,
    // "a: b" and "a #b" may not.
    if (text.find(": ") != std::string_view::npos || text.find(" #") != std::string_view::npos ||
        text.back() == ':') {
        return false;
    }
    // Words that YAML readers may take for a boolean or null. Only the whole text counts, in any
    // case: "No" is quoted, "No limits" is not.
    static constexpr std::array<std::string_view, 10> kWords = {
        "y", "n", "yes", "no", "true", "false", "on", "off", "null", "~"};
    const std::string lower = Lower(text);
    return std::find(kWords.begin(), kWords.end(), lower) == kWords.end();
}

// The column matters only for text with a newline, where the block's lines are indented two blanks
// beyond it.
std::string Scalar(std::string_view text, std::size_t column) {
    if (text.find('\n') != std::string_view::npos) return LiteralBlock(text, column);
    if (CanBePlain(text)) return std::string(text);
    return SingleQuoted(text);
}

// Returns a pointer into entries, valid until they change. A scalar or a sequence has no entries,
// so asking one for a key gives null.
const YamlNode* YamlNode::Find(std::string_view key) const {
    for (const auto& [name, node] : entries) {
        if (name == key) return &node;
    }
    return nullptr;
}

YamlNode ParseYaml(std::string_view bytes, std::string_view file) {
    // Comes before the scan and the copy into the stream, so an oversized input costs no more than
    // this comparison.
    if (bytes.size() > channel::kMaxChannelFileBytes) {
        throw ChannelError(Where(file) + "larger than " +
                           std::to_string(channel::kMaxChannelFileBytes / (1024 * 1024)) +
                           " MiB, not read");
    }
    // Has to run before the parser, which recurses with the nesting.
    CheckNesting(bytes, file);
    std::istringstream in{std::string(bytes)};
    TreeBuilder builder(file);
    try {
        YAML::Parser parser(in);
        if (!parser.HandleNextDocument(builder)) {
            throw ChannelError(Where(file) + "holds no YAML document");
        }
        // A second builder keeps nodes of a further document out of the tree already built.
        // Reading on also brings up syntax errors after the first document.
        TreeBuilder rest(file);
        if (parser.HandleNextDocument(rest)) {
            throw ChannelError(Where(file) + "holds more than one YAML document");
        }
    } catch (const YAML::Exception& error) {
        // yaml-cpp counts lines from 0, users from 1.
        throw ChannelError(Where(file) + "not YAML: line " + std::to_string(error.mark.line + 1) +
                           ": " + error.msg);
    }
    return builder.Take();
}

}  // namespace pregonix::winget
