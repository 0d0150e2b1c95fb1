/*
 * Holds the text conversions that turn fields of a release record into what channel files need.
 * Clean is the base: it unifies line breaks and trims, Line collapses its result to a single line,
 * and Blocks splits it into paragraphs and lists. The keyword, licence and homepage functions
 * build on Line, so a field of nothing but white space counts as empty there. Texts are handled as
 * UTF-8 bytes, and no function keeps state between calls.
 */
#include "formats/channel/ChannelText.h"

#include <algorithm>
#include <span>

#include "text/Utf8.h"

namespace pregonix::channel {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the argument, which must outlive it. Line breaks are not trimmed here,
// unlike in TrimWhite.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsWhite(char c) {
    return IsBlank(c) || c == '\r' || c == '\n';
}

std::string_view TrimWhite(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// Splits at CR LF, lone CR and LF, and strips trailing blanks from each line. The last line is
// pushed even when empty, so the result holds at least one line: empty text gives one empty line,
// and "a\r\nb" gives "a" and "b".
std::vector<std::string> CleanLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next line
            // is collected.
            current.clear();
            // Skips the LF of a CR LF pair, which would otherwise count as a second break and add
            // an empty line.
            if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        } else {
            current += c;
        }
    }
    lines.push_back(std::move(current));
    for (std::string& line : lines) {
        while (!line.empty() && IsBlank(line.back())) line.pop_back();
    }
    return lines;
}

// The list marker a line starts with, as its length in bytes, or 0.
std::size_t ListMarker(std::string_view line) {
    // The length is in bytes, as the caller cuts with substr: the bullet takes three bytes in
    // UTF-8, so its marker counts 4. The blank is part of each marker, so "-5 degrees" is not a
    // list item.
    for (const std::string_view marker : {"- ", "* ", "\xE2\x80\xA2 "}) {
        if (line.starts_with(marker)) return marker.size();
    }
    return 0;
}

// Changes ASCII letters only, whatever the locale, so the bytes of a multi-byte UTF-8 character
// stay intact.
std::string Lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return result;
}

std::vector<std::string> SplitKeywords(std::string_view keywords) {
    std::vector<std::string> items;
    std::string current;
    // Ends the current keyword at a separator and once more after the loop, since the last keyword
    // has no separator behind it. Empty pieces vanish: "maps,, gps;" gives "maps" and "gps".
    const auto finish = [&] {
        const std::string trimmed = Line(current);
        if (!trimmed.empty()) items.push_back(trimmed);
        current.clear();
    };
    for (const char c : keywords) {
        if (c == ',' || c == ';') {
            finish();
        } else {
            current += c;
        }
    }
    finish();
    return items;
}

}  // namespace

std::string Clean(std::string_view text) {
    // White space around the whole text goes first, so the first line starts with its first
    // word; the lines after it keep their indentation.
    const std::vector<std::string> lines = CleanLines(TrimWhite(text));
    std::string result;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0) result += '\n';
        result += lines[index];
    }
    return result;
}

// A run of white space is only remembered, and its one blank is written when the next character
// arrives. That way no blank can end up at the end of the result.
std::string Line(std::string_view text) {
    const std::string clean = Clean(text);
    std::string result;
    bool inRun = false;
    for (const char c : clean) {
        // CR needs no test here, because Clean has already turned every line break into LF.
        if (c == ' ' || c == '\t' || c == '\n') {
            inRun = true;
            continue;
        }
        if (inRun && !result.empty()) result += ' ';
        inRun = false;
        result += c;
    }
    return result;
}

// Collects lines into either a paragraph or a list and flushes one before adding to the other, so
// at most one of them holds lines at a time and blocks keep the order of the text. The lines
// "Intro", "- a", "- b", "End" give a paragraph, a list of two items and a second paragraph. Blank
// text gives no blocks.
std::vector<TextBlock> Blocks(std::string_view text) {
    std::vector<TextBlock> blocks;
    std::vector<std::string> paragraph;
    std::vector<std::string> list;
    const auto flushParagraph = [&] {
        if (paragraph.empty()) return;
        std::string joined;
        for (const std::string& line : paragraph) {
            if (!joined.empty()) joined += ' ';
            joined += Line(line);
        }
        blocks.push_back(TextBlock{false, {joined}});
        paragraph.clear();
    };
    const auto flushList = [&] {
        if (list.empty()) return;
        blocks.push_back(TextBlock{true, list});
        list.clear();
    };
    for (const std::string& line : CleanLines(Clean(text))) {
        const std::string_view trimmed = TrimBlanks(line);
        // An empty line ends whatever is open, so two lists with an empty line between them stay
        // two blocks.
        if (trimmed.empty()) {
            flushParagraph();
            flushList();
            continue;
        }
        // The marker is looked for after trimming, so indented items count too. A line holding
        // only "-" has no blank left after it and is taken as paragraph text.
        if (const std::size_t marker = ListMarker(trimmed); marker > 0) {
            flushParagraph();
            list.push_back(Line(trimmed.substr(marker)));
        } else {
            flushList();
            paragraph.emplace_back(trimmed);
        }
    }
    // The text may end without an empty line, so the block still open is stored here. At most one
    // of the two calls adds anything.
    flushParagraph();
    flushList();
    return blocks;
}

// Blankness is judged on the cleaned text, but the text is returned uncleaned, so callers pass the
// result on through Line or Blocks.
std::string First(std::initializer_list<std::string_view> texts) {
    for (const std::string_view text : texts) {
        if (!Clean(text).empty()) return std::string(text);
    }
    return {};
}

// Keeps letter case, order and repeated keywords, in contrast to Tags.
std::vector<std::string> KeywordList(std::string_view keywords) {
    return SplitKeywords(keywords);
}

std::vector<std::string> Tags(std::string_view keywords) {
    std::vector<std::string> tags;
    for (const std::string& keyword : SplitKeywords(keywords)) {
        std::string tag;
        // SplitKeywords has already reduced inner white space to single blanks, so each run gives
        // one dash.
        for (const char c : Lower(keyword)) tag += c == ' ' ? '-' : c;
        // Compares the finished tags, so "Disk Tools" and "disk  tools" both become "disk-tools"
        // and only the first is kept.
        if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
    }
    return tags;
}

std::optional<std::string> LicenseWord(const ReleaseRecord& record) {
    if (!Line(record.facts.license).empty()) return Line(record.facts.license);
    const std::string type = Line(record.type);
    if (type.empty()) return std::nullopt;
    // The comparison is exact, so any other spelling or type gives "Proprietary".
    if (type == "Freeware" || type == "Shareware") return type;
    return "Proprietary";
}

// Works in two passes: the first folds letters to lower-case ASCII, the second keeps a-z and 0-9
// and turns the rest into dashes. "Café Öl 2.0!" folds to "cafe ol 2.0!" and ends as
// "cafe-ol-2-0". A name without any letter or digit that survives folding gives an empty slug.
std::string Slug(std::string_view name) {
    // Windows-1252's letters with diacritics, as UTF-8, and their base letters.
    static constexpr std::pair<std::string_view, std::string_view> kFolds[] = {
        {"\xC3\xA0", "a"}, {"\xC3\xA1", "a"}, {"\xC3\xA2", "a"},  {"\xC3\xA3", "a"},
        {"\xC3\xA4", "a"}, {"\xC3\xA5", "a"}, {"\xC3\xA6", "ae"}, {"\xC3\xA7", "c"},
        {"\xC3\xA8", "e"}, {"\xC3\xA9", "e"}, {"\xC3\xAA", "e"},  {"\xC3\xAB", "e"},
        {"\xC3\xAC", "i"}, {"\xC3\xAD", "i"}, {"\xC3\xAE", "i"},  {"\xC3\xAF", "i"},
        {"\xC3\xB0", "d"}, {"\xC3\xB1", "n"}, {"\xC3\xB2", "o"},  {"\xC3\xB3", "o"},
        {"\xC3\xB4", "o"}, {"\xC3\xB5", "o"}, {"\xC3\xB6", "o"},  {"\xC3\xB8", "o"},
        {"\xC3\xB9", "u"}, {"\xC3\xBA", "u"}, {"\xC3\xBB", "u"},  {"\xC3\xBC", "u"},
        {"\xC3\xBD", "y"}, {"\xC3\xBF", "y"}, {"\xC3\x9F", "ss"}, {"\xC5\x93", "oe"},
        {"\xC5\xA1", "s"}, {"\xC5\xBE", "z"}, {"\xC3\xBE", "th"},
    };
    // Upper-case letters with diacritics fold through their lower-case forms.
    static constexpr std::pair<std::string_view, std::string_view> kUpper[] = {
        {"\xC3\x80", "a"}, {"\xC3\x81", "a"},  {"\xC3\x82", "a"},  {"\xC3\x83", "a"},
        {"\xC3\x84", "a"}, {"\xC3\x85", "a"},  {"\xC3\x86", "ae"}, {"\xC3\x87", "c"},
        {"\xC3\x88", "e"}, {"\xC3\x89", "e"},  {"\xC3\x8A", "e"},  {"\xC3\x8B", "e"},
        {"\xC3\x8C", "i"}, {"\xC3\x8D", "i"},  {"\xC3\x8E", "i"},  {"\xC3\x8F", "i"},
        {"\xC3\x90", "d"}, {"\xC3\x91", "n"},  {"\xC3\x92", "o"},  {"\xC3\x93", "o"},
        {"\xC3\x94", "o"}, {"\xC3\x95", "o"},  {"\xC3\x96", "o"},  {"\xC3\x98", "o"},
        {"\xC3\x99", "u"}, {"\xC3\x9A", "u"},  {"\xC3\x9B", "u"},  {"\xC3\x9C", "u"},
        {"\xC3\x9D", "y"}, {"\xC5\xB8", "y"},  {"\xC5\x92", "oe"}, {"\xC5\xA0", "s"},
        {"\xC5\xBD", "z"}, {"\xC3\x9E", "th"},
    };
    std::string folded;
    for (std::size_t at = 0; at < name.size();) {
        bool matched = false;
        // The two tables differ in length, so their spans have different types; subspan(0) gives
        // both a dynamic extent, which lets them share one list.
        for (const std::span<const std::pair<std::string_view, std::string_view>> table :
             {std::span(kFolds).subspan(0), std::span(kUpper).subspan(0)}) {
            for (const auto& [from, to] : table) {
                if (name.substr(at).starts_with(from)) {
                    folded += to;
                    // Steps over the whole sequence, so that its second byte is not looked at as a
                    // character of its own.
                    at += from.size();
                    matched = true;
                    break;
                }
            }
            if (matched) break;
        }
        if (!matched) {
            // A character in neither table passes through byte by byte. Its bytes all lie outside
            // a-z and 0-9, so the second pass makes one dash of them.
            const char c = name[at++];
            folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    std::string slug;
    bool pendingDash = false;
    for (const char c : folded) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            // The dash is written only in front of a kept character and never first, which joins
            // runs and leaves none at either end.
            if (pendingDash && !slug.empty()) slug += '-';
            pendingDash = false;
            slug += c;
        } else {
            pendingDash = true;
        }
    }
    return slug;
}

std::string Homepage(const ReleaseRecord& record) {
    return Line(First({record.infoUrl, record.company.homepage}));
}

// The first exact match wins. The pointer refers into the record, so it holds only while the
// record lives and its installer list is unchanged.
const Installer* InstallerFor(const ReleaseRecord& record, std::string_view arch) {
    for (const Installer& installer : record.facts.installers) {
        if (installer.arch == arch) return &installer;
    }
    return nullptr;
}

std::string UrlFileName(std::string_view url) {
    // The query and fragment are cut before the last slash is searched, because they may hold
    // slashes themselves.
    const std::size_t end = url.find_first_of("?#");
    const std::string_view path = url.substr(0, end);
    const std::size_t scheme = path.find("://");
    const std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash < hostStart) return {};
    return std::string(path.substr(slash + 1));
}

// Reads the source once, so references it writes are not escaped again. Text that already holds
// references would have their ampersands escaped, so apply it once, to plain text.
std::string EscapeMarkup(std::string_view text, bool attribute) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += attribute ? "&quot;" : "\"";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// Counts the bytes that do not continue a character, those whose top two bits are not 10. "é" is
// C3 A9: C3 counts and A9 does not, giving 1.
std::size_t CharacterCount(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace pregonix::channel
