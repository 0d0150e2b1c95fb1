/*
 * Checks a product page, and the PAD file beside it when there is one, and returns what breaks the
 * rules as findings. ScanHtml cuts the page into pieces; PageChecker tests them one by one, then
 * Read goes over the same pieces for the values the page shows, which are compared with what
 * ReadPad takes from the PAD file. With a RecordSide, links, images and facts are held against the
 * record; without one they are judged by their form and by the page's own content. CheckFiles is
 * the way in when there is no record, CheckPage serves both cases.
 */
#include <algorithm>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <variant>
#include <vector>

#include "formats/channel/ChannelText.h"
#include "formats/web/HtmlScan.h"
#include "formats/web/Web.h"
#include "formats/web/WebRules.h"
#include "text/Cp1252.h"
#include "text/Utf8.h"

namespace pregonix::web {
namespace {

using channel::ChannelFile;
using channel::Finding;
using channel::Level;

// The five values a PAD file shares with the page, by element.
struct PadValues {
    // Values are kept as text, the size included, so "1024" and "01024" count as different.
    // ReadPad fills the members by position, so their order must match the list it returns.
    std::string name;
    std::string version;
    std::string primaryUrl;
    std::string bytes;
    std::string xmlUrl;
};

// The encoding named in an XML declaration, lower case, or "".
std::string DeclaredEncoding(std::string_view bytes) {
    // The declaration is looked for at the very first byte, so a byte order mark has to be gone
    // before the call. The result lies between the first quote after the word encoding and the
    // next quote of the same kind: encoding="ISO-8859-1" gives iso-8859-1, and the quotes around
    // the version, which stand earlier, are passed over.
    if (!bytes.starts_with("<?xml")) return "";
    const std::string declaration = AsciiLower(bytes.substr(0, bytes.find("?>")));
    const std::size_t at = declaration.find("encoding");
    if (at == std::string::npos) return "";
    const std::size_t open = declaration.find_first_of("\"'", at);
    if (open == std::string::npos) return "";
    const std::size_t close = declaration.find(declaration[open], open + 1);
    if (close == std::string::npos) return "";
    return declaration.substr(open + 1, close - open - 1);
}

// The PAD file's values, or why it cannot be read. Its entities are never expanded and nothing
// it points to is fetched; a document type declaration is refused outright.
std::variant<PadValues, std::string> ReadPad(std::string_view bytes) {
    // The size is tested before anything is converted or parsed, so an oversized file costs no
    // further work.
    if (bytes.size() > channel::kMaxChannelFileBytes) {
        return std::string("it is larger than 4 MiB");
    }
    // The UTF-8 byte order mark is dropped first, because DeclaredEncoding has to meet the
    // declaration at the start of the bytes.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // These are the two byte orders of the UTF-16 mark. A string returned here or below is the
    // reason that ComparePad puts into its finding.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        return std::string("it is UTF-16, which is not read here");
    }
    const std::string encoding = DeclaredEncoding(bytes);
    std::string utf8;
    if (encoding == "windows-1252" || encoding == "cp1252") {
        utf8 = text::Cp1252ToUtf8(bytes);
    } else if (encoding == "iso-8859-1" || encoding == "latin1" || encoding == "us-ascii") {
        // ASCII codes mean the same in Latin-1, so a us-ascii file comes out unchanged.
        utf8 = text::Latin1ToUtf8(bytes);
    } else if (encoding.empty() || encoding == "utf-8" || encoding == "utf8") {
        // Without a declared encoding the file counts as UTF-8, the default of XML. The bytes are
        // tested here because the parser is simply told that they are UTF-8.
        if (!text::IsUtf8(bytes)) return std::string("it is not UTF-8 as it declares");
        utf8 = std::string(bytes);
    } else {
        return "its encoding " + encoding + " is not read here";
    }
    pugi::xml_document document;
    // parse_default alone would skip a document type declaration silently; parse_doctype keeps it
    // as a node, so that the loop below can find and refuse it. The encoding is given outright
    // because the text is UTF-8 by now, whatever its declaration still says.
    const pugi::xml_parse_result parsed = document.load_buffer(
        utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!parsed) {
        return std::string("it is not well-formed XML (") + parsed.description() + " at byte " +
               std::to_string(parsed.offset) + ")";
    }
    for (const pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_doctype) {
            return std::string("it holds a document type declaration, which is refused");
        }
    }
    if (std::string_view(document.document_element().name()) != "XML_DIZ_INFO") {
        return std::string("its root element is not XML_DIZ_INFO");
    }
    // In pugixml a path that leads nowhere gives a null node whose text reads as "", so a missing
    // element and an empty one look the same to the comparison.
    const auto value = [&](const char* path) {
        return channel::Line(document.first_element_by_path(path).text().as_string());
    };
    return PadValues{
        value("XML_DIZ_INFO/Program_Info/Program_Name"),
        value("XML_DIZ_INFO/Program_Info/Program_Version"),
        value("XML_DIZ_INFO/Web_Info/Download_URLs/Primary_Download_URL"),
        value("XML_DIZ_INFO/Program_Info/File_Info/File_Size_Bytes"),
        value("XML_DIZ_INFO/Web_Info/Application_URLs/Application_XML_File_URL"),
    };
}

// Something must follow the scheme, so a bare scheme is refused, as is an address relative to the
// page. Host and path are not examined.
bool IsWebAddress(std::string_view url) {
    const std::string lower = AsciiLower(url);
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (lower.starts_with(scheme) && lower.size() > scheme.size()) return true;
    }
    return false;
}

// The folder of an address: up to its last "/" once query and fragment are gone; the scheme and
// host lower-cased, as they name the same place in any letter case.
std::string FolderOf(std::string_view url) {
    // "Host/Dir/x.xml?v=1" loses its query, splits into "Host" and "/Dir/x.xml", and gives
    // "host/Dir/". The path keeps its letter case, since servers may tell "Dir" from "dir".
    std::string_view rest = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = rest.find("://");
    const std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
    // An address without a path has no "/" after the host; the whole of it is then the host part
    // and the folder is the host with "/" added.
    const std::size_t pathStart = std::min(rest.find('/', hostStart), rest.size());
    std::string folder = AsciiLower(rest.substr(0, pathStart));
    const std::string_view path = rest.substr(pathStart);
    folder += path.substr(0, path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/'));
    return folder + "/";
}

// The page as the PAD comparison and the link checks read it.
struct PageReading {
    // Text of the first h1, name and version together; ComparePad splits it.
    std::string heading;
    // Address of the first link whose text starts with "Download ", passing over links with an
    // empty address.
    std::string primaryUrl;
    // The digits before " bytes" in the Size row, as text.
    std::string bytes;
    // Address of the link whose text is exactly "PAD file"; it may be a bare file name.
    std::string padLink;
    std::string canonical;
    bool image = false;
};

// One pass in document order with a little state: text is collected while a heading, link or cell
// is open, and judged when its end tag arrives. The link texts and the Size heading looked for
// here are the ones Page writes in WebPage.cpp, so a change of wording there has to be made here
// too.
PageReading Read(const std::vector<HtmlPiece>& pieces) {
    PageReading reading;
    bool inHeading = false, headingDone = false;
    std::optional<std::string> anchorHref;
    std::string anchorText, cell, lastHeader;
    bool inCell = false;
    for (const HtmlPiece& piece : pieces) {
        using Kind = HtmlPiece::Kind;
        if (piece.kind == Kind::Text) {
            // The three collectors are independent, because a link may stand inside a heading or a
            // table cell and its text then belongs to both. Other tags in between, such as bold,
            // do not interrupt the text.
            if (inHeading) reading.heading += piece.text;
            if (anchorHref) anchorText += piece.text;
            if (inCell) cell += piece.text;
            continue;
        }
        const bool start = piece.kind == Kind::StartTag;
        // The end tag closes the search, so later h1 elements add nothing to the heading.
        if (piece.name == "h1" && !headingDone) {
            inHeading = start;
            headingDone = !start;
        } else if (piece.name == "a") {
            if (start) {
                const std::string* href = piece.Attribute("href");
                // A set anchorHref means that a link is open; one without an href opens with an
                // empty address. A new start tag replaces a link that was not closed.
                anchorHref = href ? *href : "";
                anchorText.clear();
            } else if (anchorHref) {
                const std::string text = channel::Line(anchorText);
                if (reading.primaryUrl.empty() && text.starts_with("Download ")) {
                    reading.primaryUrl = *anchorHref;
                }
                if (text == "PAD file") reading.padLink = *anchorHref;
                anchorHref.reset();
            }
        } else if (piece.name == "th" || piece.name == "td") {
            if (start) {
                inCell = true;
                cell.clear();
            } else if (inCell) {
                inCell = false;
                const std::string text = channel::Line(cell);
                // A header cell is remembered until the next one, so the data cell after it knows
                // which row it belongs to.
                if (piece.name == "th") {
                    lastHeader = text;
                } else if (lastHeader == "Size" && reading.bytes.empty()) {
                    // "1048576 bytes (1024 KB, 1 MB)" gives "1048576". A cell without " bytes"
                    // leaves the value empty.
                    const std::size_t end = text.find(" bytes");
                    if (end != std::string::npos) reading.bytes = text.substr(0, end);
                }
            }
        } else if (piece.name == "img" && start) {
            reading.image = true;
        } else if (piece.name == "link" && start) {
            const std::string* rel = piece.Attribute("rel");
            const std::string* href = piece.Attribute("href");
            if (rel && href && AsciiLower(channel::Line(*rel)) == "canonical") {
                reading.canonical = *href;
            }
        }
    }
    reading.heading = channel::Line(reading.heading);
    return reading;
}

// Compares whole words, ignoring letter case: "Shortcut ICON" holds the token icon, while
// "apple-touch-icon" does not. The wanted tokens must be lower case. Two blanks in a row give an
// empty token, which matches none of those passed here.
bool HasRelToken(std::string_view rel, std::initializer_list<std::string_view> tokens) {
    const std::string lower = AsciiLower(rel);
    std::size_t at = 0;
    while (at < lower.size()) {
        const std::size_t end = std::min(lower.find_first_of(" \t\n\r\f", at), lower.size());
        const std::string_view token = std::string_view(lower).substr(at, end - at);
        for (const std::string_view wanted : tokens) {
            if (token == wanted) return true;
        }
        at = end + 1;
    }
    return false;
}

// What a style loads from elsewhere, or none.
std::optional<std::string> StyleProblem(std::string_view css) {
    // A plain search for the words, without parsing the style, so a url(...) with embedded data or
    // a mention inside a CSS comment is reported as well. The first problem found is returned, not
    // a full list.
    const std::string lower = AsciiLower(css);
    if (lower.find("@import") != std::string::npos) return std::string("an @import");
    if (lower.find("@font-face") != std::string::npos)
        return std::string("a web font (@font-face)");
    if (lower.find("url(") != std::string::npos) return std::string("a url(...)");
    return std::nullopt;
}

// Serves for one check of one page. It keeps a reference and pointers to the caller's page, PAD
// file and record side, which must outlive it; pad and record may be null.
class PageChecker {
  public:
    PageChecker(const ChannelFile& page, const ChannelFile* pad, const RecordSide* record)
        : page_(page), pad_(pad), record_(record) {}

    // The findings are moved out at the end, so a second call on the same object would not start
    // from a defined list.
    std::vector<Finding> Run() {
        const std::vector<HtmlPiece> pieces = ScanHtml(page_.bytes);
        for (const HtmlPiece& piece : pieces) CheckPiece(piece);
        const PageReading reading = Read(pieces);
        // With a record, CheckRecord in WebPage.cpp reports the missing parts; looking for them
        // here too would report them twice.
        if (!record_) CheckParts(reading);
        if (pad_) ComparePad(reading);
        return std::move(findings_);
    }

  private:
    // A finding belongs to the page unless another file name is passed, as ComparePad does with
    // the PAD file.
    void Add(std::string rule, std::string text, const std::string* file = nullptr,
             Level level = Level::Error) {
        findings_.push_back(
            Finding{level, std::move(rule), file ? *file : page_.path, std::move(text)});
    }

    // Without the record, the parts the page cannot do without are looked for on the page.
    void CheckParts(const PageReading& reading) {
        if (reading.heading.empty()) {
            Add("web/name", "the page has no <h1> with the program's name");
        }
        if (reading.primaryUrl.empty()) {
            Add("web/download", "the page has no \"Download ...\" link");
        }
        if (reading.padLink.empty()) {
            Add("web/pad-xml-url", "the page has no \"PAD file\" link");
        }
        if (!reading.image) {
            Add("web/screenshot", "the page shows no screenshot", nullptr, Level::Warning);
        }
    }

    // An exact comparison, letter case included. It works because RecordSideOf lists the addresses
    // in the same cleaned form in which Page writes them.
    static bool Listed(const std::vector<std::string>& allowed, std::string_view url) {
        return std::find(allowed.begin(), allowed.end(), url) != allowed.end();
    }

    void CheckImage(std::string_view tag, std::string_view src) {
        const std::string url = channel::Line(src);
        const bool fine = record_ ? Listed(record_->images, url) : IsWebAddress(url);
        if (!fine) {
            Add("web/external-resource",
                "<" + std::string(tag) + "> shows " + url +
                    (record_ ? ", which is neither screenshot-url nor icon-url"
                             : ", which is not an absolute web address"));
        }
    }

    // A bare file name beside the page: the PAD file.
    bool IsPadBeside(std::string_view url) const {
        // Any folder, scheme, query or fragment rules the name out, so "x.xml" may pass and
        // "sub/x.xml" does not.
        if (url.empty() || url.find_first_of("/\\:?#") != std::string_view::npos) return false;
        // With a PAD file at hand the name must be that file's; without one, a name ending in .xml
        // is the best that can be asked.
        if (pad_) return url == pad_->path;
        return AsciiLower(url).ends_with(".xml");
    }

    void CheckLink(std::string_view tag, std::string_view href) {
        const std::string url = channel::Line(href);
        if (record_) {
            if (!Listed(record_->links, url)) {
                Add("web/link", "<" + std::string(tag) + "> links " + url +
                                    ", which is none of the record's addresses");
            }
            return;
        }
        // "mailto:" is 7 characters long, so a longer text means that something stands after the
        // colon.
        const bool mail = AsciiLower(url).starts_with("mailto:") && url.size() > 7;
        if (!IsWebAddress(url) && !mail && !IsPadBeside(url)) {
            Add("web/link", "<" + std::string(tag) + "> links " + url +
                                ", which is neither an absolute web address nor the PAD file");
        }
    }

    // Tag and attribute names are compared with lower-case words as they come, so ScanHtml has to
    // deliver them in lower case.
    void CheckPiece(const HtmlPiece& piece) {
        if (piece.kind == HtmlPiece::Kind::RawText) {
            if (piece.name == "style") {
                if (const auto problem = StyleProblem(piece.text)) {
                    Add("web/external-resource", "the <style> element holds " + *problem);
                }
            }
            return;
        }
        if (piece.kind != HtmlPiece::Kind::StartTag) return;
        const std::string& name = piece.name;
        if (name == "script") {
            Add("web/external-resource", "a <script> element: the page runs no script");
        }
        for (const std::string_view embedded :
             {"iframe", "object", "embed", "frame", "frameset", "applet", "portal"}) {
            if (name == embedded) {
                Add("web/external-resource",
                    "an <" + name + "> element: the page embeds nothing from elsewhere");
            }
        }
        for (const HtmlAttribute& attribute : piece.attributes) {
            // Event handlers such as onclick start with "on" and go on; an attribute named just
            // "on" is let through.
            if (attribute.name.starts_with("on") && attribute.name.size() > 2) {
                Add("web/external-resource",
                    "a script in the " + attribute.name + " attribute of <" + name + ">");
            }
            if (attribute.name == "style") {
                if (const auto problem = StyleProblem(attribute.value)) {
                    Add("web/external-resource",
                        "the style attribute of <" + name + "> holds " + *problem);
                }
            }
        }
        const std::string* href = piece.Attribute("href");
        const std::string* src = piece.Attribute("src");
        if (name == "link") {
            const std::string rel = piece.Attribute("rel") ? *piece.Attribute("rel") : "";
            // The loading kinds are tested first, so a rel that names both icon and stylesheet is
            // reported as a style sheet. An icon is judged as an image, and what remains,
            // canonical among it, as a link.
            if (HasRelToken(rel, {"stylesheet", "preload", "prefetch", "modulepreload", "import",
                                  "manifest", "prerender"})) {
                Add("web/external-resource", "a <link rel=\"" + rel + "\"> to " +
                                                 (href ? *href : std::string()) +
                                                 ": the page's style is its own <style> element");
            } else if (HasRelToken(rel, {"icon", "apple-touch-icon"})) {
                if (href) CheckImage("link rel=\"icon\"", *href);
            } else if (href) {
                CheckLink("link rel=\"" + rel + "\"", *href);
            }
        } else if (name == "a" || name == "area" || name == "base") {
            if (href) CheckLink(name, *href);
        } else if (name == "form") {
            if (const std::string* action = piece.Attribute("action")) CheckLink(name, *action);
        } else if (name == "img" || name == "video" || name == "audio" || name == "source" ||
                   name == "track" || name == "input") {
            if (src) CheckImage(name, *src);
            if (const std::string* poster = piece.Attribute("poster")) CheckImage(name, *poster);
            // A srcset is a comma-separated list of an address and an optional size: "a.png 1x,
            // b.png 2x" leads to checks of "a.png" and "b.png". Empty candidates are skipped.
            if (const std::string* srcset = piece.Attribute("srcset")) {
                std::size_t at = 0;
                while (at < srcset->size()) {
                    const std::size_t end = std::min(srcset->find(',', at), srcset->size());
                    const std::string candidate = channel::Line(srcset->substr(at, end - at));
                    const std::string url = candidate.substr(0, candidate.find(' '));
                    if (!url.empty()) CheckImage(name, url);
                    at = end + 1;
                }
            }
        }
    }

    // Compares five values and files what differs under the PAD file's name. An unreadable PAD
    // file gives one finding with the reason, and no comparison.
    void ComparePad(const PageReading& reading) {
        const auto read = ReadPad(pad_->bytes);
        if (const std::string* problem = std::get_if<std::string>(&read)) {
            Add("web/pad-consistent",
                pad_->path +
                    " is not a PAD file the page can be compared "
                    "with: " +
                    *problem,
                &pad_->path);
            return;
        }
        const PadValues& pad = std::get<PadValues>(read);
        PageFacts page;
        if (record_) {
            // The record is the source of the page, so its facts are taken as they are and nothing
            // has to be read back from the text.
            page = record_->facts;
        } else {
            // The heading is name and version: split it where the PAD file's name ends, so
            // that a different version is reported as the version.
            page.name = reading.heading;
            // With "Tool" in the PAD file, the heading "Tool 2.1" splits into "Tool" and "2.1",
            // and a PAD version of 2.0 gives one finding. The heading "Other 2.1" does not start
            // with the name; it stays whole as the name, and the version is left empty.
            if (reading.heading == pad.name) {
                page.version.clear();
            } else if (reading.heading.starts_with(pad.name + " ")) {
                page.name = pad.name;
                page.version = reading.heading.substr(pad.name.size() + 1);
            }
            page.primaryUrl = reading.primaryUrl;
            page.bytes = reading.bytes;
            page.padXmlUrl = reading.padLink;
            // A bare name has to become a full address before it can be compared with the PAD
            // file's own: the folder of the canonical address is put in front of it.
            if (!reading.padLink.empty() && !IsWebAddress(reading.padLink)) {
                // Linked by its name: beside the page, wherever the page is published.
                page.padXmlUrl = IsWebAddress(reading.canonical)
                                     ? FolderOf(reading.canonical) + reading.padLink
                                     : "";
                // Without a usable canonical address the folder is unknown, so an equal file name
                // is enough and the PAD file's address is taken over. With a different name the
                // value stays empty and is reported.
                if (page.padXmlUrl.empty() && channel::UrlFileName(pad.xmlUrl) == reading.padLink) {
                    page.padXmlUrl = pad.xmlUrl;
                }
            }
        }
        // The pairs hold pointers to pad and page above, so both must live until the loop is done.
        const std::pair<std::string_view, std::pair<const std::string*, const std::string*>>
            pairs[] = {
                {"Program_Name", {&pad.name, &page.name}},
                {"Program_Version", {&pad.version, &page.version}},
                {"Primary_Download_URL", {&pad.primaryUrl, &page.primaryUrl}},
                {"File_Size_Bytes", {&pad.bytes, &page.bytes}},
                {"Application_XML_File_URL", {&pad.xmlUrl, &page.padXmlUrl}},
            };
        for (const auto& [element, values] : pairs) {
            const std::string& inPad = *values.first;
            const std::string& onPage = *values.second;
            if (SameValue(element, inPad, onPage)) continue;
            Add("web/pad-consistent",
                std::string(element) + " is " + Shown(inPad) + " in " + pad_->path +
                    " but the page has " + Shown(onPage),
                &pad_->path);
        }
    }

    // Addresses of the PAD file may differ in the letter case of scheme and host. The other
    // elements, the download address included, must be equal character by character; two empty
    // values count as equal.
    static bool SameValue(std::string_view element, const std::string& a, const std::string& b) {
        if (element == "Application_XML_File_URL" && !a.empty() && !b.empty()) {
            return FolderOf(a) == FolderOf(b) && channel::UrlFileName(a) == channel::UrlFileName(b);
        }
        return a == b;
    }

    static std::string Shown(const std::string& value) {
        return value.empty() ? std::string("nothing") : "\"" + value + "\"";
    }

    const ChannelFile& page_;
    const ChannelFile* pad_;
    const RecordSide* record_;
    std::vector<Finding> findings_;
};

bool IsPagePath(std::string_view path) {
    const std::string lower = AsciiLower(path);
    return lower.ends_with(".html") || lower.ends_with(".htm");
}

}  // namespace

// The test for empty comes first because FolderOf("") is "/", which would make two missing
// addresses look like neighbours.
bool SameFolder(std::string_view a, std::string_view b) {
    return !a.empty() && !b.empty() && FolderOf(a) == FolderOf(b);
}

std::vector<Finding> CheckPage(const ChannelFile& page, const ChannelFile* pad,
                               const RecordSide* record) {
    // The checker lives for this call alone, so the pointers it keeps do not outlast the
    // arguments.
    return PageChecker(page, pad, record).Run();
}

std::vector<Finding> CheckFiles(const channel::ChannelFiles& files) {
    const ChannelFile* page = nullptr;
    const ChannelFile* pad = nullptr;
    // The first page and the first file that is not a page are taken, in either order; further
    // files are ignored.
    for (const ChannelFile& file : files) {
        if (!page && IsPagePath(file.path)) {
            page = &file;
        } else if (!pad && !IsPagePath(file.path)) {
            pad = &file;
        }
    }
    if (!page) {
        return {Finding{Level::Error, "web/page", std::string(kPage),
                        "no page among the files: give the index.html beside the PAD file"}};
    }
    // Tested before the page is scanned, because CheckPage itself sets no limit for the page.
    if (page->bytes.size() > channel::kMaxChannelFileBytes) {
        return {Finding{Level::Error, "web/page", page->path, "the page is larger than 4 MiB"}};
    }
    return CheckPage(*page, pad, nullptr);
}

}  // namespace pregonix::web
