/*
 * Turns one release record into the text of an AppStream metainfo XML document. WriteMetainfo
 * brings single-line fields into shape with Line and long texts with channel::Blocks, then hands
 * them to a Writer that appends indented elements to one string. The Writer keeps no stack of open
 * elements, so the caller must pair each Open with a Close of the same tag and depth. Optional
 * elements are left out when their value comes out empty. The other functions outside the Writer
 * each derive a single value and keep no state.
 */
#include <string>
#include <string_view>

#include "formats/appstream/Metainfo.h"
#include "formats/channel/ChannelText.h"

namespace pregonix::appstream {
namespace {

using channel::Line;
using channel::TextBlock;

std::string Escaped(std::string_view text, bool attribute) {
    return channel::EscapeMarkup(text, attribute);
}

// Only the text of a Leaf is escaped here. Tags, attributes and Raw text go out as given, so
// attributes have to come from Attribute, which escapes the value.
class Writer {
  public:
    void Open(int depth, std::string_view tag, std::string_view attributes = {}) {
        Indent(depth);
        out_ += '<';
        out_ += tag;
        out_ += attributes;
        out_ += ">\n";
    }
    void Close(int depth, std::string_view tag) {
        Indent(depth);
        out_ += "</";
        out_ += tag;
        out_ += ">\n";
    }
    void Leaf(int depth, std::string_view tag, std::string_view text,
              std::string_view attributes = {}) {
        Indent(depth);
        out_ += '<';
        out_ += tag;
        out_ += attributes;
        out_ += '>';
        out_ += Escaped(text, false);
        out_ += "</";
        out_ += tag;
        out_ += ">\n";
    }
    void Raw(std::string_view text) { out_ += text; }
    // A paragraph block must hold at least one item, because front() on an empty vector is
    // undefined; channel::Blocks meets this by joining each paragraph into exactly one item. A
    // list becomes a ul at this depth with its items one level deeper.
    void Blocks(int depth, const std::vector<TextBlock>& blocks) {
        for (const TextBlock& block : blocks) {
            if (!block.list) {
                Leaf(depth, "p", block.items.front());
                continue;
            }
            Open(depth, "ul");
            for (const std::string& item : block.items) Leaf(depth + 1, "li", item);
            Close(depth, "ul");
        }
    }
    // Moves the buffer out instead of copying it, so this has to be the last call on a Writer.
    std::string Take() { return std::move(out_); }

  private:
    // Two blanks per level, so depth 3 gives six. Depth must not be negative, as the cast would
    // turn it into a huge count.
    void Indent(int depth) { out_.append(static_cast<std::size_t>(depth) * 2, ' '); }
    std::string out_;
};

// The result starts with a blank so that it can follow the tag name or another attribute directly,
// which is how WriteMetainfo chains version and date.
std::string Attribute(std::string_view name, std::string_view value) {
    return " " + std::string(name) + "=\"" + Escaped(value, true) + "\"";
}

}  // namespace

// desc45 is preferred, and desc80 stands in when it is blank. "Edits maps." becomes "Edits maps",
// while "Edits maps..." keeps its dots.
std::string SummaryOf(const channel::ReleaseRecord& record) {
    std::string summary = Line(channel::First({record.desc45, record.desc80}));
    // A sentence's full stop goes; an ellipsis is part of what it says.
    if (summary.ends_with('.') && !summary.ends_with("...")) summary.pop_back();
    return summary;
}

// Takes the first of the three fields that is not blank; the texts are never combined. With all
// three blank the result is empty, and WriteMetainfo then writes no description element.
std::vector<TextBlock> DescriptionOf(const channel::ReleaseRecord& record) {
    return channel::Blocks(channel::First({record.desc2000, record.desc450, record.desc250}));
}

// Drops the last dot-separated part and lower-cases ASCII letters: "io.github.Example.Widget"
// gives "io.github.example". Without a dot the length taken is 0, so the id is empty and the
// developer element goes out without an id attribute.
std::string DeveloperIdOf(std::string_view appId) {
    const std::size_t dot = appId.rfind('.');
    std::string id(appId.substr(0, dot == std::string_view::npos ? 0 : dot));
    for (char& c : id) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return id;
}

std::string_view CategoryOf(std::string_view padCategory) {
    // The names are compared in exact letter case. The views returned point at string literals, so
    // they stay valid after the local strings below are gone.
    static constexpr std::pair<std::string_view, std::string_view> kCategories[] = {
        {"Audio & Multimedia", "AudioVideo"}, {"Business", "Office"},
        {"Communications", "Network"},        {"Desktop", "Utility"},
        {"Development", "Development"},       {"Education", "Education"},
        {"Games & Entertainment", "Game"},    {"Graphic Apps", "Graphics"},
        {"Home & Hobby", "Utility"},          {"Network & Internet", "Network"},
        {"Security & Privacy", "System"},     {"Servers", "Network"},
        {"System Utilities", "System"},       {"Web Development", "Development"},
    };
    // For "Graphic Apps :: Editors" the cut at "::" leaves "Graphic Apps " and the second Line
    // removes the blank that would defeat the comparison. Without "::" find gives npos and substr
    // keeps the whole text. padClass is a view into category, so category must be a named string
    // that outlives it.
    const std::string category = Line(padCategory);
    const std::string_view padClass = std::string_view(category).substr(0, category.find("::"));
    const std::string trimmed = Line(padClass);
    for (const auto& [from, to] : kCategories) {
        if (trimmed == from) return to;
    }
    // An unlisted class gives an empty view, which makes WriteMetainfo leave out the categories
    // element.
    return {};
}

// A licence in the facts wins over the licence address. The address is used only when the licence
// is blank, and then follows "LicenseRef-proprietary" after an equals sign.
std::string LicenseOf(const channel::ReleaseRecord& record) {
    const std::string license = Line(record.facts.license);
    if (!license.empty()) return license;
    const std::string url = Line(record.facts.licenseUrl);
    return url.empty() ? "LicenseRef-proprietary" : "LicenseRef-proprietary=" + url;
}

std::string MetainfoFileName(std::string_view appId) {
    return std::string(appId) + ".metainfo.xml";
}

std::string WriteMetainfo(const channel::ReleaseRecord& record) {
    const std::string appId = Line(record.facts.appId);
    const std::string name = Line(record.name);
    Writer out;
    out.Raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    if (const std::string copyright = Line(record.facts.copyright); !copyright.empty()) {
        out.Raw("<!-- " + copyright + " -->\n");
    }
    out.Open(0, "component", Attribute("type", "desktop-application"));
    if (!appId.empty()) out.Leaf(1, "id", appId);
    out.Leaf(1, "metadata_license", "CC0-1.0");
    out.Leaf(1, "project_license", LicenseOf(record));
    if (!name.empty()) out.Leaf(1, "name", name);
    if (const std::string summary = SummaryOf(record); !summary.empty()) {
        out.Leaf(1, "summary", summary);
    }
    if (const std::string developer = Line(record.company.name); !developer.empty()) {
        const std::string id = DeveloperIdOf(appId);
        out.Open(1, "developer", id.empty() ? std::string() : Attribute("id", id));
        out.Leaf(2, "name", developer);
        out.Close(1, "developer");
    }
    if (const std::vector<TextBlock> blocks = DescriptionOf(record); !blocks.empty()) {
        out.Open(1, "description");
        out.Blocks(2, blocks);
        out.Close(1, "description");
    }
    // The desktop file is named after the app id, so without an id there is nothing to launch.
    if (!appId.empty()) {
        out.Leaf(1, "launchable", appId + ".desktop", Attribute("type", "desktop-id"));
    }
    if (const std::string homepage = channel::Homepage(record); !homepage.empty()) {
        out.Leaf(1, "url", homepage, Attribute("type", "homepage"));
    }
    if (const std::string contact = Line(record.facts.supportUrl); !contact.empty()) {
        out.Leaf(1, "url", contact, Attribute("type", "contact"));
    }
    if (const std::string_view category = CategoryOf(record.category); !category.empty()) {
        out.Open(1, "categories");
        out.Leaf(2, "category", category);
        out.Close(1, "categories");
    }
    if (const auto keywords = channel::KeywordList(record.keywords); !keywords.empty()) {
        out.Open(1, "keywords");
        for (const std::string& keyword : keywords) out.Leaf(2, "keyword", keyword);
        out.Close(1, "keywords");
    }
    if (const std::string screenshot = Line(record.screenshotUrl); !screenshot.empty()) {
        out.Open(1, "screenshots");
        out.Open(2, "screenshot", Attribute("type", "default"));
        out.Leaf(3, "image", screenshot);
        out.Leaf(3, "caption", name + " main window");
        out.Close(2, "screenshot");
        out.Close(1, "screenshots");
    }
    out.Raw("  <content_rating type=\"oars-1.1\"/>\n");
    if (!record.releases.empty()) {
        out.Open(1, "releases");
        // Releases are written in the order the record holds them; nothing here sorts them by date
        // or version.
        for (const channel::PastRelease& release : record.releases) {
            out.Open(2, "release",
                     Attribute("version", Line(release.version)) +
                         Attribute("date", Line(release.date)));
            if (const std::string url = Line(release.notesUrl); !url.empty()) {
                out.Leaf(3, "url", url, Attribute("type", "details"));
            }
            if (const std::vector<TextBlock> notes = channel::Blocks(release.notes);
                !notes.empty()) {
                out.Open(3, "description");
                out.Blocks(4, notes);
                out.Close(3, "description");
            }
            out.Close(2, "release");
        }
        out.Close(1, "releases");
    }
    out.Close(0, "component");
    return out.Take();
}

}  // namespace pregonix::appstream
