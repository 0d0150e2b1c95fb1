#include "formats/pad/PadDocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/Cp1252.h"

namespace pregonix::pad {
namespace {

constexpr std::string_view kRoot = "XML_DIZ_INFO";
constexpr std::string_view kVersionPath = "MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION";
constexpr std::string_view kEditorPath = "MASTER_PAD_VERSION_INFO/MASTER_PAD_EDITOR";
constexpr std::string_view kWrittenVersion = "3.11";
constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" ?>)";
constexpr std::string_view kWhiteSpace = " \t\r\n";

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

// Raw output keeps the kept document's own white space; an empty element is written with an
// end tag, as PAD files have it and as readers that look for "</Name>" expect.
constexpr unsigned kFormat = pugi::format_raw | pugi::format_no_empty_element_tags;

[[noreturn]] void Fail(const std::string& message) {
    throw PadError(message);
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(kWhiteSpace) == std::string_view::npos;
}

std::string_view Trim(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(kWhiteSpace);
    if (begin == std::string_view::npos) return {};
    return text.substr(begin, text.find_last_not_of(kWhiteSpace) - begin + 1);
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The length of the run of ASCII bytes at the start of `text`, eight bytes at a time where it
// can: most of a PAD file is ASCII, and it is read more than once.
std::size_t AsciiRun(std::string_view text) {
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, 8);
        if ((word & 0x8080808080808080ull) != 0) break;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    return at;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t at = AsciiRun(text); at < text.size(); at += AsciiRun(text.substr(at))) {
        char32_t code = 0;
        if (!store::NextCodePoint(text, at, code)) return false;
    }
    return true;
}

// "line L, column C" of the byte at `offset` of UTF-8 text. Columns count characters, so a
// position means the same whatever encoding the file was in; CR LF, CR and LF each end a line.
std::string At(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' || (c == '\n' && (i == 0 || text[i - 1] != '\r'))) {
            ++line;
            column = 1;
        } else if (c != '\n' && (c & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A name from the file as a message may show it: cut short, and only printable ASCII when the
// text's encoding is not known.
std::string Shown(std::string_view text, bool asciiOnly) {
    constexpr std::size_t kShown = 40;
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool lead = (byte & 0xC0) != 0x80;
        if (lead && shown.size() >= kShown) return shown + "...";
        shown.push_back((byte < 0x20 || byte == 0x7F || (asciiOnly && byte >= 0x80)) ? '?' : c);
    }
    return shown;
}

// --- Control characters -------------------------------------------------------------------

bool IsControl(char32_t c) {
    return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c >= 0x7F && c < 0xA0);
}

// What XML 1.0 cannot hold, raw or as a reference: the C0 controls but tab and line breaks.
bool IsXmlForbidden(char32_t c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

template <typename Wanted>
std::optional<ControlCharacter> FindCharacter(std::string_view text, Wanted&& wanted) {
    const std::string_view trimmed = Trim(text);
    std::size_t position = 1;
    for (std::size_t at = 0; at < trimmed.size(); ++position) {
        char32_t code = 0;
        if (!store::NextCodePoint(trimmed, at, code)) {
            ++at;
            continue;
        }
        if (wanted(code)) return ControlCharacter{code, position};
    }
    return std::nullopt;
}

std::string CodeName(char32_t code) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string name = "U+00";
    name += kHex[(code >> 4) & 0xF];
    name += kHex[code & 0xF];
    return name;
}

// The first character of `value` that XML cannot hold, named ("U+0001"); empty for none.
std::string ForbiddenIn(std::string_view value) {
    const std::optional<ControlCharacter> found = FindCharacter(value, IsXmlForbidden);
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

// --- Encodings ----------------------------------------------------------------------------

// The value of encoding="..." in the XML declaration that opens `bytes`, if it names one.
std::optional<std::string_view> DeclaredEncoding(std::string_view bytes) {
    std::size_t at = bytes.find_first_not_of(kWhiteSpace);
    if (at == std::string_view::npos || bytes.substr(at, 5) != "<?xml") return std::nullopt;
    at += 5;
    const std::size_t end = std::min(bytes.find("?>", at), bytes.size());
    const std::string_view declaration = bytes.substr(at, end - at);
    std::size_t i = 0;
    for (;;) {
        i = declaration.find_first_not_of(kWhiteSpace, i);
        if (i == std::string_view::npos) return std::nullopt;
        const std::size_t nameEnd = std::min(declaration.find_first_of(" \t\r\n=", i), end - at);
        const std::string_view name = declaration.substr(i, nameEnd - i);
        i = declaration.find_first_not_of(kWhiteSpace, nameEnd);
        if (i == std::string_view::npos || declaration[i] != '=') return std::nullopt;
        i = declaration.find_first_not_of(kWhiteSpace, i + 1);
        if (i == std::string_view::npos || (declaration[i] != '"' && declaration[i] != '\'')) {
            return std::nullopt;
        }
        const std::size_t close = declaration.find(declaration[i], i + 1);
        if (close == std::string_view::npos) return std::nullopt;
        if (Lower(name) == "encoding") return declaration.substr(i + 1, close - i - 1);
        i = close + 1;
    }
}

std::string FromUtf16(std::string_view bytes, bool littleEndian) {
    if (bytes.size() % 2 != 0) Fail("the file is not valid UTF-16: it ends inside a character");
    const auto unit = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(littleEndian ? first | (second << 8) : (first << 8) | second);
    };
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 2);
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        char32_t code = unit(at);
        if (code >= 0xD800 && code <= 0xDFFF) {
            const char32_t low = at + 2 < bytes.size() ? unit(at + 2) : 0;
            if (code > 0xDBFF || low < 0xDC00 || low > 0xDFFF) {
                Fail("the file is not valid UTF-16: half a surrogate pair at " +
                     At(text, text.size()));
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        }
        store::AppendUtf8(text, code);
    }
    return text;
}

std::string FromLatin1(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char c : bytes) store::AppendUtf8(text, static_cast<unsigned char>(c));
    return text;
}

// `skipped` is the length of the byte-order mark before `bytes`, so the offset named is the
// file's own.
std::string CheckedUtf8(std::string_view bytes, std::size_t skipped) {
    for (std::size_t at = AsciiRun(bytes); at < bytes.size(); at += AsciiRun(bytes.substr(at))) {
        char32_t code = 0;
        if (!store::NextCodePoint(bytes, at, code)) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(bytes[at]);
            Fail(std::string("the file is not valid UTF-8: the byte 0x") + kHex[byte >> 4] +
                 kHex[byte & 0xF] + " at " + At(bytes, at) + " (offset " +
                 std::to_string(at + skipped) +
                 "); a file in another encoding must name it in its declaration, e.g. "
                 "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>");
        }
    }
    return std::string(bytes);
}

// The file as UTF-8 text. A byte-order mark decides the encoding; without one, the
// declaration does, and UTF-8 is the default, as in XML.
std::string DecodeToUtf8(std::string_view bytes) {
    if (bytes.size() > kMaxPadBytes) {
        Fail("the file is " + std::to_string(bytes.size()) +
             " bytes long; Pregonix reads PAD files of up to " + std::to_string(kMaxPadBytes) +
             " bytes");
    }
    using namespace std::string_view_literals;
    // UTF-32's marks first: the little-endian one begins like UTF-16's.
    if (bytes.starts_with("\xFF\xFE\0\0"sv) || bytes.starts_with("\0\0\xFE\xFF"sv)) {
        Fail("the file's encoding UTF-32 is not one Pregonix reads");
    }
    if (bytes.starts_with("\xFF\xFE"sv)) return FromUtf16(bytes.substr(2), true);
    if (bytes.starts_with("\xFE\xFF"sv)) return FromUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xEF\xBB\xBF"sv)) return CheckedUtf8(bytes.substr(3), 3);
    // UTF-16 without a mark still opens with "<?" in two-byte units.
    if (bytes.starts_with("<\0?\0"sv)) return FromUtf16(bytes, true);
    if (bytes.starts_with("\0<\0?"sv)) return FromUtf16(bytes, false);

    const std::optional<std::string_view> declared = DeclaredEncoding(bytes);
    if (!declared) return CheckedUtf8(bytes, 0);
    const std::string name = Lower(*declared);
    if (name == "utf-8" || name == "utf8") return CheckedUtf8(bytes, 0);
    if (name == "iso-8859-1" || name == "iso8859-1" || name == "iso_8859-1" || name == "latin1" ||
        name == "latin-1") {
        return FromLatin1(bytes);
    }
    if (name == "windows-1252" || name == "cp1252" || name == "cp-1252" || name == "x-cp1252") {
        return store::Cp1252ToUtf8(bytes);
    }
    if (name.starts_with("utf-16") || name == "utf16") {
        Fail("the file's declaration names " + Shown(*declared, true) +
             ", but the file is not written in it (a UTF-16 PAD file begins with a byte-order "
             "mark)");
    }
    Fail("the file's encoding " + Shown(*declared, true) + " is not one Pregonix reads");
}

// --- The document -------------------------------------------------------------------------

// Calls visit(node, depth) for every node below `root` in document order (depth 1 for the
// root's children), without recursion: a hostile file may nest deeper than the stack allows.
template <typename Visit>
void ForEachBelow(pugi::xml_node root, Visit&& visit) {
    std::size_t depth = 1;
    pugi::xml_node node = root.first_child();
    while (node) {
        visit(node, depth);
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (!node.next_sibling()) {
            node = node.parent();
            --depth;
            if (node == root) return;
        }
        node = node.next_sibling();
    }
}

bool IsText(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

bool HasElementChild(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) return true;
    }
    return false;
}

std::string TextOf(pugi::xml_node element) {
    std::string text;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (IsText(child)) text += child.value();
    }
    return text;
}

using Leaves = std::map<Path, pugi::xml_node, std::less<>>;

struct Loaded {
    std::string text;  // the file as UTF-8: the parsed buffer, for positions and line ends
    Leaves leaves;     // the first leaf element of each path
};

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
        if (references && !IsUtf8(value)) {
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

// --- Writing ------------------------------------------------------------------------------

std::optional<std::size_t> Rank(std::string_view path);

// Names pugixml writes back as it read them: letters, digits and . - _ : and any character
// beyond ASCII, not starting with a digit, . or -.
bool IsElementPath(std::string_view path) {
    if (path.empty() || !IsUtf8(path)) return false;
    bool start = true;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/') {
            if (start) return false;
            start = true;
            continue;
        }
        const bool nameStart = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                               c == ':' || byte >= 0x80;
        const bool nameChar = nameStart || (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!(start ? nameStart : nameChar)) return false;
        start = false;
    }
    return !start;
}

void CheckWritable(std::string_view path, std::string_view text) {
    if (!IsElementPath(path)) Fail("\"" + Shown(path, true) + "\" is not an element's path");
    if (!IsUtf8(text)) Fail("the value of " + std::string(path) + " is not valid UTF-8");
    if (text.find('\0') != std::string_view::npos) {
        Fail("the value of " + std::string(path) + " holds a NUL character, which XML cannot hold");
    }
}

std::string Child(std::string_view parentPath, std::string_view name) {
    return parentPath.empty() ? std::string(name)
                              : std::string(parentPath) + "/" + std::string(name);
}

// Puts values into a document, adding the elements it lacks where the 3.11 order puts them
// and copying the document's own indentation for them, so that an added element looks as if
// the document's author had written it.
class Writer {
  public:
    Writer(pugi::xml_node root, std::string lineEnd, std::string indent, Leaves leaves)
        : root_(root),
          lineEnd_(std::move(lineEnd)),
          indent_(std::move(indent)),
          leaves_(std::move(leaves)) {}

    void Set(const Path& path, std::string_view text) {
        if (const auto found = leaves_.find(path);
            found != leaves_.end() && !HasElementChild(found->second)) {
            // An equal value leaves the element as the document has it, byte for byte.
            if (TextOf(found->second) != text) ReplaceText(found->second, text);
            return;
        }
        pugi::xml_node parent = root_;
        std::size_t start = 0;
        for (std::size_t slash = path.find('/'); slash != Path::npos;
             slash = path.find('/', start)) {
            parent = Container(parent, path.substr(0, slash),
                               std::string_view(path).substr(start, slash - start));
            start = slash + 1;
        }
        const pugi::xml_node leaf = Insert(parent, path, std::string_view(path).substr(start));
        ReplaceText(leaf, text);
        leaves_.insert_or_assign(path, leaf);
    }

  private:
    // The element `name` of `parent` that children go into: the first that has children of
    // its own, else the first that holds nothing but white space (whose value is lost: it
    // was an empty block); one that holds a value is left alone and a new one added.
    pugi::xml_node Container(pugi::xml_node parent, std::string_view path, std::string_view name) {
        pugi::xml_node blank;
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element || child.name() != name) continue;
            if (HasElementChild(child)) return child;
            if (!blank && IsBlank(TextOf(child))) blank = child;
        }
        return blank ? blank : Insert(parent, path, name);
    }

    // A new element `name` (whose path is `path`) in `parent`: after the last sibling that
    // the 3.11 order puts before it or beside it (a second language after the first), else
    // first; one the order does not know goes last.
    pugi::xml_node Insert(pugi::xml_node parent, std::string_view path, std::string_view name) {
        const std::string_view parentPath =
            path.size() > name.size() ? path.substr(0, path.size() - name.size() - 1) : "";
        const std::optional<std::size_t> rank = Rank(path);
        pugi::xml_node first;
        pugi::xml_node after;
        for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (!first) first = child;
            if (!rank) {
                after = child;
                continue;
            }
            const std::optional<std::size_t> childRank = Rank(Child(parentPath, child.name()));
            if (childRank && *childRank <= *rank) after = child;
        }
        const std::string elementName(name);
        if (first) {
            // Siblings are indented as the first one is.
            const std::string indent = IndentBefore(first);
            pugi::xml_node added;
            if (after) {
                added = parent.insert_child_after(elementName.c_str(), after);
                if (!indent.empty())
                    SetText(parent.insert_child_before(pugi::node_pcdata, added), indent);
            } else {
                added = parent.insert_child_before(elementName.c_str(), first);
                if (!indent.empty())
                    SetText(parent.insert_child_after(pugi::node_pcdata, added), indent);
            }
            return added;
        }
        // The first child of an empty block: one step deeper than the block, which closes on
        // a line of its own; in a document without line breaks, none.
        for (pugi::xml_node child = parent.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (child.type() == pugi::node_pcdata && IsBlank(child.value()))
                parent.remove_child(child);
            child = next;
        }
        const std::string line = LineOf(parent);
        if (line.empty()) return parent.append_child(elementName.c_str());
        SetText(parent.append_child(pugi::node_pcdata), line + indent_);
        const pugi::xml_node added = parent.append_child(elementName.c_str());
        SetText(parent.append_child(pugi::node_pcdata), line);
        return added;
    }

    // The white space before an element: its line break and indentation.
    static std::string IndentBefore(pugi::xml_node element) {
        const pugi::xml_node before = element.previous_sibling();
        if (before.type() == pugi::node_pcdata && IsBlank(before.value())) return before.value();
        return {};
    }

    // The line break and indentation an element starts on; "" when it shares its line.
    std::string LineOf(pugi::xml_node element) const {
        if (element == root_) return lineEnd_;
        std::string indent = IndentBefore(element);
        if (indent.find_first_of("\r\n") == std::string::npos) return {};
        return indent;
    }

    static void SetText(pugi::xml_node node, std::string_view text) {
        node.set_value(text.data(), text.size());
    }

    // Replaces the element's text, where its first text was; comments in it stay.
    static void ReplaceText(pugi::xml_node element, std::string_view text) {
        pugi::xml_node before;
        bool seen = false;
        for (pugi::xml_node child = element.first_child(); child;) {
            const pugi::xml_node next = child.next_sibling();
            if (IsText(child)) {
                if (!seen) before = child.previous_sibling();
                seen = true;
                element.remove_child(child);
            }
            child = next;
        }
        if (text.empty()) return;
        SetText(before ? element.insert_child_after(pugi::node_pcdata, before)
                       : element.prepend_child(pugi::node_pcdata),
                text);
    }

    pugi::xml_node root_;
    std::string lineEnd_;
    std::string indent_;
    Leaves leaves_;
};

class StringWriter final : public pugi::xml_writer {
  public:
    explicit StringWriter(std::string& out) : out_(out) {}
    void write(const void* data, std::size_t size) override {
        out_.append(static_cast<const char*>(data), size);
    }

  private:
    std::string& out_;
};

// The declaration, then each node at the top (comments, the root) on a line of its own:
// pugixml keeps no white space outside the root.
std::string Serialize(const pugi::xml_document& doc, std::string_view lineEnd) {
    std::string out(kDeclaration);
    out += lineEnd;
    StringWriter writer(out);
    for (pugi::xml_node node = doc.first_child(); node; node = node.next_sibling()) {
        node.print(writer, "", kFormat, pugi::encoding_utf8);
        out += lineEnd;
    }
    return out;
}

// The kept document's line end (that of its first line) and one step of its indentation
// (that of the root's first child); CR LF and a tab where it shows none.
std::pair<std::string, std::string> LayoutOf(const Loaded& loaded, pugi::xml_node root) {
    std::string lineEnd = "\r\n";
    if (const std::size_t lf = loaded.text.find('\n'); lf != std::string::npos) {
        lineEnd = lf > 0 && loaded.text[lf - 1] == '\r' ? "\r\n" : "\n";
    }
    std::string indent = "\t";
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const pugi::xml_node before = child.previous_sibling();
        if (before.type() == pugi::node_pcdata && IsBlank(before.value())) {
            const std::string_view space = before.value();
            const std::size_t lineBreak = space.find_last_of("\r\n");
            if (lineBreak != std::string_view::npos) indent = space.substr(lineBreak + 1);
        }
        break;
    }
    return {lineEnd, indent};
}

// Where a path comes in the 3.11 order: its own place, or for a block the place of its first
// element; a language block of Program_Descriptions comes where English does.
std::optional<std::size_t> Rank(std::string_view path) {
    static const std::map<std::string, std::size_t, std::less<>> ranks = [] {
        std::map<std::string, std::size_t, std::less<>> built;
        const std::vector<Path>& paths = Pad311Paths();
        for (std::size_t i = 0; i < paths.size(); ++i) {
            for (std::size_t slash = paths[i].find('/'); slash != Path::npos;
                 slash = paths[i].find('/', slash + 1)) {
                built.emplace(paths[i].substr(0, slash), i);
            }
            built.emplace(paths[i], i);
        }
        return built;
    }();
    if (const auto found = ranks.find(path); found != ranks.end()) return found->second;
    constexpr std::string_view kDescriptions = "Program_Descriptions/";
    if (!path.starts_with(kDescriptions)) return std::nullopt;
    const std::string_view block = path.substr(kDescriptions.size());
    const std::size_t end = std::min(block.find('/'), block.size());
    if (block.substr(0, end) == "English") return std::nullopt;
    const auto found =
        ranks.find(std::string(kDescriptions) + "English" + std::string(block.substr(end)));
    if (found == ranks.end()) return std::nullopt;
    return found->second;
}

}  // namespace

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

bool IsControlCharacter(char32_t code) {
    return IsControl(code);
}

std::optional<ControlCharacter> FindControlCharacter(std::string_view text) {
    return FindCharacter(text, IsControl);
}

std::string Describe(const ControlCharacter& control) {
    return "the control character " + CodeName(control.code) + " at character " +
           std::to_string(control.position);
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

const std::vector<Path>& Pad311Paths() {
    // The order of PAD files as 3.11 editors write them, which differs from the field list in
    // Program_Info: the change notes and categories come before File_Info. Filename_Versioned
    // and Filename_Previous are in no version's field list, but many download sites read them.
    static const std::vector<Path> paths = {
        "MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION",
        "MASTER_PAD_VERSION_INFO/MASTER_PAD_EDITOR",
        "MASTER_PAD_VERSION_INFO/MASTER_PAD_INFO",
        "Company_Info/Company_Name",
        "Company_Info/Address_1",
        "Company_Info/Address_2",
        "Company_Info/City_Town",
        "Company_Info/State_Province",
        "Company_Info/Zip_Postal_Code",
        "Company_Info/Country",
        "Company_Info/Company_WebSite_URL",
        "Company_Info/Contact_Info/Author_First_Name",
        "Company_Info/Contact_Info/Author_Last_Name",
        "Company_Info/Contact_Info/Author_Email",
        "Company_Info/Contact_Info/Contact_First_Name",
        "Company_Info/Contact_Info/Contact_Last_Name",
        "Company_Info/Contact_Info/Contact_Email",
        "Company_Info/Support_Info/Sales_Email",
        "Company_Info/Support_Info/Support_Email",
        "Company_Info/Support_Info/General_Email",
        "Company_Info/Support_Info/Sales_Phone",
        "Company_Info/Support_Info/Support_Phone",
        "Company_Info/Support_Info/General_Phone",
        "Company_Info/Support_Info/Fax_Phone",
        "Program_Info/Program_Name",
        "Program_Info/Program_Version",
        "Program_Info/Program_Release_Month",
        "Program_Info/Program_Release_Day",
        "Program_Info/Program_Release_Year",
        "Program_Info/Program_Cost_Dollars",
        "Program_Info/Program_Cost_Other_Code",
        "Program_Info/Program_Cost_Other",
        "Program_Info/Program_Type",
        "Program_Info/Program_Release_Status",
        "Program_Info/Program_Install_Support",
        "Program_Info/Program_OS_Support",
        "Program_Info/Program_Language",
        "Program_Info/Program_Change_Info",
        "Program_Info/Program_Specific_Category",
        "Program_Info/Program_Category_Class",
        "Program_Info/Program_System_Requirements",
        "Program_Info/File_Info/Filename_Versioned",
        "Program_Info/File_Info/Filename_Previous",
        "Program_Info/File_Info/File_Size_Bytes",
        "Program_Info/File_Info/File_Size_K",
        "Program_Info/File_Info/File_Size_MB",
        "Program_Info/Expire_Info/Has_Expire_Info",
        "Program_Info/Expire_Info/Expire_Count",
        "Program_Info/Expire_Info/Expire_Based_On",
        "Program_Info/Expire_Info/Expire_Other_Info",
        "Program_Info/Expire_Info/Expire_Month",
        "Program_Info/Expire_Info/Expire_Day",
        "Program_Info/Expire_Info/Expire_Year",
        "Program_Descriptions/English/Keywords",
        "Program_Descriptions/English/Char_Desc_45",
        "Program_Descriptions/English/Char_Desc_80",
        "Program_Descriptions/English/Char_Desc_250",
        "Program_Descriptions/English/Char_Desc_450",
        "Program_Descriptions/English/Char_Desc_2000",
        "Web_Info/Application_URLs/Application_Info_URL",
        "Web_Info/Application_URLs/Application_Order_URL",
        "Web_Info/Application_URLs/Application_Screenshot_URL",
        "Web_Info/Application_URLs/Application_Icon_URL",
        "Web_Info/Application_URLs/Application_XML_File_URL",
        "Web_Info/Download_URLs/Primary_Download_URL",
        "Web_Info/Download_URLs/Secondary_Download_URL",
        "Web_Info/Download_URLs/Additional_Download_URL_1",
        "Web_Info/Download_URLs/Additional_Download_URL_2",
        "Permissions/Distribution_Permissions",
        "Permissions/EULA",
    };
    return paths;
}

namespace {

// The document WritePad writes, built in `doc`; returns its line end.
std::string Compose(const Values& values, std::string_view kept, std::string_view editor,
                    pugi::xml_document& doc) {
    for (const auto& [path, text] : values) CheckWritable(path, text);
    CheckWritable(kEditorPath, editor);

    Values wanted = values;
    wanted.insert_or_assign(Path(kVersionPath), std::string(kWrittenVersion));
    wanted.insert_or_assign(Path(kEditorPath), std::string(editor));
    std::optional<Writer> writer;
    std::string lineEnd;
    if (kept.empty()) {
        // A fresh document has every element of the format, empty where there is no value.
        for (const Path& path : Pad311Paths()) wanted.emplace(path, "");
        lineEnd = "\r\n";
        writer.emplace(doc.append_child(std::string(kRoot).c_str()), lineEnd, "\t", Leaves{});
    } else {
        Loaded loaded = Load(kept, doc);
        const pugi::xml_node root = doc.document_element();
        auto [keptLineEnd, indent] = LayoutOf(loaded, root);
        lineEnd = keptLineEnd;
        writer.emplace(root, std::move(keptLineEnd), std::move(indent), std::move(loaded.leaves));
    }

    // In the format's order, so that a block is made by its first element; the paths the
    // order does not know last, in their own order.
    std::vector<const Values::value_type*> order;
    order.reserve(wanted.size());
    for (const auto& entry : wanted) order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        const std::optional<std::size_t> rankA = Rank(a->first);
        const std::optional<std::size_t> rankB = Rank(b->first);
        return rankA && (!rankB || *rankA < *rankB);
    });
    for (const auto* entry : order) writer->Set(entry->first, entry->second);
    return lineEnd;
}

// pugixml would write such a character as a reference like "&#01;", which no XML reader takes.
void RefuseForbiddenValues(const pugi::xml_document& doc) {
    const pugi::xml_node root = doc.document_element();
    ForEachBelow(root, [&](pugi::xml_node node, std::size_t) {
        if (node.type() != pugi::node_element || HasElementChild(node)) return;
        const std::optional<ControlCharacter> found = FindCharacter(TextOf(node), IsXmlForbidden);
        if (!found) return;
        std::string path = node.name();
        for (pugi::xml_node up = node.parent(); up && up != root; up = up.parent()) {
            path = std::string(up.name()) + "/" + path;
        }
        Fail("the value of " + path + " holds " + Describe(*found) + ", which XML cannot hold");
    });
}

}  // namespace

std::string WritePad(const Values& values, std::string_view kept, std::string_view editor) {
    pugi::xml_document doc;
    const std::string lineEnd = Compose(values, kept, editor, doc);
    RefuseForbiddenValues(doc);
    return Serialize(doc, lineEnd);
}

Values WrittenValues(const Values& values, std::string_view kept, std::string_view editor) {
    pugi::xml_document doc;
    const std::string lineEnd = Compose(values, kept, editor, doc);
    return ReadPad(Serialize(doc, lineEnd)).values;
}

}  // namespace pregonix::pad
