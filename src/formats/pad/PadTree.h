#pragma once

// The parsed document the reader and the writer share; the layer's own, for pugixml stays out
// of the headers its users see.
#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "formats/pad/PadValues.h"

namespace pregonix::pad {

inline constexpr std::string_view kRoot = "XML_DIZ_INFO";
inline constexpr std::string_view kVersionPath = "MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION";
inline constexpr std::string_view kEditorPath = "MASTER_PAD_VERSION_INFO/MASTER_PAD_EDITOR";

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

inline bool IsText(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

inline bool HasElementChild(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) return true;
    }
    return false;
}

inline std::string TextOf(pugi::xml_node element) {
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

// Parses the bytes of a PAD file into `doc` and finds its leaves. Throws PadError for bytes
// that are not a PAD file, and for a character XML cannot hold outside the values.
Loaded Load(std::string_view bytes, pugi::xml_document& doc);

// What XML 1.0 cannot hold, raw or as a reference: the C0 controls but tab and line breaks.
constexpr bool IsXmlForbidden(char32_t c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

}  // namespace pregonix::pad
