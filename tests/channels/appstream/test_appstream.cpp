// The metainfo file: the worked example byte for byte, the release list, every rule by its id,
// the way back into the record, a real application's file, and what a hostile file gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "AppstreamRecords.h"
#include "ChannelExample.h"
#include "formats/appstream/Appstream.h"

namespace pregonix::appstream {
namespace {

using channel::ChannelFile;
using channel::ChannelFiles;
using channel::ChannelRead;
using channel::Finding;
using channel::Level;
using channel::ReleaseRecord;
using channel::testing::NorthwindWidget;
using channel::testing::ReadFixture;
using testing::RecordOf;
using testing::TagSorter;

// Serves both as the fixture's name and as the path Export must give: the app id followed by
// ".metainfo.xml".
constexpr const char* kGoldenPath = "example.northwind.Widget.metainfo.xml";

std::string Golden() {
    return ReadFixture(std::string("appstream/") + kGoldenPath);
}

// An empty string means no findings. Comparing the joined lines checks number, order and wording
// at once, and a failure prints them in full.
std::string Lines(const std::vector<Finding>& findings) {
    std::string lines;
    for (const Finding& finding : findings) lines += channel::FindingLine(finding) + "\n";
    return lines;
}

// Gives the first finding of the rule, or null. The pointer leads into the caller's vector, so
// that vector has to outlive its use.
const Finding* FindingOf(const std::vector<Finding>& findings, std::string_view rule) {
    const auto found = std::find_if(findings.begin(), findings.end(),
                                    [&](const Finding& f) { return f.rule == rule; });
    return found == findings.end() ? nullptr : &*found;
}

// Answers "(none)" for a key that is not there, which keeps it apart from a key with an empty
// value.
std::string Field(const ChannelRead& read, std::string_view key) {
    for (const auto& [name, value] : read.fields) {
        if (name == key) return value;
    }
    return "(none)";
}

// Cuts from the first "from" up to and including the next "to". For the text "x[1]y" with "[" and
// "]", start is 1 and end is 3, so the length is 3 + 1 - 1 = 3 and the result is "[1]". If "from"
// is not found, the second search starts at npos and fails as well, so one test after both is
// enough.
std::string Between(const std::string& text, std::string_view from, std::string_view to) {
    const std::size_t start = text.find(from);
    const std::size_t end = text.find(to, start);
    if (start == std::string::npos || end == std::string::npos) return "(missing)";
    return text.substr(start, end + to.size() - start);
}

// The golden file is tested from two sides: Export must produce it from the record, and CheckFiles
// must find nothing in it when it is given as an existing file, without the record.
TEST(AppstreamExport, WorkedExampleIsTheGoldenFileWithoutFindings) {
    const channel::ChannelExport exported = Export(NorthwindWidget());
    // Stops here if there is no file, since the next lines index files[0].
    ASSERT_EQ(exported.files.size(), 1u);
    EXPECT_EQ(exported.files[0].path, kGoldenPath);
    EXPECT_EQ(exported.files[0].bytes, Golden());
    EXPECT_EQ(Lines(exported.findings), "");
    EXPECT_EQ(Lines(CheckFiles({{kGoldenPath, Golden()}})), "");
}

TEST(AppstreamExport, ReleasesListEveryDatedVersionNewestFirstWithTheirNotes) {
    const ReleaseRecord record = TagSorter();
    const channel::ChannelExport exported = Export(record);
    ASSERT_EQ(exported.files.size(), 1u);
    EXPECT_EQ(exported.files[0].path, "io.github.example.TagSorter.metainfo.xml");
    // The notes of 2.1 are one plain line and two lines starting with "- ", which become a
    // paragraph and a list of two items. Release 2.0 has no notes address, so it gets no details
    // url.
    EXPECT_EQ(Between(exported.files[0].bytes, "  <releases>", "</releases>\n"),
              "  <releases>\n"
              "    <release version=\"2.1\" date=\"2025-03-01\">\n"
              "      <url type=\"details\">https://example.github.io/sorter/news.html#v2.1</url>\n"
              "      <description>\n"
              "        <p>Reads HEIC photos.</p>\n"
              "        <ul>\n"
              "          <li>Faster start</li>\n"
              "          <li>Fewer crashes</li>\n"
              "        </ul>\n"
              "      </description>\n"
              "    </release>\n"
              "    <release version=\"2.0\" date=\"2024-11-20\">\n"
              "      <description>\n"
              "        <p>Sorts by place.</p>\n"
              "      </description>\n"
              "    </release>\n"
              "    <release version=\"1.0\" date=\"2024-02-02\">\n"
              "      <url type=\"details\">https://example.github.io/sorter/news.html#v1.0</url>\n"
              "      <description>\n"
              "        <p>First release.</p>\n"
              "      </description>\n"
              "    </release>\n"
              "  </releases>\n");
    EXPECT_EQ(Lines(exported.findings), "");
}

TEST(AppstreamExport, TextsAreEscapedAndMappedAsTheFileWantsThem) {
    ReleaseRecord record = TagSorter();
    record.desc45 = "Sort photos by \"tags\" & <dates>.";
    const std::string bytes = Export(record).files.at(0).bytes;
    // One full stop goes from the summary, an ellipsis stays; only text escapes are used.
    EXPECT_NE(bytes.find("<summary>Sort photos by \"tags\" &amp; &lt;dates&gt;</summary>"),
              std::string::npos);
    record.desc45 = "Sort photos...";
    EXPECT_NE(Export(record).files.at(0).bytes.find("<summary>Sort photos...</summary>"),
              std::string::npos);
    // The PAD class gives the menu category; the licence is the SPDX fact, not proprietary.
    EXPECT_NE(bytes.find("<category>Graphics</category>"), std::string::npos);
    EXPECT_NE(bytes.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);
    EXPECT_NE(bytes.find("<!-- Copyright \xC2\xA9 2025 Example Devs -->\n"), std::string::npos);
    // The developer id is the app id without its last part: io.github.example.TagSorter gives
    // io.github.example.
    EXPECT_NE(bytes.find("<developer id=\"io.github.example\">"), std::string::npos);
    // The record's keywords are split at the semicolons here, so "C++ & Qt" stays one keyword in
    // spite of its blanks and ampersand.
    EXPECT_NE(bytes.find("<keyword>C++ &amp; Qt</keyword>"), std::string::npos);
    // In the record this line begins with two blanks and the list items with "* ". Neither reaches
    // the file, and the list follows its paragraph directly.
    EXPECT_NE(bytes.find("<p>It needs no &lt;account&gt; and keeps every photo where it was; "
                         "prices start at 0 \xE2\x82\xAC.</p>\n    <ul>\n      <li>Fast</li>"),
              std::string::npos);
    // A class without a menu category, and no copyright: neither element is written.
    record.category = "Drivers::Printers";
    record.facts.copyright = "";
    const std::string bare = Export(record).files.at(0).bytes;
    EXPECT_EQ(bare.find("<categories>"), std::string::npos);
    EXPECT_EQ(bare.find("<!--"), std::string::npos);
}

// One row a rule: the golden file spoiled by replacing texts, checked as an existing file.
struct FileCase {
    // The id that must be reported. Rows may share an id, for instance when one rule has two
    // levels.
    std::string rule;
    Level level;
    // Applied in order, each to the first place where its text is found, so a later pair sees what
    // an earlier one left. An empty list leaves the bytes alone and changes the path only.
    std::vector<std::pair<std::string, std::string>> replace;
    // The name the bytes are checked under. A row that changes the id gives the matching name as
    // well, so that the file name rule does not join in.
    std::string path = kGoldenPath;
    std::string absent = {};  // a rule the spoiled file must not break
    std::string says = {};    // the finding's whole text, where it matters
};

std::string Repeated(std::string_view text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// The table is static, so it is built on the first call and the returned reference stays valid.
// The texts to be replaced are copied from the golden file, and a change to that file usually
// means a change here.
const std::vector<FileCase>& FileCases() {
    const std::string id = "<id>example.northwind.Widget</id>";
    const std::string summary = "<summary>Sort, tag and find your files</summary>";
    // Reaches into the first paragraph so that it matches the component's own description and not
    // one inside a release. The rows using it put a second, spoiled description in front and keep
    // the real one behind it.
    const std::string description = "  <description>\n    <p>Widget keeps";
    const std::string homepage = "<url type=\"homepage\">https://northwind.example/widget/</url>";
    // Covers the whole element with its indents and line ends, so that removing it leaves a
    // release without notes and otherwise well-formed XML.
    const std::string releaseNotes =
        "      <description>\n"
        "        <p>Adds coloured tags and a search index that is twice as fast.</p>\n"
        "      </description>\n";
    // Some rows turn on lengths. "Widget File Organizer Pro" has 25 characters and gives a
    // warning, "Widget Organizer" has 16 and gives an info. The summary ending in "files and
    // folders" has 41 characters: too long for the Flathub rule but not for the AppStream one, the
    // reverse of the euro sign row, so each of the two names the other's rule as absent. The long
    // list ends up with 13 items, since 11 replace one of the golden file's three.
    static const std::vector<FileCase> cases = {
        {"appstream/cid-is-not-rdns",
         Level::Error,
         {{id, "<id>northwind.Widget</id>"}},
         "northwind.Widget.metainfo.xml"},
        {"appstream/cid-invalid-character",
         Level::Error,
         {{id, "<id>example.northwind.Wid+get</id>"}},
         "example.northwind.Wid+get.metainfo.xml"},
        {"appstream/cid-punctuation-prefix",
         Level::Error,
         {{id, "<id>_example.northwind.Widget</id>"}},
         "_example.northwind.Widget.metainfo.xml"},
        {"appstream/cid-domain-not-lowercase",
         Level::Error,
         {{id, "<id>example.Northwind.Widget</id>"}},
         "example.Northwind.Widget.metainfo.xml"},
        {"appstream/cid-rdns-contains-hyphen",
         Level::Error,
         {{id, "<id>example.north-wind.Widget</id>"}},
         "example.north-wind.Widget.metainfo.xml"},
        {"appstream/cid-has-number-prefix",
         Level::Info,
         {{id, "<id>example.northwind.1Widget</id>"}},
         "example.northwind.1Widget.metainfo.xml"},
        {"appstream/metainfo-filename-cid-mismatch", Level::Error, {}, "widget.metainfo.xml"},
        {"appstream/component-name-missing", Level::Error, {{"  <name>Widget</name>\n", ""}}},
        {"appstream/component-summary-missing", Level::Error, {{summary, ""}}},
        {"appstream/summary-has-tabs-or-linebreaks",
         Level::Error,
         {{summary, "<summary>Sort, tag\tand find your files</summary>"}}},
        {"appstream/summary-has-url",
         Level::Error,
         {{summary, "<summary>Sorts files, see https://x.example</summary>"}}},
        // 34 euro signs: 102 bytes for the validator, 34 characters for Flathub.
        {"appstream/summary-too-long",
         Level::Error,
         {{summary, "<summary>" + Repeated("\xE2\x82\xAC", 34) + "</summary>"}},
         kGoldenPath,
         "flathub/summary-length"},
        {"appstream/summary-has-dot-suffix",
         Level::Info,
         {{summary, "<summary>Sort, tag and find your files.</summary>"}}},
        {"appstream/summary-first-word-not-capitalized",
         Level::Info,
         {{summary, "<summary>sort, tag and find your files</summary>"}}},
        {"appstream/app-description-required",
         Level::Error,
         {{description, "  <description/>\n" + description}}},
        {"appstream/description-has-plaintext-url",
         Level::Error,
         {{"<p>Main features:</p>", "<p>Main features, see https://northwind.example/:</p>"}}},
        {"appstream/description-first-para-too-short",
         Level::Info,
         {{description,
           "  <description>\n    <p>Widget keeps files in order.</p>\n  </description>\n" +
               description}}},
        {"appstream/desktop-app-launchable-missing",
         Level::Error,
         {{"  <launchable type=\"desktop-id\">example.northwind.Widget.desktop</launchable>\n",
           ""}}},
        {"appstream/url-homepage-missing", Level::Error, {{"  " + homepage + "\n", ""}}},
        {"appstream/web-url-expected",
         Level::Error,
         {{homepage, "<url type=\"homepage\">northwind.example/widget/</url>"}}},
        {"appstream/url-not-secure",
         Level::Info,
         {{homepage, "<url type=\"homepage\">http://northwind.example/widget/</url>"}}},
        {"appstream/developer-id-invalid",
         Level::Error,
         {{"<developer id=\"example.northwind\">", "<developer id=\"Example.Northwind\">"}}},
        {"appstream/developer-name-has-url",
         Level::Error,
         {{"<name>Northwind Software</name>",
           "<name>Northwind Software https://northwind.example/</name>"}}},
        {"appstream/release-version-missing", Level::Error, {{"version=\"1.3\" ", ""}}},
        {"appstream/release-time-missing", Level::Error, {{" date=\"2024-05-14\"", ""}}},
        {"appstream/invalid-iso8601-date",
         Level::Error,
         {{"date=\"2024-05-14\"", "date=\"14.05.2024\""}}},
        {"appstream/releases-not-in-order",
         Level::Error,
         {{"  <releases>\n",
           "  <releases>\n    <release version=\"1.0\" date=\"2023-01-01\"/>\n"}}},
        {"appstream/spdx-license-unknown",
         Level::Error,
         {{"LicenseRef-proprietary=https://northwind.example/widget/license.html",
           "GPL-3.0-or-later WITH Classpath-exception-2.0 OR MIT-Style"}},
         kGoldenPath,
         {},
         "project_license \"MIT-Style\" is not on the SPDX licence list"},
        {"appstream/category-invalid",
         Level::Error,
         {{"<category>System</category>", "<category>Utilities</category>"}}},
        {"flathub/name-length",
         Level::Warning,
         {{"<name>Widget</name>", "<name>Widget File Organizer Pro</name>"}}},
        {"flathub/name-length",
         Level::Info,
         {{"<name>Widget</name>", "<name>Widget Organizer</name>"}}},
        {"flathub/summary-length",
         Level::Warning,
         {{summary, "<summary>Sort, tag and find your files and folders</summary>"}},
         kGoldenPath,
         "appstream/summary-too-long"},
        {"flathub/summary-style",
         Level::Warning,
         {{summary, "<summary>A tool to find your files</summary>"}}},
        {"flathub/summary-style",
         Level::Warning,
         {{summary, "<summary>Find files with widget</summary>"}}},
        {"flathub/description-short",
         Level::Warning,
         {{description,
           "  <description>\n    <p>Widget keeps the files on your PC in order: drag them into "
           "one small window and tag them as you like.</p>\n  </description>\n" +
               description}}},
        {"flathub/list-long",
         Level::Warning,
         {{"      <li>Works on local folders and network drives</li>\n",
           Repeated("      <li>One more thing</li>\n", 11)}}},
        {"flathub/screenshot",
         Level::Warning,
         {{"<screenshots>", "<screenshots_old>"}, {"</screenshots>", "</screenshots_old>"}}},
        {"flathub/caption",
         Level::Warning,
         {{"<caption>Widget main window</caption>", "<caption>Widget main window.</caption>"}}},
        {"flathub/caption",
         Level::Warning,
         {{"<caption>Widget main window</caption>", "<caption>2 tags. One search</caption>"}}},
        {"flathub/release-notes", Level::Warning, {{releaseNotes, ""}}},
        {"flathub/release-date", Level::Warning, {{"date=\"2024-05-14\"", "date=\"2999-01-01\""}}},
        {"flathub/developer",
         Level::Warning,
         {{"<developer id=\"example.northwind\">", "<developer>"}}},
        {"flathub/oars", Level::Warning, {{"  <content_rating type=\"oars-1.1\"/>\n", ""}}},
        {"flathub/launchable",
         Level::Warning,
         {{"  <url type=\"homepage\">",
           "  <launchable type=\"desktop-id\">widget.desktop</launchable>\n  <url "
           "type=\"homepage\">"}}},
    };
    return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FileCase. It makes a failing case print its rule and level.
void PrintTo(const FileCase& row, std::ostream* out) {
    *out << row.rule << " (" << channel::LevelName(row.level) << ")";
}

class AppstreamFileRule : public ::testing::TestWithParam<FileCase> {};

// Spoils a fresh copy of the golden file and checks it as an existing file. Other findings are
// allowed beside the expected one, because one spoiled text can break several rules.
TEST_P(AppstreamFileRule, SpoiledGoldenFileBreaksIt) {
    const FileCase& row = GetParam();
    std::string bytes = Golden();
    for (const auto& [from, to] : row.replace) {
        const std::size_t at = bytes.find(from);
        // If the golden file no longer holds the text, the test stops here and prints it.
        // Otherwise the file would go on unspoiled and the failure would seem to lie in the rule.
        ASSERT_NE(at, std::string::npos) << from;
        bytes.replace(at, from.size(), to);
    }
    const std::vector<Finding> findings = CheckFiles({{row.path, bytes}});
    // Compares rule and level together, which FindingOf does not do: flathub/name-length is
    // expected once as a warning and once as an info.
    const auto found = std::find_if(findings.begin(), findings.end(), [&](const Finding& finding) {
        return finding.rule == row.rule && finding.level == row.level;
    });
    // The iterator is used below, so the test has to stop when nothing was found; it then prints
    // the findings there were.
    ASSERT_NE(found, findings.end()) << Lines(findings);
    EXPECT_EQ(found->file, row.path);
    if (!row.says.empty()) {
        EXPECT_EQ(found->text, row.says);
    }
    if (!row.absent.empty()) {
        EXPECT_EQ(FindingOf(findings, row.absent), nullptr) << Lines(findings);
    }
}

// The index keeps names apart where a rule has several rows, and hyphens become underscores
// because GoogleTest does not accept them in a name. The first row's name starts with
// cid_is_not_rdns and ends with _0. For a rule without a slash, npos + 1 wraps to 0 and the whole
// rule is kept.
std::string RowName(const FileCase& row, std::size_t index) {
    std::string name = row.rule.substr(row.rule.find('/') + 1) + "_" +
                       std::string(channel::LevelName(row.level)) + "_" + std::to_string(index);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Rules, AppstreamFileRule, ::testing::ValuesIn(FileCases()),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                             return RowName(info.param, info.index);
                         });

// One row a rule the record decides: what to fill, and the file rule it stands for.
struct RecordCase {
    std::string rule;
    Level level;
    // The finding's whole text, compared exactly, not a part of it.
    std::string text;
    // Changes a fresh worked example in place before it is exported.
    std::function<void(ReleaseRecord&)> spoil;
    // The file rule must stay silent when the record's rule has spoken, so that one gap is not
    // reported twice. Empty means nothing to check.
    std::string absent = {};
};

// Blanks and bare line ends count as not filled, as the app id " " and the summary "\r\n" show.
// Some rows clear several members: the homepage row empties infoUrl and company.homepage, and the
// finding still names one key to fill, info-url. A rule may have one row here, because the test
// names are made from the rule alone.
const std::vector<RecordCase>& RecordCases() {
    static const std::vector<RecordCase> cases = {
        {"appstream/id", Level::Error, "fill app-id", [](ReleaseRecord& r) { r.facts.appId = " "; },
         "appstream/cid-is-not-rdns"},
        {"appstream/name", Level::Error, "fill name", [](ReleaseRecord& r) { r.name = ""; },
         "appstream/component-name-missing"},
        {"appstream/summary", Level::Error, "fill desc45",
         [](ReleaseRecord& r) { r.desc45 = r.desc80 = "\r\n"; },
         "appstream/component-summary-missing"},
        {"appstream/developer", Level::Error, "fill company.name",
         [](ReleaseRecord& r) { r.company.name = ""; }, "flathub/developer"},
        {"appstream/description", Level::Error, "fill desc2000",
         [](ReleaseRecord& r) { r.desc2000 = r.desc450 = r.desc250 = ""; },
         "appstream/app-description-required"},
        {"appstream/url-homepage-missing", Level::Error, "fill info-url",
         [](ReleaseRecord& r) { r.infoUrl = r.company.homepage = ""; }},
        {"flathub/screenshot", Level::Warning, "fill screenshot-url",
         [](ReleaseRecord& r) { r.screenshotUrl = ""; }},
        {"appstream/release", Level::Error, "fill release",
         [](ReleaseRecord& r) {
             // The record's own date and the release list both go, so that no dated version is
             // left to export.
             r.release = "";
             r.releases.clear();
         }},
        {"flathub/release-notes", Level::Warning, "fill release-notes",
         [](ReleaseRecord& r) { r.facts.releaseNotes = r.releases[0].notes = ""; }},
        {"appstream/copyright", Level::Error,
         "copyright holds \"--\" or ends with \"-\", which the header comment cannot hold",
         [](ReleaseRecord& r) { r.facts.copyright = "Copyright 2024 -- Northwind"; }},
        // The shared checks come first and see the addresses the file holds.
        {"all/url", Level::Error,
         "support-url is not an http:// or https:// address: ftp://x.example/",
         [](ReleaseRecord& r) { r.facts.supportUrl = "ftp://x.example/"; }},
    };
    return cases;
}

void PrintTo(const RecordCase& row, std::ostream* out) {
    *out << row.rule << ": " << row.text;
}

class AppstreamRecordRule : public ::testing::TestWithParam<RecordCase> {};

// Exports a spoiled record and looks for the finding that names the key to fill, where the file
// rules above start from the bytes of a finished file.
TEST_P(AppstreamRecordRule, ExportSaysWhatToFill) {
    const RecordCase& row = GetParam();
    ReleaseRecord record = NorthwindWidget();
    row.spoil(record);
    const channel::ChannelExport exported = Export(record);
    // An error finding does not stop the export: the file is still made, and the finding must
    // carry its path.
    ASSERT_EQ(exported.files.size(), 1u);
    const Finding* finding = FindingOf(exported.findings, row.rule);
    // FindingOf gives null when the rule was not reported, and the lines below dereference it.
    ASSERT_NE(finding, nullptr) << Lines(exported.findings);
    EXPECT_EQ(finding->level, row.level);
    EXPECT_EQ(finding->text, row.text);
    EXPECT_EQ(finding->file, exported.files[0].path);
    if (!row.absent.empty()) {
        EXPECT_EQ(FindingOf(exported.findings, row.absent), nullptr) << Lines(exported.findings);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, AppstreamRecordRule, ::testing::ValuesIn(RecordCases()),
                         [](const ::testing::TestParamInfo<RecordCase>& info) {
                             std::string name = info.param.rule;
                             // Slashes and hyphens both become underscores, so
                             // appstream/url-homepage-missing gives
                             // appstream_url_homepage_missing. No index is added, and GoogleTest
                             // refuses two cases with the same name.
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                                 '_');
                             return name;
                         });

TEST(AppstreamExport, AnEarlierReleaseWithoutNotesIsNamedNotTheCurrentOne) {
    ReleaseRecord record = TagSorter();
    // The list runs newest first, so index 1 is version 2.0; the current 2.1 keeps its notes.
    record.releases[1].notes = "";
    const std::vector<Finding> findings = Export(record).findings;
    // Comparing the full text also shows that nothing is said about 2.1 or 1.0.
    EXPECT_EQ(Lines(findings),
              "warning flathub/release-notes io.github.example.TagSorter."
              "metainfo.xml: release 2.0 has no description of its changes\n");
}

TEST(AppstreamRead, ExportReadExportIsByteIdentical) {
    for (const ReleaseRecord& original : {NorthwindWidget(), [] {
                                              ReleaseRecord record = TagSorter();
                                              // RecordOf rebuilds a list of one release from what
                                              // Read gives. With all three versions, the second
                                              // export would lack the older two and could not
                                              // match.
                                              record.releases.resize(1);
                                              return record;
                                          }()}) {
        const channel::ChannelExport first = Export(original);
        const ChannelRead read = Read(first.files);
        // RecordOf empties the texts Read is to supply before filling them in, so a value Read
        // loses is absent from the second export instead of being covered by the original's.
        const channel::ChannelExport second = Export(RecordOf(read, original));
        EXPECT_EQ(second.files, first.files) << original.name;
        // Findings have to survive the round trip as well; a text that comes back changed could
        // break a rule without this check showing it.
        EXPECT_EQ(Lines(second.findings), Lines(first.findings));
    }
}

TEST(AppstreamRead, WorkedExampleGivesTheRecordsValuesBack) {
    // Reads the stored file and not a new export, so a mistake made alike in Export and Read
    // cannot hide here.
    const ChannelRead read = Read({{kGoldenPath, Golden()}});
    EXPECT_EQ(Field(read, "name"), "Widget");
    EXPECT_EQ(Field(read, "desc45"), "Sort, tag and find your files");
    EXPECT_EQ(Field(read, "company.name"), "Northwind Software");
    // The record's own text, CR LF and list markers, comes back.
    EXPECT_EQ(Field(read, "desc2000"), channel::testing::kWidgetDescription);
    EXPECT_EQ(Field(read, "info-url"), "https://northwind.example/widget/");
    EXPECT_EQ(Field(read, "keywords"), "file organizer, tags, file search, desktop");
    EXPECT_EQ(Field(read, "screenshot-url"), "https://northwind.example/widget/main-window.png");
    EXPECT_EQ(Field(read, "version"), "1.3");
    EXPECT_EQ(Field(read, "release"), "2024-05-14");
    EXPECT_EQ(read.facts.appId, "example.northwind.Widget");
    EXPECT_EQ(read.facts.supportUrl, "https://northwind.example/support/");
    // The file holds LicenseRef-proprietary with an address. Read gives the address back as
    // licenseUrl and leaves license empty, as in the record.
    EXPECT_EQ(read.facts.license, "");
    EXPECT_EQ(read.facts.licenseUrl, "https://northwind.example/widget/license.html");
    EXPECT_EQ(read.facts.copyright, "Copyright (c) 2024 Northwind Software");
    EXPECT_EQ(read.facts.releaseNotes,
              "Adds coloured tags and a search index that is twice as fast.");
    EXPECT_EQ(read.facts.releaseNotesUrl, "https://northwind.example/widget/changes.html#v1.3");
    EXPECT_EQ(Lines(read.findings), "");
}

TEST(AppstreamRead, NewestReleaseIsTheVersionAndALicenceNotSpdxIsKeptWithAWarning) {
    std::string bytes = Golden();
    // The searched line is 13 characters long (two blanks, ten for the tag, one line end), so
    // adding 13 lands just behind it. Replacing 0 characters inserts, which makes 2.0 the first
    // release in the list.
    bytes.replace(bytes.find("  <releases>\n") + 13, 0,
                  "    <release version=\"2.0\" timestamp=\"1767225600\">\n"
                  "      <description><p>Next   year's\n   release.</p></description>\n"
                  "    </release>\n");
    const std::string license =
        "LicenseRef-proprietary=https://northwind.example/widget/license.html";
    bytes.replace(bytes.find(license), license.size(), "Widget Licence");
    // This name does not follow the app id, and still the licence is the only finding expected:
    // Read does not apply the file name rule that CheckFiles has.
    const ChannelRead read = Read({{"widget.appdata.xml", bytes}});
    EXPECT_EQ(Field(read, "version"), "2.0");
    // The timestamp counts seconds since 1970 in UTC: 1767225600 / 86400 is 20454 days exactly,
    // which is 2026-01-01.
    EXPECT_EQ(Field(read, "release"), "2026-01-01");
    // Runs of blanks and the line end inside the paragraph fold into single blanks.
    EXPECT_EQ(read.facts.releaseNotes, "Next year's release.");
    // The golden file's notes address belongs to 1.3 and must not pass to the newer release, which
    // has none.
    EXPECT_EQ(read.facts.releaseNotesUrl, "");
    EXPECT_EQ(read.facts.license, "Widget Licence");
    ASSERT_EQ(read.findings.size(), 1u);
    EXPECT_EQ(read.findings[0].rule, "appstream/license-not-spdx");
    EXPECT_EQ(read.findings[0].file, "widget.appdata.xml");
}

// A real application's file (Flatseal's, from tchx84/Flatseal at 14593d7e, as published):
// translations' comments inside, its own elements, several screenshots, one undescribed release.
TEST(AppstreamRead, RealApplicationFile) {
    const std::string path = "com.github.tchx84.Flatseal.metainfo.xml";
    const ChannelFiles files = {{path, ReadFixture("appstream/" + path)}};
    // Asserted before reading, so a file that is not recognised is reported as that and not as a
    // list of wrong fields.
    ASSERT_TRUE(Recognises(path, files[0].bytes));
    const ChannelRead read = Read(files);
    EXPECT_EQ(Field(read, "name"), "Flatseal");
    EXPECT_EQ(Field(read, "desc45"), "Manage Flatpak permissions");
    EXPECT_EQ(Field(read, "company.name"), "Martin Abente Lahaye");
    EXPECT_EQ(Field(read, "desc2000"),
              "Flatseal is a graphical utility to review and modify permissions from your Flatpak "
              "applications.");
    EXPECT_EQ(Field(read, "info-url"), "https://github.com/tchx84/flatseal");
    EXPECT_EQ(Field(read, "screenshot-url"),
              "https://raw.githubusercontent.com/tchx84/flatseal/master/screenshots/en/1.png");
    // Without keywords in the file, Read leaves the key out altogether instead of giving an empty
    // value.
    EXPECT_EQ(Field(read, "keywords"), "(none)");
    EXPECT_EQ(Field(read, "version"), "2.4.0");
    EXPECT_EQ(Field(read, "release"), "2025-09-29");
    EXPECT_EQ(read.facts.appId, "com.github.tchx84.Flatseal");
    EXPECT_EQ(read.facts.license, "GPL-3.0-or-later");
    EXPECT_EQ(read.facts.copyright, "");
    // Reading reports nothing although the rules below have two warnings for the same file: Read
    // and CheckFiles give separate findings.
    EXPECT_EQ(Lines(read.findings), "");
    // What the rules say of it: Flathub would want more description and release notes.
    EXPECT_EQ(Lines(CheckFiles(files)), "warning flathub/release-notes " + path +
                                            ": release 2.4.0 has no description of its changes\n"
                                            "warning flathub/description-short " +
                                            path +
                                            ": the description has 96 characters; at least 210\n");
}

struct HostileCase {
    std::string name;
    std::string bytes;
    // A part of the error message that shows the file was refused for the intended reason and not
    // for another.
    std::string reason;
};

std::vector<HostileCase> HostileCases() {
    // A hundred nested paragraphs, each closed again, so that the XML is well-formed and depth is
    // the one reason to refuse it.
    std::string nested = "<component>";
    for (int i = 0; i < 100; ++i) nested += "<p>";
    for (int i = 0; i < 100; ++i) nested += "</p>";
    nested += "</component>";
    // The entities would expand to just 80 characters, 8 times 10, so it is the DOCTYPE itself
    // that is refused and not the size. In the too large file the name alone fills the limit, and
    // the four tags put it 36 bytes over. In the file that is not UTF-8, the byte E9 opens a
    // sequence of three bytes, but a plain letter follows.
    return {
        {"doctype_entities",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE component [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
         "\"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n<component><name>&b;</name></component>",
         "DOCTYPE"},
        {"too_large",
         "<component><name>" + std::string(channel::kMaxChannelFileBytes, 'x') +
             "</name></component>",
         "too large"},
        {"not_xml", "<component><name>Widget</component>", "not XML"},
        {"wrong_root", "<package><id>x</id></package>", "root element is <package>"},
        {"nul_reference", "<component><name>Wid&#x0;get</name></component>", "U+0000"},
        {"not_utf8", "<component><name>Wid\xE9get</name></component>", "not UTF-8"},
        {"deep", nested, "nest more than"},
    };
}

// Each file goes down both ways: Read throws a ChannelError, while CheckFiles reports the same
// refusal as a finding.
TEST(AppstreamRead, HostileFilesAreRefusedNamingTheFile) {
    for (const HostileCase& row : HostileCases()) {
        const std::string path = "bad.metainfo.xml";
        try {
            Read({{path, row.bytes}});
            // Reached only when Read returns. Without it, a file that was accepted would pass
            // through the try block unnoticed.
            ADD_FAILURE() << row.name << ": read";
        } catch (const channel::ChannelError& error) {
            const std::string message = error.what();
            // The message starts with the path, so that a user who gave several files can tell
            // which one was refused.
            EXPECT_TRUE(message.starts_with(path + ": ")) << row.name << ": " << message;
            EXPECT_NE(message.find(row.reason), std::string::npos) << row.name << ": " << message;
        }
        const std::vector<Finding> findings = CheckFiles({{path, row.bytes}});
        // Exactly one finding: the other rules must not add theirs for a file that could not be
        // read.
        ASSERT_EQ(findings.size(), 1u) << row.name;
        EXPECT_EQ(findings[0].rule, "appstream/not-metainfo") << row.name;
        EXPECT_EQ(findings[0].level, Level::Error);
    }
}

TEST(AppstreamRecognises, ByNameOrByRootElement) {
    // A matching file name is enough even with no bytes at all; a folder in front and capital
    // letters make no difference.
    EXPECT_TRUE(Recognises("x/org.example.App.metainfo.xml", ""));
    EXPECT_TRUE(Recognises("org.example.App.APPDATA.XML", ""));
    // With any other name the root element decides. It is found behind the XML declaration and a
    // comment, and its start tag alone is enough, as the text ends there.
    EXPECT_TRUE(Recognises("app.xml",
                           "<?xml version=\"1.0\"?>\n<!-- (c) -->\n<component "
                           "type=\"desktop-application\">"));
    EXPECT_FALSE(Recognises("widget.xml", "<?xml version=\"1.0\"?>\n<XML_DIZ_INFO>"));
    EXPECT_FALSE(Recognises("widget.nuspec", "<?xml version=\"1.0\"?>\n<package>"));
    // The root's whole name has to match: "components" merely starts with the right word.
    EXPECT_FALSE(Recognises("components.xml", "<components>"));
    // Read refuses the wrong root too, so a caller that skips Recognises gets an error and not an
    // empty result.
    EXPECT_THROW(Read({{"widget.xml", "<XML_DIZ_INFO/>"}}), channel::ChannelError);
}

}  // namespace
}  // namespace pregonix::appstream
