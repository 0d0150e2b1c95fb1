/*
 * Exercises the web channel through three entry points: Export turns a release record into a page
 * and its PAD file, CheckFiles judges finished files without the record, and Recognises tells from
 * path and bytes whether a file is such a page. The Export tests mostly start from a complete
 * record, change some fields and look at the page's bytes or the findings. The CheckFiles tests
 * start from the stored golden page and edit its text instead. Findings are compared as printed
 * lines, so an empty string means that nothing was found and a failure shows what was. No test
 * changes state that another one uses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ChannelExample.h"
#include "formats/web/Web.h"

namespace pregonix::web {
namespace {

using channel::ChannelFile;
using channel::ChannelFiles;
using channel::Finding;
using channel::Level;
using channel::ReleaseRecord;

// The PAD file has to be filled in as well, since Export compares its values with those of the
// page. A test that changes a record field without changing padFile must expect web/pad-consistent
// findings when the PAD file holds that value too. The record is returned by value, so a test may
// change its copy freely.
ReleaseRecord Widget() {
    ReleaseRecord record = channel::testing::NorthwindWidget();
    record.padFile = channel::testing::ReadFixture("web/widget.xml");
    return record;
}

// Every finding ends in a line break, so only an empty list gives "". Comparing with "" therefore
// demands no findings at all, warnings included, and prints the whole list when it fails.
std::string Lines(const std::vector<Finding>& findings) {
    std::string out;
    for (const Finding& finding : findings) out += channel::FindingLine(finding) + "\n";
    return out;
}

// Gives the first finding of the rule, or nullptr. The pointer leads into the caller's vector and
// is valid only as long as that vector: a caller may pass the findings of a temporary export only
// if it uses the result within the same expression.
const Finding* FindRule(const std::vector<Finding>& findings, std::string_view rule) {
    const auto found = std::find_if(findings.begin(), findings.end(),
                                    [&](const Finding& f) { return f.rule == rule; });
    return found == findings.end() ? nullptr : &*found;
}

// Relies on the page being the first exported file; at() throws when there is no file at all. The
// result refers into the export, so a test that passes a temporary must copy the string in the
// same statement, as the ones with `page = PageOf(Export(record))` do.
const std::string& PageOf(const channel::ChannelExport& exported) {
    return exported.files.at(0).bytes;
}

TEST(WebExport, TheWorkedExampleComesOutByteForByteWithThePadFileBeside) {
    const ReleaseRecord record = Widget();
    const channel::ChannelExport exported = Export(record);
    // An ASSERT, because the lines below index both files and must not run on a shorter list.
    ASSERT_EQ(exported.files.size(), 2u);
    EXPECT_EQ(exported.files[0].path, "index.html");
    EXPECT_EQ(exported.files[0].bytes, channel::testing::ReadFixture("web/index.html"));
    // Compares path and bytes in one go: the PAD file must leave the export exactly as it stood in
    // the record.
    EXPECT_EQ(exported.files[1], (ChannelFile{"widget.xml", record.padFile}));
    EXPECT_EQ(Lines(exported.findings), "");
    // The same files, checked without the record, are just as clean.
    EXPECT_EQ(Lines(CheckFiles(exported.files)), "");
}

TEST(WebExport, AMinimalRecordLeavesOutEveryEmptyPart) {
    // With version, desc80 and desc2000 empty, the title and heading are the bare name, and
    // desc250 serves both as the meta description and as the only paragraph.
    ReleaseRecord record;
    record.name = "Tiny";
    record.desc250 = "Does one thing.";
    record.primaryUrl = "https://tiny.example/tiny.zip";
    record.padXmlUrl = "https://tiny.example/pad/tiny.xml";
    record.padHtmlUrl = "https://tiny.example/";
    record.padFile = "<XML_DIZ_INFO/>";
    const channel::ChannelExport exported = Export(record);
    // The whole page is compared, not parts of it, so an empty heading, table row or meta element
    // left behind by an unset field would fail here.
    EXPECT_EQ(PageOf(exported),
              "<!DOCTYPE html>\n<html lang=\"en-US\">\n<head>\n<meta charset=\"utf-8\">\n"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
              "<title>Tiny</title>\n"
              "<meta name=\"description\" content=\"Does one thing.\">\n"
              "<link rel=\"canonical\" href=\"https://tiny.example/\">\n"
              "<style>body{font:16px/1.5 sans-serif;max-width:46em;margin:2em auto;padding:0 "
              "1em}img{max-width:100%}th{text-align:left;padding-right:1em}</style>\n"
              "</head>\n<body>\n<h1>Tiny</h1>\n<p>Does one thing.</p>\n<h2>Download</h2>\n"
              "<p><a href=\"https://tiny.example/tiny.zip\">Download tiny.zip</a></p>\n"
              "<p><a href=\"https://tiny.example/pad/tiny.xml\">PAD file</a></p>\n"
              "</body>\n</html>\n");
    EXPECT_EQ(exported.files.at(1).path, "tiny.xml");
    // The PAD file lies in another folder, so it is linked by its address; the page has no
    // screenshot. Both are warnings.
    for (const char* rule : {"web/pad-location", "web/screenshot"}) {
        const Finding* found = FindRule(exported.findings, rule);
        // Must stop the test on nullptr, since the next line reads through the pointer.
        ASSERT_TRUE(found) << rule << "\n" << Lines(exported.findings);
        EXPECT_EQ(found->level, Level::Warning) << rule;
    }
}

TEST(WebExport, TheReleaseHistoryListsEveryDatedVersionNewestFirst) {
    ReleaseRecord record = Widget();
    // Without a text the entry ends after its date, with no colon: "1.2, released 2023-11-02".
    record.releases.push_back({"1.2", "2023-11-02", "", ""});
    // The markup in this text checks that history entries are escaped like the other parts of the
    // page.
    record.releases.push_back({"1.1", "2023-01-20", "First public release & <b>tags</b>.", ""});
    const std::string page = PageOf(Export(record));
    // The expected text runs from this heading to the next one, so an extra entry, a missing one
    // or another order breaks the match. The current version 1.3 comes from the record's own
    // fields and stands before the two added here.
    EXPECT_NE(page.find("<h2>Release history</h2>\n<ul>\n"
                        "<li>1.3, released 2024-05-14: Adds coloured tags and a search index "
                        "that is twice as fast.</li>\n"
                        "<li>1.2, released 2023-11-02</li>\n"
                        "<li>1.1, released 2023-01-20: First public release &amp; &lt;b&gt;tags"
                        "&lt;/b&gt;.</li>\n</ul>\n<h2>Publisher</h2>"),
              std::string::npos)
        << page;
}

TEST(WebExport, QuotesAmpersandsAnglesAndEuroSignsAreEscapedInEveryPart) {
    // Each text ends in the same four troublemakers; an attribute also escapes the quote.
    const std::string odd = " \"Q\" & <b> \xE2\x82\xAC";
    const std::string inText = " \"Q\" &amp; &lt;b&gt; \xE2\x82\xAC";
    const std::string inAttribute = " &quot;Q&quot; &amp; &lt;b&gt; \xE2\x82\xAC";
    // An address of its own is needed because the ampersand here stands before a letter, as in a
    // real query, and the quotes would end the href attribute if they were left raw.
    const std::string url = "https://w.example/?a=1&b=\"2\"";
    const std::string urlAttribute = "https://w.example/?a=1&amp;b=&quot;2&quot;";

    ReleaseRecord record = Widget();
    record.name = "W" + odd;
    // Stays free of odd characters, so that " 1.3" can be used as a fixed mark in the expected
    // title and heading.
    record.version = "1.3";
    record.desc45 = "d45" + odd;
    record.desc80 = "d80" + odd;
    record.desc250 = "d250" + odd;
    // The blank line and the "- " make two blocks, a paragraph and a list with one item, so the
    // text is seen to be split into blocks and escaped in both.
    record.desc2000 = "para" + odd + "\r\n\r\n- item" + odd;
    record.keywords = "kw" + odd;
    record.file = "f" + odd;
    record.replaces = "r" + odd;
    record.category = "c" + odd;
    record.platform = "p" + odd;
    record.requirements = "q" + odd;
    record.cost = "$1" + odd;
    record.company.name = "N" + odd;
    record.company.address1 = "A" + odd;
    record.company.contact = "C" + odd;
    record.facts.copyright = "(c)" + odd;
    record.facts.releaseNotes = "notes" + odd;
    record.facts.supportUrl = url;
    // The locale ends up in the lang attribute, which makes it the one short code field here that
    // needs its quotes escaped.
    record.facts.locale = "de-\"DE\"";
    const std::string page = PageOf(Export(record));

    // Each part carries the markup around it, so a value that is escaped the wrong way for its
    // place does not match. The name shows it best: in <title> and <h1> its quotes stay as they
    // are, in the alt attribute they become &quot;.
    const std::string expected[] = {
        "<html lang=\"de-&quot;DE&quot;\">",
        "<title>W" + inText + " 1.3 \xE2\x80\x93 d45" + inText + "</title>",
        "<meta name=\"description\" content=\"d250" + inAttribute + "\">",
        "<meta name=\"keywords\" content=\"kw" + inAttribute + "\">",
        "<h1>W" + inText + " 1.3</h1>",
        "<p>d80" + inText + "</p>",
        "alt=\"W" + inAttribute + " main window\"",
        "<p>para" + inText + "</p>\n<ul>\n<li>item" + inText + "</li>",
        ">Download f" + inText + " (2.34 MB)</a>",
        "1.3, released 2024-05-14 (replaces r" + inText + ")",
        "<td>Shareware, $1" + inText + " \xC2\xB7 <a",
        "<td>p" + inText + "</td>",
        "<td>q" + inText + "</td>",
        "<td>c" + inText + "</td>",
        "<p>notes" + inText + " <a",
        "<address>N" + inText + "<br>A" + inText + "<br>",
        "Contact: C" + inText + ", <a",
        "<a href=\"" + urlAttribute + "\">Support</a>",
        "<small>(c)" + inText + "</small>",
    };
    for (const std::string& part : expected) {
        EXPECT_NE(page.find(part), std::string::npos) << part << "\n" << page;
    }
    // Nowhere is a raw "<b>" or a bare "&" left.
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    // In `odd` a blank follows the ampersand, so an unescaped one would show up as "& ". The
    // ampersand in `url` is followed by a letter and is covered by urlAttribute above instead.
    EXPECT_EQ(page.find("& "), std::string::npos);
    // The hand-edited quotes and the euro sign do not confuse the checks either.
    EXPECT_EQ(FindRule(Export(record).findings, "web/link"), nullptr);
}

TEST(WebExport, EveryRuleOfTheRecordIsFoundAndNamed) {
    // One row is one change to a fresh copy of the good record, and the finding it must bring. A
    // change may bring other findings too, which the loop ignores.
    struct Case {
        const char* rule;
        Level level;
        // A std::function, so that lambdas, each of which has a type of its own, fit into one
        // array.
        std::function<void(ReleaseRecord&)> change;
        const char* text;  // a part of the finding's text
    };
    const Case cases[] = {
        {"web/name", Level::Error, [](ReleaseRecord& r) { r.name = " \r\n "; }, "fill name"},
        {"web/description", Level::Error,
         [](ReleaseRecord& r) { r.desc2000 = r.desc450 = r.desc250 = ""; }, "fill desc2000"},
        {"web/download", Level::Error, [](ReleaseRecord& r) { r.primaryUrl = ""; },
         "fill primary-url"},
        {"web/pad-xml-url", Level::Error, [](ReleaseRecord& r) { r.padXmlUrl = ""; },
         "fill pad-xml-url"},
        {"web/pad-name", Level::Warning,
         [](ReleaseRecord& r) { r.padXmlUrl = "https://northwind.example/widget/pad.php?id=3"; },
         "named pad.php"},
        {"web/pad-location", Level::Warning,
         [](ReleaseRecord& r) { r.padXmlUrl = "https://northwind.example/pad/widget.xml"; },
         "not in the same folder"},
        {"web/pad-location", Level::Warning, [](ReleaseRecord& r) { r.padHtmlUrl = ""; },
         "fill pad-html-url"},
        {"web/pad-consistent", Level::Error,
         [](ReleaseRecord& r) {
             // The angle brackets tie the match to a complete element value, and 5 is the length
             // of ">1.3<". If the fixture ever lost this value, `at` would be npos and replace
             // would throw std::out_of_range instead of leaving the row without effect.
             const std::size_t at = r.padFile.find(">1.3<");
             r.padFile.replace(at, 5, ">1.2<");
         },
         "Program_Version is \"1.2\" in widget.xml but the page has \"1.3\""},
        {"web/pad-consistent", Level::Error,
         [](ReleaseRecord& r) { r.primaryUrl = "https://northwind.example/download/w.exe"; },
         "Primary_Download_URL"},
        {"web/pad-consistent", Level::Error, [](ReleaseRecord& r) { r.bytes = "2457601"; },
         "File_Size_Bytes"},
        {"web/pad-consistent", Level::Error,
         [](ReleaseRecord& r) { r.padFile = "<!DOCTYPE x [<!ENTITY e \"boom\">]><XML_DIZ_INFO/>"; },
         "document type declaration"},
        {"web/pad-consistent", Level::Error, [](ReleaseRecord& r) { r.padFile = ""; },
         "no PAD file"},
        {"web/screenshot", Level::Warning, [](ReleaseRecord& r) { r.screenshotUrl = ""; },
         "fill screenshot-url"},
        {"all/url", Level::Error,
         [](ReleaseRecord& r) { r.facts.installers[1].url = "ftp://northwind.example/w.exe"; },
         "installer.url (installer 2)"},
        {"all/url", Level::Error, [](ReleaseRecord& r) { r.facts.iconUrl = "icon.png"; },
         "icon-url"},
        {"all/release-date", Level::Error, [](ReleaseRecord& r) { r.release = "14.05.2024"; },
         "fill release"},
    };
    for (const Case& c : cases) {
        // A new record for every row, so that changes do not pile up from one case to the next.
        ReleaseRecord record = Widget();
        c.change(record);
        const std::vector<Finding> findings = Export(record).findings;
        // Rule and text are both needed to pick the finding: web/pad-consistent alone has five
        // rows here that differ only in their text.
        const auto found = std::find_if(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.rule == c.rule && f.text.find(c.text) != std::string::npos;
        });
        // Ends the test when nothing was found, because `found` is read right after it.
        ASSERT_NE(found, findings.end()) << c.rule << " " << c.text << "\n" << Lines(findings);
        EXPECT_EQ(found->level, c.level) << channel::FindingLine(*found);
    }
    // The package channels' installer rules do not apply to a page.
    ReleaseRecord noInstallers = Widget();
    // An empty installer list must leave no finding of any kind, not just none about installers.
    noInstallers.facts.installers.clear();
    EXPECT_EQ(Lines(Export(noInstallers).findings), "");
}

// The worked example's page with one line replaced (or added before </head> when `from` is
// empty), as a hand-edited page would be.
ChannelFiles Edited(std::string_view from, std::string_view to, bool withPad = true) {
    // Works on a copy of the golden page and changes only the first match of `from`. Without
    // `withPad` the page stands alone, and CheckFiles has no PAD file to compare it with.
    std::string page = channel::testing::ReadFixture("web/index.html");
    if (from.empty()) {
        page.insert(page.find("</head>"), to);
    } else {
        const std::size_t at = page.find(from);
        // ASSERT cannot be used in a function that returns a value. When the text is missing, this
        // line records the failure and the replace below throws because `at` is npos, so no row
        // runs on an unedited page.
        EXPECT_NE(at, std::string::npos) << from;
        page.replace(at, from.size(), to);
    }
    ChannelFiles files{{"index.html", page}};
    if (withPad) files.push_back({"widget.xml", channel::testing::ReadFixture("web/widget.xml")});
    return files;
}

TEST(WebCheckFiles, TheRulesOnAnExistingPageAndItsPadFile) {
    // Stops right after the src attribute, before the element is closed, so a row can add a srcset
    // attribute behind it or turn the whole element into a <span>.
    const std::string screenshot = "<img src=\"https://northwind.example/widget/main-window.png\"";
    // Holds finished files rather than a change, so all the edits are made while the table is
    // being built, before the first check runs.
    struct Case {
        const char* rule;
        ChannelFiles files;
        const char* text;
    };
    // The rows also show how the page is read. Element and attribute names count in any letter
    // case, and rel is taken as a list of words, so "Alternate StyleSheet" is a style sheet too.
    // The version is taken from <h1>: changing that alone to 1.4 is enough for a mismatch. The
    // download and PAD links are known by their text, so "Get widget13" no longer counts as a
    // download link.
    const Case cases[] = {
        {"web/external-resource", Edited("", "<script>alert(1)</script>\n"), "<script>"},
        {"web/external-resource", Edited("", "<script src=\"https://cdn.example/a.js\"></script>"),
         "<script>"},
        {"web/external-resource",
         Edited("", "<link rel=\"stylesheet\" href=\"https://cdn.example/a.css\">"),
         "rel=\"stylesheet\""},
        {"web/external-resource", Edited("", "<LINK REL=\"Alternate StyleSheet\" HREF=\"a.css\">"),
         "rel=\"Alternate StyleSheet\""},
        {"web/external-resource", Edited("<style>body", "<style>@import url(x.css);body"),
         "@import"},
        {"web/external-resource",
         Edited("<style>body", "<style>@font-face{font-family:F;src:local(F)}body"), "@font-face"},
        {"web/external-resource",
         Edited("<style>body", "<style>h1{background:url(https://cdn.example/bg.png)}body"),
         "url("},
        {"web/external-resource", Edited("<h1>", "<h1 style=\"background:URL(bg.png)\">"),
         "style attribute of <h1>"},
        {"web/external-resource",
         Edited("<h2>Download</h2>", "<iframe src=\"https://x.example/\"></iframe>"), "<iframe>"},
        {"web/external-resource", Edited("<h2>Download</h2>", "<object data=\"x.swf\"></object>"),
         "<object>"},
        {"web/external-resource", Edited("<body>", "<body onload=\"steal()\">"), "onload"},
        {"web/external-resource", Edited(screenshot, "<img src=\"main-window.png\""),
         "main-window.png"},
        {"web/external-resource",
         Edited(screenshot, screenshot + " srcset=\"//cdn.example/big.png 2x\""),
         "//cdn.example/big.png"},
        {"web/link", Edited("href=\"https://northwind.example/support/\"", "href=\"support/\""),
         "support/"},
        {"web/link", Edited("href=\"widget.xml\"", "href=\"other.xml\""), "other.xml"},
        {"web/link", Edited("href=\"https://northwind.example/\"", "href=\"javascript:x()\""),
         "javascript:x()"},
        {"web/pad-consistent", Edited("<h1>Widget 1.3</h1>", "<h1>Widget 1.4</h1>"),
         "Program_Version is \"1.3\" in widget.xml but the page has \"1.4\""},
        {"web/pad-consistent", Edited("2457600 bytes", "2457601 bytes"), "File_Size_Bytes"},
        {"web/pad-consistent",
         Edited("<a href=\"https://northwind.example/download/widget13-x64.exe\">Download",
                "<a href=\"https://northwind.example/download/w.exe\">Download"),
         "Primary_Download_URL"},
        {"web/pad-consistent", Edited(" \xC2\xB7 <a href=\"widget.xml\">PAD file</a>", ""),
         "Application_XML_File_URL"},
        {"web/page", ChannelFiles{{"widget.xml", "<XML_DIZ_INFO/>"}}, "no page"},
        {"web/name", Edited("<h1>Widget 1.3</h1>", "<h1> </h1>"), "no <h1>"},
        {"web/download", Edited(">Download widget13", ">Get widget13"), "no \"Download"},
        {"web/pad-xml-url", Edited(">PAD file<", ">PAD<", false), "no \"PAD file\" link"},
        {"web/screenshot", Edited(screenshot, "<span"), "no screenshot"},
    };
    for (const Case& c : cases) {
        const std::vector<Finding> findings = CheckFiles(c.files);
        const auto found = std::find_if(findings.begin(), findings.end(), [&](const Finding& f) {
            return f.rule == c.rule && f.text.find(c.text) != std::string::npos;
        });
        // An EXPECT, so that the remaining rows still run after a miss; the `if` below then guards
        // the access to `found`.
        EXPECT_NE(found, findings.end()) << c.rule << " " << c.text << "\n" << Lines(findings);
        if (found != findings.end()) {
            // A missing screenshot is the only warning in the table. The string_view makes this a
            // comparison of characters; two plain char pointers would be compared by address.
            EXPECT_EQ(found->level,
                      c.rule == std::string_view("web/screenshot") ? Level::Warning : Level::Error);
        }
    }
    // Without the PAD file, a link to an .xml file beside the page is taken as it.
    EXPECT_EQ(Lines(CheckFiles(Edited("href=\"widget.xml\"", "href=\"pad.xml\"", false))), "");
    // A page that is fine in other letter cases and with single quotes stays fine.
    EXPECT_EQ(Lines(CheckFiles(Edited("<p><a href=\"https://northwind.example/support/\">",
                                      "<P><A HREF='https://northwind.example/support/'>"))),
              "");
}

TEST(WebCheckFiles, APadFileInWindows1252IsComparedByItsCharacters) {
    // The page writes the euro sign as three UTF-8 bytes and the PAD file as the single byte 0x80.
    // The two names are equal only after the PAD file has been decoded by its declared encoding,
    // so a comparison of bytes would report a mismatch.
    ReleaseRecord record = Widget();
    record.name = "Widget \xE2\x82\xAC";  // € as UTF-8 on the page
    std::string pad = record.padFile;
    // The declaration and the bytes must change together. The new name is longer than the 5
    // characters it replaces, which is why the position of the program name is looked up
    // afterwards.
    pad.replace(pad.find("UTF-8"), 5, "windows-1252");
    pad.replace(pad.find(">Widget<"), 8, ">Widget \x80<");  // € as Windows-1252
    record.padFile = pad;
    EXPECT_EQ(Lines(Export(record).findings), "");
    // Here the names come from the finished page and its PAD file, so the check by itself must
    // decode them too.
    EXPECT_EQ(Lines(CheckFiles(Export(record).files)), "");
}

// The file name's ending and the start of the content must both fit, each in any letter case. The
// folder before the name does not matter, and empty content is simply not recognised.
TEST(WebRecognises, HtmlFilesThatStartAsHtml5Documents) {
    EXPECT_TRUE(Recognises("out/web/index.html", "<!DOCTYPE html>\n<html>"));
    EXPECT_TRUE(Recognises("PAGE.HTM", "<!doctype HTML>"));
    EXPECT_FALSE(Recognises("index.html", "<html>"));
    EXPECT_FALSE(Recognises("index.xml", "<!DOCTYPE html>"));
    EXPECT_FALSE(Recognises("index.html", ""));
}

}  // namespace
}  // namespace pregonix::web
