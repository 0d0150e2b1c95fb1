#include "formats/pad/PadReader.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/pad/PadEncoding.h"
#include "formats/pad/PadTree.h"
#include "text/Control.h"
#include "text/Utf8.h"

namespace pregonix::pad {
namespace {

// A PAD file nests three deep below its root; this leaves room for any extension or signature
// and keeps the work on a hostile file's nesting bounded.
constexpr std::size_t kMaxDepth = 64;

// ReadPad and the kept document of WritePad parse alike, so that both see the same leaves:
// line ends stay as written (no parse_eol), the white space between elements stays (it is the
// kept document's layout), and so do comments and processing instructions. Without
// parse_doctype pugixml skips a DOCTYPE whole: its entities are never declared, so an
// &entity; of it stays text and nothing is ever fetched.
constexpr unsigned kParseOptions = (pugi::parse_default & ~pugi::parse_eol) |
                                   pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi;

// "U+0001"
std::string CodeName(char32_t code) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name = "U+00";
    name += kHex[(code >> 4) & 0xF];
    name += kHex[code & 0xF];
    return name;
}

// The first character of `value` that XML cannot hold, named ("U+0001"); empty for none.
std::string ForbiddenIn(std::string_view value) {
    const std::optional<text::ControlCharacter> found = text::FindCharacter(value, IsXmlForbidden);
    return found ? CodeName(found->code) : std::string();
}

// Where the text holds a character reference to U+0000 (&#0;, &#x00; ...), which pugixml would
// turn into the end of the value, silently; comments, CDATA sections and processing
// instructions hold no references.
std::optional<std::size_t> NulReference(std::string_view text) {
    const auto skipTo = [&](std::size_t at, std::string_view end) {
        const std::size_t found = text.find(end, at);
        return found == std::string_view::npos ? text.size() : found + end.size();
    };
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = text.find_first_of("<&", at);
        if (next == std::string_view::npos) return std::nullopt;
        const std::string_view rest = text.substr(next);
        if (rest.starts_with("<!--")) {
            at = skipTo(next + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            at = skipTo(next + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            at = skipTo(next + 2, "?>");
        } else if (rest.starts_with("&#")) {
            const bool hex = rest.size() > 2 && (rest[2] == 'x' || rest[2] == 'X');
            std::size_t digit = hex ? 3 : 2;
            bool zero = true;
            const std::size_t first = digit;
            for (; digit < rest.size(); ++digit) {
                const char c = rest[digit];
                const bool isDigit = (c >= '0' && c <= '9') ||
                                     (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
                if (!isDigit) break;
                zero = zero && c == '0';
            }
            if (digit > first && digit < rest.size() && rest[digit] == ';' && zero) return next;
            at = next + 2;
        } else {
            at = next + 1;
        }
    }
    return std::nullopt;
}
}  // namespace

// Parses the bytes of a PAD file into `doc` and finds its leaves.
Loaded Load(std::string_view bytes, pugi::xml_document& doc) {
    Loaded loaded{DecodeToUtf8(bytes), {}};
    const std::string& text = loaded.text;
    // pugixml would end the document at a NUL without saying so.
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos) {
        Fail("not XML: a NUL character at " + At(text, nul));
    }
    const pugi::xml_parse_result result =
        doc.load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    if (!result) {
        Fail(std::string("not XML: ") + result.description() + " at " +
             At(text, static_cast<std::size_t>(std::max<std::ptrdiff_t>(result.offset, 0))));
    }
    const pugi::xml_node root = doc.document_element();
    if (root.name() != kRoot) {
        Fail("not a PAD file: its root element is <" + Shown(root.name(), false) +
             ">, not XML_DIZ_INFO");
    }
    const auto position = [&](pugi::xml_node node) {
        return At(text, static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug(), 0)));
    };
    if (const std::optional<std::size_t> nul = NulReference(text)) {
        Fail("not XML: a character reference to U+0000, which XML cannot hold, at " +
             At(text, *nul));
    }
    // A value's control characters are the check's to name; anywhere else XML cannot hold them,
    // and the document could not be written back.
    const auto refuseForbidden = [&](std::string_view value, pugi::xml_node node,
                                     std::string_view where) {
        if (const std::string code = ForbiddenIn(value); !code.empty()) {
            Fail("not XML: " + std::string(where) + " holds the control character " + code +
                 ", which XML cannot hold, at " + position(node));
        }
    };
    const auto refuseInMarkup = [&](pugi::xml_node node) {
        if (node.type() == pugi::node_comment) refuseForbidden(node.value(), node, "a comment");
        if (node.type() == pugi::node_pi) {
            refuseForbidden(node.value(), node, "a processing instruction");
        }
    };
    // The text of an element that holds elements is layout, not a value.
    const auto refuseBetweenElements = [&](pugi::xml_node element) {
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (IsText(child)) refuseForbidden(child.value(), child, "the text between elements");
        }
    };
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        if (node != root) refuseInMarkup(node);
    }
    refuseBetweenElements(root);
    // pugixml turns a character reference to a surrogate or beyond U+10FFFF into bytes that
    // are not UTF-8; such a value could be neither shown nor written back.
    // Only a character reference can bring in what is not UTF-8: without one, the text checked
    // above is all there is.
    const bool references = text.find("&#") != std::string::npos;
    const auto checkReferences = [&](std::string_view value, pugi::xml_node node) {
        if (references && !text::IsUtf8(value)) {
            Fail("not XML: a character reference that names no character, at " + position(node));
        }
    };
    std::string path;
    std::vector<std::size_t> ends{0};  // where the path of each depth ends
    ForEachBelow(root, [&](pugi::xml_node node, std::size_t depth) {
        if (depth > kMaxDepth) {
            Fail("not a PAD file: its elements nest more than " + std::to_string(kMaxDepth) +
                 " deep, at " + position(node));
        }
        if (node.type() == pugi::node_pcdata) checkReferences(node.value(), node);
        refuseInMarkup(node);
        if (node.type() != pugi::node_element) return;
        for (const pugi::xml_attribute attribute : node.attributes()) {
            checkReferences(attribute.value(), node);
            refuseForbidden(attribute.value(), node, "an attribute");
        }
        ends.resize(depth);
        path.resize(ends.back());
        if (!path.empty()) path += '/';
        path += node.name();
        ends.push_back(path.size());
        if (HasElementChild(node)) {
            refuseBetweenElements(node);
        } else {
            loaded.leaves.emplace(path, node);
        }
    });
    return loaded;
}

PadRead ReadPad(std::string_view bytes) {
    pugi::xml_document doc;
    const Loaded loaded = Load(bytes, doc);
    PadRead read;
    for (const auto& [path, element] : loaded.leaves) read.values.emplace(path, TextOf(element));
    if (const auto version = read.values.find(Path(kVersionPath)); version != read.values.end()) {
        read.version = Trim(version->second);
    }
    return read;
}

std::optional<text::ControlCharacter> ValueControlCharacter(std::string_view value) {
    return text::FindControlCharacter(Trim(value), text::kLineSpacing);
}

std::string SingleLine(std::string_view text) {
    std::string line;
    bool space = false;
    for (const char c : Trim(text)) {
        if (kWhiteSpace.find(c) != std::string_view::npos) {
            space = true;
            continue;
        }
        if (space) line += ' ';
        space = false;
        line += c;
    }
    return line;
}

std::string MultiLine(std::string_view text) {
    const std::string_view trimmed = Trim(text);
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(trimmed.find_first_of("\r\n", start), trimmed.size());
        std::string_view line = trimmed.substr(start, end - start);
        line = line.substr(0, line.find_last_not_of(" \t") + 1);
        lines.push_back(line);
        if (end == trimmed.size()) break;
        start = end + (trimmed.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    const auto indentOf = [](std::string_view line) {
        return std::min(line.find_first_not_of(" \t"), line.size());
    };
    // The first line's indentation is what stands before it on its own line in the file; a
    // first line that shares its line with the start tag has none.
    const std::string_view before = text.substr(0, text.find_first_not_of(kWhiteSpace));
    std::size_t shared = 0;
    if (const std::size_t lineBreak = before.find_last_of("\r\n");
        lineBreak != std::string_view::npos && !trimmed.empty()) {
        shared = before.size() - lineBreak - 1;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (!lines[i].empty()) shared = std::min(shared, indentOf(lines[i]));
        }
    }
    std::string joined;
    joined.reserve(trimmed.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += "\r\n";
        joined += i == 0 ? lines[i] : lines[i].substr(std::min(shared, lines[i].size()));
    }
    return joined;
}

}  // namespace pregonix::pad
