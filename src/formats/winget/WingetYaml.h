#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The YAML of the manifests: a small writer that chooses each scalar's style so that every
// reader takes it back as the same string, and a reader that gives every scalar as text, with
// no anchors, aliases or deep nesting let through.
namespace pregonix::winget {

// The scalar as written after "key: " or "- ". A plain scalar when nothing in it could be
// read as anything but that text, a single-quoted one for any other single line, and a literal
// block for several lines; `column` is where the key (or the "- ") starts, the block's lines go
// two blanks deeper.
std::string Scalar(std::string_view text, std::size_t column);
// Whether the text may stand as a plain scalar.
bool CanBePlain(std::string_view text);

// A parsed document: every scalar as its text; `null` marks an empty value ("Key:" or "~").
struct YamlEntry;
struct YamlNode {
    enum class Kind { Null, Scalar, Sequence, Map };
    Kind kind = Kind::Null;
    std::string text;
    std::vector<YamlNode> items;
    std::vector<YamlEntry> entries;  // a map's keys and values, in the file's order

    const YamlNode* Find(std::string_view key) const;
};
struct YamlEntry {
    std::string key;
    YamlNode value;
};

// Deepest nesting of collections the reader takes; the manifests need four.
inline constexpr std::size_t kMaxNesting = 64;

// The one document of the bytes; throws channel::ChannelError naming `file` for bytes over the
// size limit, YAML that does not parse, anchors and aliases, nesting deeper than kMaxNesting,
// a key that is not text or is given twice, and more than one document.
YamlNode ParseYaml(std::string_view bytes, std::string_view file);

}  // namespace pregonix::winget
