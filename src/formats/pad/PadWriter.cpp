#include "formats/pad/PadWriter.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/pad/PadEncoding.h"
#include "formats/pad/PadReader.h"
#include "formats/pad/PadTree.h"
#include "text/Control.h"
#include "text/Utf8.h"

namespace pregonix::pad {
namespace {

constexpr std::string_view kWrittenVersion = "3.11";
constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="UTF-8" ?>)";

// Raw output keeps the kept document's own white space; an empty element is written with an
// end tag, as PAD files have it and as readers that look for "</Name>" expect.
constexpr unsigned kFormat = pugi::format_raw | pugi::format_no_empty_element_tags;

std::optional<std::size_t> Rank(std::string_view path);

// Names pugixml writes back as it read them: letters, digits and . - _ : and any character
// beyond ASCII, not starting with a digit, . or -.
bool IsElementPath(std::string_view path) {
    if (path.empty() || !text::IsUtf8(path)) return false;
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
    if (!text::IsUtf8(text)) Fail("the value of " + std::string(path) + " is not valid UTF-8");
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
        const std::optional<text::ControlCharacter> found =
            text::FindCharacter(Trim(TextOf(node)), IsXmlForbidden);
        if (!found) return;
        std::string path = node.name();
        for (pugi::xml_node up = node.parent(); up && up != root; up = up.parent()) {
            path = std::string(up.name()) + "/" + path;
        }
        Fail("the value of " + path + " holds " + text::Describe(*found) +
             ", which XML cannot hold");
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