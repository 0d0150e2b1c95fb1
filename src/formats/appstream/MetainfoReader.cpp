/*
 * Turns the bytes of a metainfo file into a Metainfo. ParseMetainfo first refuses input by its
 * size, encoding, NUL characters, syntax, DOCTYPE, root element and depth, throwing through Fail,
 * and collects the values only then. The helpers pick untranslated elements and copy their text
 * into std::string, so the result does not depend on the pugixml document, which ends with the
 * call. Missing elements do not throw; they leave empty values for CheckMetainfo to judge.
 */
#include <pugixml.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/appstream/Metainfo.h"
#include "text/Utf8.h"

namespace pregonix::appstream {
namespace {

using channel::ChannelError;
using channel::TextBlock;

// A metainfo file nests a handful of levels deep; this bounds the work on a hostile one.
constexpr std::size_t kMaxDepth = 64;

// Comments are kept for the copyright line. With parse_doctype a DOCTYPE becomes a node, so
// that it can be refused: its entities are never expanded and nothing is ever fetched either
// way, but a file that declares them is not one any tool of the channel writes.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_doctype;

// Being [[noreturn]], it lets callers carry on after the call without an else or a dummy result.
[[noreturn]] void Fail(std::string_view path, std::string_view reason) {
    throw ChannelError(std::string(path) + ": " + std::string(reason));
}

// The four characters XML counts as white space; a no-break space is text and stays.
bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Line breaks inside the value stay, so that CheckMetainfo can still find them in a summary.
std::string Trimmed(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Every run of white space as one blank, none at either end.
std::string Collapsed(std::string_view text) {
    std::string result;
    bool white = false;
    for (const char c : text) {
        if (IsWhite(c)) {
            white = true;
            continue;
        }
        // The blank is written only once a character follows the run, and only if text stands
        // before it: " a \n b " gives "a b".
        if (white && !result.empty()) result += ' ';
        white = false;
        result += c;
    }
    return result;
}

// Where the bytes hold a character reference to U+0000 (&#0;, &#x00;), which pugixml would
// take as the end of the value without a word.
bool HoldsNulReference(std::string_view bytes) {
    // Searches the raw bytes, so a match inside a comment or a CDATA section counts too.
    for (std::size_t at = bytes.find("&#"); at != std::string_view::npos;
         at = bytes.find("&#", at + 2)) {
        std::size_t digit = at + 2;
        const bool hex = digit < bytes.size() && (bytes[digit] == 'x' || bytes[digit] == 'X');
        if (hex) ++digit;
        const std::size_t first = digit;
        while (digit < bytes.size() && bytes[digit] == '0') ++digit;
        // Wants one zero or more and then ";" at once: "&#x0A;" stops at the "A", and "&#10;" has
        // no zero in front.
        if (digit > first && digit < bytes.size() && bytes[digit] == ';') return true;
    }
    return false;
}

// Translations are other languages' texts; the record holds the untranslated one.
bool IsTranslation(pugi::xml_node node) {
    // pugixml gives "" for a missing attribute, so an element without xml:lang counts as
    // untranslated, like one marked "C".
    const std::string_view lang = node.attribute("xml:lang").value();
    return !lang.empty() && lang != "C";
}

// The text of an element and of every element inside it, without recursion.
std::string TextOf(pugi::xml_node element) {
    // Steps down to first children and, at the end of a row, climbs until there is a next sibling.
    // A paragraph holding "a ", an em element with "b" and " c" gives "a b c". Comments add
    // nothing.
    std::string text;
    for (pugi::xml_node node = element.first_child(); node;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            text += node.value();
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != element && !node.next_sibling()) node = node.parent();
        // The climb has come back to the start; going on to its sibling would take in text from
        // outside the element.
        if (node == element) break;
        node = node.next_sibling();
    }
    return text;
}

// Keeps a missing element (nullopt) apart from one that is there but empty ("").
std::optional<std::string> Untranslated(pugi::xml_node parent, const char* name) {
    for (const pugi::xml_node child : parent.children(name)) {
        if (!IsTranslation(child)) return Trimmed(TextOf(child));
    }
    return std::nullopt;
}

// Paragraphs and lists of a description; anything else in it is no text the record shows.
std::vector<TextBlock> BlocksOf(pugi::xml_node description) {
    std::vector<TextBlock> blocks;
    for (const pugi::xml_node child : description.children()) {
        if (child.type() != pugi::node_element || IsTranslation(child)) continue;
        const std::string_view name = child.name();
        if (name == "p") {
            std::string text = Collapsed(TextOf(child));
            // One item and never an empty one: CheckMetainfo calls items.front() on paragraphs
            // without asking.
            if (!text.empty()) blocks.push_back(TextBlock{false, {std::move(text)}});
        } else if (name == "ul" || name == "ol") {
            TextBlock list{true, {}};
            for (const pugi::xml_node item : child.children("li")) {
                if (IsTranslation(item)) continue;
                std::string text = Collapsed(TextOf(item));
                if (!text.empty()) list.items.push_back(std::move(text));
            }
            // A list whose items are all empty or translated is dropped as a whole.
            if (!list.items.empty()) blocks.push_back(std::move(list));
        }
    }
    return blocks;
}

pugi::xml_node UntranslatedChild(pugi::xml_node parent, const char* name) {
    for (const pugi::xml_node child : parent.children(name)) {
        if (!IsTranslation(child)) return child;
    }
    // An empty node handle tests false, so callers can declare the result inside an if.
    return {};
}

// The UTC day of a release's Unix timestamp, or nothing for one that is not a number.
std::optional<std::string> DayOf(std::string_view timestamp) {
    // Twelve digits at most keep the sum far below the limit of int64 and the written date within
    // `text`, even where the year has five digits.
    if (timestamp.empty() || timestamp.size() > 12) return std::nullopt;
    std::int64_t seconds = 0;
    for (const char c : timestamp) {
        if (c < '0' || c > '9') return std::nullopt;
        seconds = seconds * 10 + (c - '0');
    }
    // Rounds down to whole days: 86399 is still "1970-01-01", 86400 gives "1970-01-02".
    const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(
        std::chrono::sys_seconds(std::chrono::seconds(seconds)));
    const std::chrono::year_month_day date(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return std::string(text);
}

// Walks the tree as TextOf does, without recursion, adding one for each step down and taking one
// off for each step up. Text counts as a level of its own: a component with an id that holds text
// reaches 2.
void CheckDepth(std::string_view path, pugi::xml_node root) {
    std::size_t depth = 0;
    for (pugi::xml_node node = root; node;) {
        if (node.first_child()) {
            if (++depth > kMaxDepth) {
                Fail(path, "not a metainfo file: its elements nest more than " +
                               std::to_string(kMaxDepth) + " deep");
            }
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node == root) break;
        node = node.next_sibling();
    }
}

}  // namespace

// The order of the checks matters: the size is tested before anything scans the bytes, and the
// bytes are tested before pugixml gets them.
Metainfo ParseMetainfo(std::string_view path, std::string_view bytes) {
    if (bytes.size() > channel::kMaxChannelFileBytes) {
        Fail(path, "too large for a metainfo file (" + std::to_string(bytes.size()) +
                       " bytes; at most " + std::to_string(channel::kMaxChannelFileBytes) + ")");
    }
    // Only the view is shortened, so the byte offset in a syntax error counts from after the mark.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (!text::IsUtf8(bytes)) Fail(path, "not a metainfo file: its bytes are not UTF-8");
    // pugixml hands out values as C strings, which end at the first NUL; the rest of such a value
    // would be lost.
    if (bytes.find('\0') != std::string_view::npos) {
        Fail(path, "not XML: it holds a NUL character");
    }
    if (HoldsNulReference(bytes)) {
        Fail(path, "not XML: a character reference to U+0000, which XML cannot hold");
    }
    pugi::xml_document doc;
    // Naming the encoding stops pugixml from guessing one. load_buffer works on a copy, so the
    // caller's bytes stay as they are.
    const pugi::xml_parse_result result =
        doc.load_buffer(bytes.data(), bytes.size(), kParseOptions, pugi::encoding_utf8);
    if (!result) {
        Fail(path, std::string("not XML: ") + result.description() + " at byte " +
                       std::to_string(result.offset));
    }
    Metainfo metainfo;
    pugi::xml_node root;
    // A comment counts only until the root is found, and the first that leaves any text wins. The
    // first element becomes the root.
    for (const pugi::xml_node node : doc.children()) {
        if (node.type() == pugi::node_doctype) {
            Fail(path, "refused: it declares a DOCTYPE, which a metainfo file has no use for");
        }
        if (node.type() == pugi::node_comment && !root && metainfo.copyright.empty()) {
            metainfo.copyright = channel::Line(node.value());
        }
        if (node.type() == pugi::node_element && !root) root = node;
    }
    if (!root || std::string_view(root.name()) != "component") {
        // Without any element the name is "", and the message shows empty brackets.
        Fail(path, "not a metainfo file: its root element is <" + std::string(root.name()) +
                       ">, not component");
    }
    CheckDepth(path, root);

    metainfo.id = Untranslated(root, "id");
    metainfo.name = Untranslated(root, "name");
    metainfo.summary = Untranslated(root, "summary");
    metainfo.projectLicense = Untranslated(root, "project_license");
    if (const pugi::xml_node developer = root.child("developer")) {
        metainfo.hasDeveloper = true;
        metainfo.developerId = Trimmed(developer.attribute("id").value());
        metainfo.developerName = Untranslated(developer, "name").value_or("");
    }
    if (const pugi::xml_node description = UntranslatedChild(root, "description")) {
        metainfo.hasDescription = true;
        metainfo.description = BlocksOf(description);
    }
    for (const pugi::xml_node launchable : root.children("launchable")) {
        metainfo.launchables.push_back(
            Link{launchable.attribute("type").value(), Trimmed(TextOf(launchable))});
    }
    for (const pugi::xml_node url : root.children("url")) {
        metainfo.urls.push_back(Link{url.attribute("type").value(), Trimmed(TextOf(url))});
    }
    // A missing parent gives an empty handle whose children are an empty range, so no test is
    // needed; screenshots and releases are read the same way.
    for (const pugi::xml_node category : root.child("categories").children("category")) {
        metainfo.categories.push_back(Trimmed(TextOf(category)));
    }
    for (const pugi::xml_node keywords : root.children("keywords")) {
        if (IsTranslation(keywords)) continue;
        for (const pugi::xml_node keyword : keywords.children("keyword")) {
            if (!IsTranslation(keyword)) metainfo.keywords.push_back(Trimmed(TextOf(keyword)));
        }
    }
    for (const pugi::xml_node screenshot : root.child("screenshots").children("screenshot")) {
        metainfo.screenshots.push_back(
            Screenshot{std::string_view(screenshot.attribute("type").value()) == "default",
                       Untranslated(screenshot, "image").value_or(""),
                       Untranslated(screenshot, "caption").value_or("")});
    }
    for (const pugi::xml_node rating : root.children("content_rating")) {
        metainfo.contentRatings.emplace_back(rating.attribute("type").value());
    }
    for (const pugi::xml_node node : root.child("releases").children("release")) {
        Release release;
        if (const pugi::xml_attribute version = node.attribute("version")) {
            release.version = Trimmed(version.value());
        }
        // The date attribute wins; a timestamp is read only where there is none.
        if (const pugi::xml_attribute date = node.attribute("date")) {
            release.date = Trimmed(date.value());
        } else if (const pugi::xml_attribute timestamp = node.attribute("timestamp")) {
            // A timestamp that DayOf turns down is kept as written, so that CheckMetainfo can
            // report it in the file's own words.
            release.date = DayOf(Trimmed(timestamp.value())).value_or(timestamp.value());
        }
        if (const pugi::xml_node description = UntranslatedChild(node, "description")) {
            release.hasDescription = true;
            release.notes = BlocksOf(description);
        }
        // An address without a type counts as one for details. Each address also joins the
        // component's own, which must have been collected before, to keep the order the header
        // states.
        for (const pugi::xml_node url : node.children("url")) {
            const Link link{url.attribute("type").value(), Trimmed(TextOf(url))};
            if (link.type == "details" || link.type.empty()) release.urls.push_back(link.value);
            metainfo.urls.push_back(link);
        }
        metainfo.releases.push_back(std::move(release));
    }
    return metainfo;
}

}  // namespace pregonix::appstream
