/*
 * Builds the product page from a release record and checks the result. ValuesOf cleans the
 * record's values once; Page writes them as HTML, CheckRecord looks for gaps in them, and
 * RecordSideOf lists what the page may link, show and state. Export runs these in order, puts the
 * PAD file beside the page, and then lets CheckPage read the finished page back against that list.
 * A new address on the page therefore has to be added in Page, in RecordSideOf and among the
 * addresses Export passes to the shared checks.
 */
#include <string>
#include <vector>

#include "formats/channel/ChannelText.h"
#include "formats/channel/SharedChecks.h"
#include "formats/web/HtmlScan.h"
#include "formats/web/Web.h"
#include "formats/web/WebRules.h"

namespace pregonix::web {
namespace {

using channel::Finding;
using channel::Level;
using channel::ReleaseRecord;

// Written as UTF-8 bytes, in keeping with the charset the page declares, so the encoding of the
// source file does not matter.
constexpr std::string_view kEnDash = "\xE2\x80\x93";
constexpr std::string_view kDot = " \xC2\xB7 ";  // the separator of links on one line
// StyleProblem reads this text back on export, so an @import, a web font or a url(...) added here
// would be reported as an error in the page.
constexpr std::string_view kStyle =
    "body{font:16px/1.5 sans-serif;max-width:46em;margin:2em auto;padding:0 1em}"
    "img{max-width:100%}th{text-align:left;padding-right:1em}";

// Text as HTML: "&", "<" and ">" as references, and in an attribute value (always in double
// quotes) the quote too; everything else, non-ASCII included, as it is.
std::string Escape(std::string_view text, bool attribute) {
    return channel::EscapeMarkup(text, attribute);
}

// For text between tags, where a quote may stand as it is.
std::string EscapeText(std::string_view text) {
    return Escape(text, false);
}

// For a value between double quotes, where a bare quote would end the attribute early.
std::string EscapeAttribute(std::string_view text) {
    return Escape(text, true);
}

// Takes plain text and escapes both parts itself; text that is already escaped would show its
// references on the page.
std::string Link(std::string_view href, std::string_view text) {
    return "<a href=\"" + EscapeAttribute(href) + "\">" + EscapeText(text) + "</a>";
}

// Texts joined with a separator, the empty ones left out.
std::string Joined(std::initializer_list<std::string_view> parts, std::string_view separator) {
    std::string out;
    for (const std::string_view part : parts) {
        if (part.empty()) continue;
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

// Everything the page writes, each value as it appears: one line, blanks trimmed.
struct PageValues {
    // The strings are plain text, not HTML. They are escaped where they are written, so that the
    // checks can compare them with the record.
    std::string name, version, heading, file, release, replaces, bytes, kb, mb, type, cost;
    std::string platform, requirements, category, keywords, primaryUrl, secondaryUrl;
    std::string canonical, screenshotUrl, padXmlUrl, padLink, desc45, desc80, summary;
    std::string licenseUrl, copyright, supportUrl, privacyUrl, iconUrl, notes, notesUrl;
    std::string locale;
    std::vector<channel::TextBlock> description;
    channel::CompanyFacts company;
    std::vector<channel::Installer> installers;
};

// Page, CheckRecord and RecordSideOf all work from this result, so they see the same cleaned
// strings and CheckPage can compare addresses exactly.
PageValues ValuesOf(const ReleaseRecord& record) {
    using channel::Line;
    PageValues v;
    v.name = Line(record.name);
    v.version = Line(record.version);
    // "Tool" and "2.1" give "Tool 2.1". Joined leaves out a missing part together with its blank.
    v.heading = Joined({v.name, v.version}, " ");
    v.release = Line(record.release);
    v.replaces = Line(record.replaces);
    v.bytes = Line(record.bytes);
    v.kb = Line(record.kb);
    v.mb = Line(record.mb);
    v.type = Line(record.type);
    v.cost = Line(record.cost);
    v.platform = Line(record.platform);
    v.requirements = Line(record.requirements);
    v.category = Line(record.category);
    v.keywords = Line(record.keywords);
    v.primaryUrl = Line(record.primaryUrl);
    v.secondaryUrl = Line(record.secondaryUrl);
    // The download's file name: the record's, else the one its address ends in.
    v.file = Line(record.file);
    if (v.file.empty()) v.file = channel::UrlFileName(v.primaryUrl);
    // The page's own address is preferred and the info address stands in for it. Export makes the
    // same choice when it names the key in a finding, so the two must change together.
    v.canonical = Line(channel::First({record.padHtmlUrl, record.infoUrl}));
    v.screenshotUrl = Line(record.screenshotUrl);
    v.padXmlUrl = Line(record.padXmlUrl);
    if (!v.padXmlUrl.empty()) {
        // In the same folder the bare file name is enough, and the link keeps working when both
        // files are moved together. Otherwise, or when the page's address is missing, the full
        // address is linked.
        v.padLink =
            SameFolder(v.padXmlUrl, Line(record.padHtmlUrl)) ? PadFileName(record) : v.padXmlUrl;
    }
    v.desc45 = Line(record.desc45);
    v.desc80 = Line(record.desc80);
    v.summary = Line(channel::First({record.desc250, record.desc80}));
    // The longest description is asked for first, and the shorter ones stand in for it.
    v.description =
        channel::Blocks(channel::First({record.desc2000, record.desc450, record.desc250}));
    for (channel::TextBlock& block : v.description) {
        for (std::string& item : block.items) item = Line(item);
    }
    const channel::ReleaseFacts& facts = record.facts;
    v.licenseUrl = Line(facts.licenseUrl);
    v.copyright = Line(facts.copyright);
    v.supportUrl = Line(facts.supportUrl);
    v.privacyUrl = Line(facts.privacyUrl);
    v.iconUrl = Line(facts.iconUrl);
    v.notes = Line(facts.releaseNotes);
    v.notesUrl = Line(facts.releaseNotesUrl);
    v.locale = channel::LocaleOf(facts);
    const channel::CompanyFacts& company = record.company;
    // Filled by position, so the order of the values must follow the members of CompanyFacts.
    v.company = channel::CompanyFacts{
        Line(company.name), Line(company.address1), Line(company.address2), Line(company.phone),
        Line(company.fax),  Line(company.homepage), Line(company.contact),  Line(company.email)};
    for (const channel::Installer& installer : facts.installers) {
        // The copy keeps the members that are not cleaned here; the record itself stays unchanged.
        channel::Installer written = installer;
        written.url = Line(installer.url);
        written.arch = Line(installer.arch);
        written.sha256 = Line(installer.sha256);
        v.installers.push_back(std::move(written));
    }
    return v;
}

// Collects the rows first and writes the table afterwards, so that a record without facts leaves
// no empty table behind.
void AppendFactsTable(std::string& html, const PageValues& v) {
    std::vector<std::pair<std::string, std::string>> rows;  // heading, cell as HTML
    // The heading is plain text and is escaped at the end, while the cell is HTML already and must
    // be escaped by the caller. An empty cell drops its row.
    const auto row = [&](std::string heading, const std::string& cell) {
        if (!cell.empty()) rows.emplace_back(std::move(heading), cell);
    };
    // With everything given the cell reads "2.1, released May (replaces 2.0)"; without version and
    // release it is "replaces 2.0".
    std::string version = EscapeText(v.version);
    if (!v.release.empty()) {
        version += (version.empty() ? "released " : ", released ") + EscapeText(v.release);
    }
    if (!v.replaces.empty()) {
        // Both tests for empty see the text as it was before this line, because the right side is
        // worked out before it is appended. So the brackets open and close together.
        version += (version.empty() ? "replaces " : " (replaces ") + EscapeText(v.replaces) +
                   (version.empty() ? "" : ")");
    }
    row("Version", version);

    // The first size given leads and the others follow in brackets: "1048576 bytes (1024 KB, 1
    // MB)", or "1024 KB (1 MB)" without the bytes. Read in WebCheck.cpp takes the number before "
    // bytes" from this cell, so the wording and the heading "Size" must stay in step with it.
    std::vector<std::string> sizes;
    if (!v.bytes.empty()) sizes.push_back(v.bytes + " bytes");
    if (!v.kb.empty()) sizes.push_back(v.kb + " KB");
    if (!v.mb.empty()) sizes.push_back(v.mb + " MB");
    std::string size;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (i == 1) size += " (";
        if (i > 1) size += ", ";
        size += sizes[i];
    }
    if (sizes.size() > 1) size += ")";
    row("Size", EscapeText(size));

    std::string licence = EscapeText(Joined({v.type, v.cost}, ", "));
    if (!v.licenseUrl.empty()) {
        // kDot goes in unescaped, as it holds no character that HTML treats specially.
        if (!licence.empty()) licence += kDot;
        licence += Link(v.licenseUrl, "licence terms");
    }
    row("Licence", licence);
    row("Platform", EscapeText(v.platform));
    row("Requirements", EscapeText(v.requirements));
    row("Category", EscapeText(v.category));
    for (const channel::Installer& installer : v.installers) {
        std::string cell;
        if (!installer.url.empty()) {
            const std::string name = channel::UrlFileName(installer.url);
            // An address that ends in no file name is shown whole, so that the link still has a
            // text.
            cell = Link(installer.url, name.empty() ? installer.url : name);
        }
        if (!installer.sha256.empty()) {
            cell += (cell.empty() ? "SHA-256 " : ", SHA-256 ") + EscapeText(installer.sha256);
        }
        // The architecture "x64" gives the heading "x64 installer". An installer with neither
        // address nor checksum has an empty cell and so gets no row.
        row(installer.arch.empty() ? "Installer" : installer.arch + " installer", cell);
    }
    if (rows.empty()) return;
    html += "<table>\n";
    for (const auto& [heading, cell] : rows) {
        html += "<tr><th>" + EscapeText(heading) + "</th><td>" + cell + "</td></tr>\n";
    }
    html += "</table>\n";
}

// The release history is worth a section only when another version has been released: for
// this version alone, the facts table and "What is new" already say it.
void AppendHistory(std::string& html, const ReleaseRecord& record, const PageValues& v) {
    // One entry with a different version is enough. The list below then holds the whole history,
    // this version included if the record has it.
    bool others = false;
    for (const channel::PastRelease& past : record.releases) {
        if (channel::Line(past.version) != v.version) others = true;
    }
    if (!others) return;
    html += "<h2>Release history</h2>\n<ul>\n";
    for (const channel::PastRelease& past : record.releases) {
        const std::string notes = channel::Line(past.notes);
        // An entry reads "2.0, released May: Faster start". If version or date is missing, Joined
        // drops the words between them too.
        html += "<li>" + EscapeText(Joined({channel::Line(past.version), channel::Line(past.date)},
                                           ", released "));
        if (!notes.empty()) html += ": " + EscapeText(notes);
        html += "</li>\n";
    }
    html += "</ul>\n";
}

void AppendPublisher(std::string& html, const PageValues& v) {
    // The lines are collected as finished HTML, so each part is escaped when it is added and not
    // again when they are joined.
    const channel::CompanyFacts& c = v.company;
    std::vector<std::string> lines;
    for (const std::string* text : {&c.name, &c.address1, &c.address2}) {
        if (!text->empty()) lines.push_back(EscapeText(*text));
    }
    if (!c.phone.empty()) lines.push_back("Phone " + EscapeText(c.phone));
    if (!c.fax.empty()) lines.push_back("Fax " + EscapeText(c.fax));
    if (!c.homepage.empty()) lines.push_back(Link(c.homepage, c.homepage));
    // Either part is enough for the line; the comma is written when both are there. RecordSideOf
    // builds the same "mailto:" address, and the link check needs the two to be equal.
    if (!c.contact.empty() || !c.email.empty()) {
        std::string contact = "Contact: " + EscapeText(c.contact);
        if (!c.email.empty()) {
            if (!c.contact.empty()) contact += ", ";
            contact += Link("mailto:" + c.email, c.email);
        }
        lines.push_back(contact);
    }
    // Without a single line the heading is left out as well.
    if (lines.empty()) return;
    html += "<h2>Publisher</h2>\n<address>";
    for (std::size_t i = 0; i < lines.size(); ++i) html += (i == 0 ? "" : "<br>") + lines[i];
    html += "</address>\n";
}

// Writes the page from top to bottom into one string. Optional parts are left out whole when their
// value is empty, so that no empty element or attribute remains.
std::string Page(const ReleaseRecord& record, const PageValues& v) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"" + EscapeAttribute(v.locale) + "\">\n";
    html += "<head>\n<meta charset=\"utf-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    // The title is put together as plain text and escaped once as a whole: "Tool 2.1", the dash,
    // then the short description.
    std::string title = v.heading;
    if (!v.desc45.empty()) title += std::string(" ") + std::string(kEnDash) + " " + v.desc45;
    html += "<title>" + EscapeText(title) + "</title>\n";
    if (!v.summary.empty()) {
        html += "<meta name=\"description\" content=\"" + EscapeAttribute(v.summary) + "\">\n";
    }
    if (!v.keywords.empty()) {
        html += "<meta name=\"keywords\" content=\"" + EscapeAttribute(v.keywords) + "\">\n";
    }
    if (!v.canonical.empty()) {
        html += "<link rel=\"canonical\" href=\"" + EscapeAttribute(v.canonical) + "\">\n";
    }
    if (!v.iconUrl.empty()) {
        html += "<link rel=\"icon\" href=\"" + EscapeAttribute(v.iconUrl) + "\">\n";
    }
    // The style goes in unescaped, because HTML does not resolve character references inside a
    // style element.
    html += "<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
    html += "<h1>" + EscapeText(v.heading) + "</h1>\n";
    if (!v.desc80.empty()) html += "<p>" + EscapeText(v.desc80) + "</p>\n";
    if (!v.screenshotUrl.empty()) {
        html += "<p><img src=\"" + EscapeAttribute(v.screenshotUrl) + "\" alt=\"" +
                EscapeAttribute(v.name + " main window") + "\"></p>\n";
    }
    // A list block becomes one list with an entry per item; in other blocks each item is a
    // paragraph of its own.
    for (const channel::TextBlock& block : v.description) {
        if (block.list) {
            html += "<ul>\n";
            for (const std::string& item : block.items)
                html += "<li>" + EscapeText(item) + "</li>\n";
            html += "</ul>\n";
        } else {
            for (const std::string& item : block.items) html += "<p>" + EscapeText(item) + "</p>\n";
        }
    }

    html += "<h2>Download</h2>\n";
    std::vector<std::string> downloads;
    if (!v.primaryUrl.empty()) {
        // The text must start with "Download ", because Read finds the main link by it when a page
        // is checked without its record. An example is "Download tool.exe (1 MB)". Without a file
        // name the address itself is shown.
        std::string text = "Download " + (v.file.empty() ? v.primaryUrl : v.file);
        if (!v.mb.empty()) text += " (" + v.mb + " MB)";
        downloads.push_back(Link(v.primaryUrl, text));
    }
    // The mirror's text does not start with "Download ", so Read does not take it for the main
    // link.
    if (!v.secondaryUrl.empty()) downloads.push_back(Link(v.secondaryUrl, "mirror"));
    if (!downloads.empty()) {
        html += "<p>";
        for (std::size_t i = 0; i < downloads.size(); ++i) {
            html += (i == 0 ? "" : std::string(kDot)) + downloads[i];
        }
        html += "</p>\n";
    }
    AppendFactsTable(html, v);

    // Either the notes or their address is enough for the section; with the address alone the
    // paragraph holds just the link.
    if (!v.notes.empty() || !v.notesUrl.empty()) {
        html += "<h2>What is new" + (v.version.empty() ? "" : " in " + EscapeText(v.version)) +
                "</h2>\n<p>" + EscapeText(v.notes);
        if (!v.notesUrl.empty()) {
            html += (v.notes.empty() ? "" : " ") + Link(v.notesUrl, "All changes");
        }
        html += "</p>\n";
    }
    AppendHistory(html, record, v);
    AppendPublisher(html, v);

    std::vector<std::string> links;
    if (!v.supportUrl.empty()) links.push_back(Link(v.supportUrl, "Support"));
    if (!v.privacyUrl.empty()) links.push_back(Link(v.privacyUrl, "Privacy"));
    // Read looks for exactly this text, so it must not be changed on one side alone.
    if (!v.padLink.empty()) links.push_back(Link(v.padLink, "PAD file"));
    if (!links.empty()) {
        html += "<p>";
        for (std::size_t i = 0; i < links.size(); ++i) {
            html += (i == 0 ? "" : std::string(kDot)) + links[i];
        }
        html += "</p>\n";
    }
    if (!v.copyright.empty()) html += "<p><small>" + EscapeText(v.copyright) + "</small></p>\n";
    html += "</body>\n</html>\n";
    return html;
}

// The record's own gaps: what the page needs and the record does not give.
std::vector<Finding> CheckRecord(const ReleaseRecord& record, const PageValues& v) {
    std::vector<Finding> findings;
    // Gaps in the record are filed under the page's name, since they show as missing parts there.
    const auto add = [&](Level level, std::string rule, std::string text) {
        findings.push_back(Finding{level, std::move(rule), std::string(kPage), std::move(text)});
    };
    if (v.name.empty()) add(Level::Error, "web/name", "no program name: fill name");
    // The description is empty when none of the longer texts gave a block; the message names the
    // field that is asked for first.
    if (v.description.empty()) {
        add(Level::Error, "web/description", "no description: fill desc2000");
    }
    if (v.primaryUrl.empty()) add(Level::Error, "web/download", "no download: fill primary-url");
    if (v.padXmlUrl.empty()) {
        add(Level::Error, "web/pad-xml-url", "no address of the PAD file: fill pad-xml-url");
    } else {
        // The two tests below look at the address, so they run when there is one; a missing
        // address is a single error above.
        const std::string name = channel::UrlFileName(v.padXmlUrl);
        if (!AsciiLower(name).ends_with(".xml")) {
            add(Level::Warning, "web/pad-name",
                "pad-xml-url does not end in a file name with .xml, so the PAD file beside the "
                "page is named " +
                    PadFileName(record) + ": " + v.padXmlUrl);
        }
        const std::string htmlUrl = channel::Line(record.padHtmlUrl);
        // This mirrors the choice of padLink in ValuesOf: both cases that lead to a full address
        // there give a warning here.
        if (htmlUrl.empty()) {
            add(Level::Warning, "web/pad-location",
                "no address of the page, so it links the PAD file by its full address: fill "
                "pad-html-url");
        } else if (!SameFolder(v.padXmlUrl, htmlUrl)) {
            add(Level::Warning, "web/pad-location",
                "pad-xml-url and pad-html-url are not in the same folder, so the page links the "
                "PAD file by its full address: " +
                    v.padXmlUrl);
        }
    }
    if (v.screenshotUrl.empty()) {
        add(Level::Warning, "web/screenshot", "no screenshot: fill screenshot-url");
    }
    return findings;
}

// The list must hold each address that Page writes into a link, in the same form; one left out
// would make CheckPage report the exported page itself.
RecordSide RecordSideOf(const PageValues& v) {
    RecordSide side;
    for (const std::string* url :
         {&v.primaryUrl, &v.secondaryUrl, &v.canonical, &v.licenseUrl, &v.notesUrl,
          &v.company.homepage, &v.supportUrl, &v.privacyUrl, &v.padLink}) {
        if (!url->empty()) side.links.push_back(*url);
    }
    // The address is put together exactly as AppendPublisher writes it.
    if (!v.company.email.empty()) side.links.push_back("mailto:" + v.company.email);
    for (const channel::Installer& installer : v.installers) {
        if (!installer.url.empty()) side.links.push_back(installer.url);
    }
    // Images are kept apart from links, so a screenshot address used as a link target is still
    // reported.
    for (const std::string* url : {&v.screenshotUrl, &v.iconUrl}) {
        if (!url->empty()) side.images.push_back(*url);
    }
    // Filled by position. The full address of the PAD file is given here, not padLink, because the
    // PAD file states its own full address.
    side.facts = PageFacts{v.name, v.version, v.primaryUrl, v.bytes, v.padXmlUrl};
    return side;
}

}  // namespace

// Serves both as the name of the exported file and as the link on the page, so the two agree.
std::string PadFileName(const ReleaseRecord& record) {
    const std::string name = channel::UrlFileName(channel::Line(record.padXmlUrl));
    // An address ending in "/" names no file; the warning about its name says so.
    return name.empty() ? "pad.xml" : name;
}

// Gaps do not stop the export: the page is written in either case and the findings tell what is
// missing.
channel::ChannelExport Export(const ReleaseRecord& record) {
    const PageValues v = ValuesOf(record);
    channel::ChannelExport result;
    result.files.push_back(channel::ChannelFile{std::string(kPage), Page(record, v)});
    // The file needs both its address, from which it takes its name, and its content.
    const bool padBeside = !v.padXmlUrl.empty() && !record.padFile.empty();
    if (padBeside)
        result.files.push_back(channel::ChannelFile{PadFileName(record), record.padFile});

    // The addresses the page writes, by the keys that fill them.
    std::vector<std::string> installerKeys;
    // Installers are counted from 1 in messages, so the first one is "installer 1".
    for (std::size_t i = 0; i < record.facts.installers.size(); ++i) {
        installerKeys.push_back("installer.url (installer " + std::to_string(i + 1) + ")");
    }
    channel::SharedCheck shared{kPage, false, {}};
    // The addresses are paired with the record's keys, so that a finding can name the field to
    // correct. The canonical address is listed under whichever key supplied it.
    shared.urls = {
        {"primary-url", record.primaryUrl},
        {"secondary-url", record.secondaryUrl},
        {channel::Line(record.padHtmlUrl).empty() ? "info-url" : "pad-html-url", v.canonical},
        {"screenshot-url", record.screenshotUrl},
        {"pad-xml-url", record.padXmlUrl},
        {"license-url", record.facts.licenseUrl},
        {"release-notes-url", record.facts.releaseNotesUrl},
        {"company.homepage", record.company.homepage},
        {"support-url", record.facts.supportUrl},
        {"privacy-url", record.facts.privacyUrl},
        {"icon-url", record.facts.iconUrl},
    };
    for (std::size_t i = 0; i < installerKeys.size(); ++i) {
        shared.urls.emplace_back(installerKeys[i], record.facts.installers[i].url);
    }
    // The findings are joined in a fixed order: the shared checks, the record's gaps, a missing
    // PAD file, then the rules on the finished files.
    result.findings = channel::CheckShared(record, shared);
    for (Finding& finding : CheckRecord(record, v)) result.findings.push_back(std::move(finding));

    // An address without content means that the page links a file that is not there. A missing
    // address is already reported by CheckRecord.
    if (!v.padXmlUrl.empty() && record.padFile.empty()) {
        result.findings.push_back(Finding{Level::Error, "web/pad-consistent", PadFileName(record),
                                          "no PAD file was made to place beside the page"});
    }
    const RecordSide side = RecordSideOf(v);
    // The page is the first file and the PAD file the second. CheckPage gets pointers into
    // result.files, so nothing may be added to that list while it runs.
    for (Finding& finding :
         CheckPage(result.files[0], padBeside ? &result.files[1] : nullptr, &side)) {
        result.findings.push_back(std::move(finding));
    }
    return result;
}

bool Recognises(std::string_view path, std::string_view bytes) {
    // Name and content must both fit, and the name is tested first.
    const std::string lower = AsciiLower(path);
    if (!lower.ends_with(".html") && !lower.ends_with(".htm")) return false;
    // A UTF-8 byte order mark may stand in front. After it the doctype must follow at once, as a
    // blank line or a comment before it is not skipped.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // The compared text is 14 characters long, hence the cut; what comes after it is not looked
    // at. A shorter file gives a shorter piece and does not match.
    return AsciiLower(bytes.substr(0, 14)) == "<!doctype html";
}

}  // namespace pregonix::web
