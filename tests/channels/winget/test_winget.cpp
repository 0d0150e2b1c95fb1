/*
 * Tests the winget channel in both directions. Export must turn the example record into the golden
 * manifest files byte for byte, and Read must bring such files back into a record's fields. Two
 * tables go through the rules: one changes the record before Export, the other changes the golden
 * files before CheckFiles, and each row starts from a fresh, good copy. The remaining tests
 * export, read and export again, read manifests of other shapes, and see that Read throws on
 * unusable files where CheckFiles returns findings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ChannelExample.h"
#include "WingetTestSupport.h"
#include "formats/channel/ChannelText.h"
#include "formats/winget/Winget.h"

namespace pregonix::winget {
namespace {

using channel::ChannelFile;
using channel::ChannelFiles;
using channel::Finding;
using channel::Level;
using channel::testing::NorthwindWidget;
using channel::testing::ReadFixture;
using testing::Applied;
using testing::Lines;

// The folder for package Northwind.Widget in version 1.3: the first letter in lower case, the
// parts of the identifier, then the version. It ends in a slash because file names are appended
// directly.
constexpr const char* kFolder = "manifests/n/Northwind/Widget/1.3/";

// The order version, installer, locale file matters: it is the order in which Export is expected
// to give the files, and the table of file rules reaches them by index.
ChannelFiles GoldenFiles() {
    ChannelFiles files;
    for (const char* name : {"Northwind.Widget.yaml", "Northwind.Widget.installer.yaml",
                             "Northwind.Widget.locale.en-US.yaml"}) {
        // The fixtures lie under winget/ in the same folders as in the channel, so one path serves
        // both to read the file and to name it. The folder rule needs the full path.
        const std::string path = std::string(kFolder) + name;
        files.push_back(ChannelFile{path, ReadFixture("winget/" + path)});
    }
    return files;
}

// Changes the first match only, in place. It returns nothing so that ASSERT can be used; a failed
// ASSERT leaves just this function, and the calling test goes on with the text as it was.
void Replace(std::string& text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

TEST(Winget, TheWorkedExampleComesOutAsTheGoldenFilesByteForByte) {
    const channel::ChannelExport exported = Export(NorthwindWidget());
    const ChannelFiles golden = GoldenFiles();
    // The loop below indexes both lists by the same number, so their sizes must agree first.
    ASSERT_EQ(exported.files.size(), golden.size());
    for (std::size_t i = 0; i < golden.size(); ++i) {
        EXPECT_EQ(exported.files[i].path, golden[i].path);
        // An empty fixture would match an export that wrote nothing, so the golden side is checked
        // by itself.
        EXPECT_FALSE(golden[i].bytes.empty()) << golden[i].path;
        EXPECT_EQ(exported.files[i].bytes, golden[i].bytes) << golden[i].path;
    }
    EXPECT_EQ(Lines(exported.findings), "");
    // The golden files must also pass when checked alone. The table of file rules depends on this,
    // since it blames every finding on the row's change.
    EXPECT_EQ(Lines(CheckFiles(golden)), "");
}

// An empty `rule` marks a change that must bring no finding at all; level and text are then not
// looked at.
struct RuleCase {
    const char* rule;
    Level level;
    std::function<void(channel::ReleaseRecord&)> change;
    const char* text;  // a part of the finding's text
};

// One row per rule an export can break; every finding of the row must be of its rule.
TEST(Winget, EachRuleOfTheExportIsFoundAndNothingElse) {
    using Record = channel::ReleaseRecord;
    // One character more than the 256 allowed. The row that uses it captures it by reference, so
    // it has to live as long as the table.
    const std::string longText(257, 'x');
    // Each change is chosen to break a single rule, because the loop rejects findings of any other
    // rule. Installers are numbered from 0 in the record and from 1 in the texts, so installers[1]
    // is "installer 2".
    const RuleCase cases[] = {
        {"winget/package-id", Level::Error, [](Record& r) { r.facts.packageId = ""; },
         "fill package-id"},
        {"winget/package-version", Level::Error, [](Record& r) { r.version = ""; }, "fill version"},
        {"winget/package-version", Level::Error, [](Record& r) { r.version = "1.3."; },
         "ends with"},
        {"winget/package-version", Level::Error, [](Record& r) { r.version = "< 1.3"; },
         "approximate"},
        {"winget/package-version", Level::Error, [](Record& r) { r.version = "1/3"; }, "1/3"},
        {"winget/publisher", Level::Error, [](Record& r) { r.company.name = ""; },
         "fill company.name"},
        {"winget/package-name", Level::Error, [](Record& r) { r.name = ""; }, "fill name"},
        {"winget/short-description", Level::Error,
         [](Record& r) { r.desc250 = r.desc80 = r.desc45 = "\r\n "; }, "fill desc250"},
        {"winget/bcp47", Level::Error, [](Record& r) { r.facts.locale = "english"; }, "english"},
        {"winget/field-pattern", Level::Error, [](Record& r) { r.facts.packageId = "Widget"; },
         "PackageIdentifier"},
        {"winget/field-pattern", Level::Error, [](Record& r) { r.facts.locale = "en-419"; },
         "PackageLocale"},
        {"winget/field-length", Level::Error, [&](Record& r) { r.desc250 = longText; },
         "ShortDescription is 257 characters; the schema allows 3 to 256 (desc250)"},
        {"winget/field-length", Level::Error, [](Record& r) { r.company.name = "N"; },
         "Publisher is 1 characters"},
        // Characters, not bytes: 256 euro signs are 768 bytes and fit.
        {"", Level::Error,
         [](Record& r) {
             r.desc250.clear();
             for (int i = 0; i < 256; ++i) r.desc250 += "\xE2\x82\xAC";
         },
         ""},
        {"winget/field-enum", Level::Error, [](Record& r) { r.facts.installers[1].arch = "mips"; },
         "Architecture (installer 2) is not one of"},
        {"winget/field-enum", Level::Error,
         [](Record& r) { r.facts.installers[0].scope = "global"; }, "Scope (installer 1)"},
        {"winget/duplicate-installer", Level::Error,
         [](Record& r) { r.facts.installers[1].arch = "x64"; }, "installers 1 and 2"},
        {"winget/duplicate-installer", Level::Error,
         [](Record& r) {
             r.facts.installers[1].arch = "x64";
             // Leaving the scope out does not tell the two installers apart: with the same
             // architecture they still count as duplicates.
             r.facts.installers[1].scope = "";
         },
         "installers 1 and 2"},
        {"winget/inconsistent-hash", Level::Error,
         [](Record& r) { r.facts.installers[1].url = r.facts.installers[0].url; },
         "two different hashes"},
        {"winget/duplicate-hash", Level::Warning,
         [](Record& r) { r.facts.installers[1].sha256 = r.facts.installers[0].sha256; },
         "two different URLs"},
        {"winget/exe-silent", Level::Warning, [](Record& r) { r.facts.installers[0].type = "exe"; },
         "(installer 1)"},
        {"winget/zip-nested", Level::Error, [](Record& r) { r.facts.installers[0].type = "zip"; },
         "NestedInstallerType"},
        {"winget/switch-address", Level::Error,
         [](Record& r) { r.facts.installers[0].silent = "/VERYSILENT /LOG=\\\\server\\logs"; },
         "network path"},
        {"winget/switch-address", Level::Warning,
         [](Record& r) { r.facts.installers[0].silent = "/VERYSILENT /URL=HTTPS://x.example/"; },
         "network address"},
        {"winget/msix-signature", Level::Warning,
         [](Record& r) { r.facts.installers[0].type = "msix"; }, "SignatureSha256"},
        {"winget/tags", Level::Warning,
         [](Record& r) {
             // Of these 18 keywords, a1 to a15 are taken, the long one is skipped for its length
             // and a16 fills the sixteenth and last place, so a17 is left out as well. The skipped
             // keyword uses up no place. The finding names both in their written form, with
             // hyphens for blanks.
             r.keywords =
                 "a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, "
                 "a very long keyword that is over forty characters, a16, a17";
         },
         "left out: a-very-long-keyword-that-is-over-forty-characters a17"},
        {"winget/short-description-generic", Level::Warning,
         [](Record& r) { r.desc250 = "widget Setup"; }, "widget Setup"},
        {"all/license", Level::Error, [](Record& r) { r.type = ""; }, "fill license"},
        // The shared installer rules, said once although the file rules see the same gap.
        {"all/no-installer", Level::Error, [](Record& r) { r.facts.installers.clear(); },
         "fill installer"},
        {"all/installer-incomplete", Level::Error,
         [](Record& r) { r.facts.installers[1].sha256 = ""; },
         "fill installer.sha256 (installer 2)"},
    };
    for (const RuleCase& c : cases) {
        // A fresh record for every row; a change carried over would bring findings of another
        // row's rule.
        channel::ReleaseRecord record = NorthwindWidget();
        c.change(record);
        const auto findings = Export(record).findings;
        const std::string lines = Lines(findings);
        // For the row that must stay without findings, the checks below would make no sense: there
        // is no finding to look at.
        if (std::string_view(c.rule).empty()) {
            EXPECT_EQ(lines, "");
            continue;
        }
        // Without this an empty list would pass the loop below, which then has nothing to check.
        ASSERT_FALSE(findings.empty()) << c.rule;
        // Stricter than looking for one match: a second rule that fires on the same gap fails the
        // row. That is how a missing SHA-256 is seen to be reported under all/installer-incomplete
        // alone.
        for (const Finding& finding : findings) {
            EXPECT_EQ(finding.rule, c.rule) << lines;
            EXPECT_EQ(finding.level, c.level) << lines;
        }
        // The text needs to be in just one of the lines, since a rule may give several findings
        // for one change.
        EXPECT_NE(lines.find(c.text), std::string::npos) << c.rule << ": " << lines;
    }
}

TEST(Winget, MissingValuesAreNamedOnceAndUrlsOfTheFileWhereTheyGo) {
    channel::ReleaseRecord record = NorthwindWidget();
    // Four faults in one record: two missing values in the first installer, a wrong address in the
    // locale file and a network path in the second installer's switches. Each must be named
    // exactly once, although more than one check can come across the same value.
    record.facts.installers[0].sha256 = "";
    record.facts.installers[0].arch = "";
    record.facts.supportUrl = "ftp://northwind.example/";
    record.facts.installers[1].silent = "/LOG=\\\\server\\logs";
    const auto findings = Export(record).findings;
    const std::string installerFile = std::string(kFolder) + "Northwind.Widget.installer.yaml";
    const std::string localeFile = std::string(kFolder) + "Northwind.Widget.locale.en-US.yaml";
    // The lambda is called on the spot, so the list can be filled in a loop and still be const.
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> all;
        for (const Finding& finding : findings) all.push_back(FindingLine(finding));
        return all;
    }();
    // Counts complete lines with level, rule, file and text. A count of 1 rules out both a missing
    // finding and a repeated one.
    const auto has = [&](const std::string& line) {
        return std::count(lines.begin(), lines.end(), line);
    };
    EXPECT_EQ(has("error all/installer-incomplete " + installerFile +
                  ": fill installer.arch (installer 1)"),
              1)
        << Lines(findings);
    EXPECT_EQ(has("error all/installer-incomplete " + installerFile +
                  ": fill installer.sha256 (installer 1)"),
              1);
    // Written as Silent and as SilentWithProgress, the switches are one value, named once.
    EXPECT_EQ(std::count_if(findings.begin(), findings.end(),
                            [](const Finding& f) { return f.rule == "winget/switch-address"; }),
              1)
        << Lines(findings);
    // The file is part of the condition: the support address is written to the locale file, so the
    // finding must name that file and not the installer file.
    EXPECT_EQ(std::count_if(findings.begin(), findings.end(),
                            [&](const Finding& f) {
                                return f.rule == "all/url" && f.file == localeFile &&
                                       f.text.find("support-url") != std::string::npos;
                            }),
              1)
        << Lines(findings);
}

// Like RuleCase, but the change works on the golden files themselves, for faults that a record
// cannot express, such as files that disagree with each other.
struct FileCase {
    const char* rule;
    Level level;
    std::function<void(ChannelFiles&)> change;
    const char* text;
    // Set to false in two rows, a changed PackageVersion and broken YAML, where findings of other
    // rules are accepted beside the expected one.
    bool alone = true;  // whether no other rule may fire
};

// The rules only existing files can break: the files' set, their agreement and their places.
TEST(Winget, EachRuleOfExistingFilesIsFound) {
    // Returns a reference so that Replace edits the file itself; without the written return type
    // the lambda would return a copy. Index 0 is the version file and index 2 the locale file, as
    // GoldenFiles lists them.
    const auto version = [](ChannelFiles& f) -> std::string& { return f[0].bytes; };
    const auto locale = [](ChannelFiles& f) -> std::string& { return f[2].bytes; };
    const FileCase cases[] = {
        {"winget/incomplete", Level::Error, [](ChannelFiles& f) { f.pop_back(); },
         "no defaultLocale file"},
        {"winget/inconsistent-field", Level::Error,
         [&](ChannelFiles& f) {
             // The new value has no quotes while the old one has. The finding compares 1.4 with
             // 1.3, so it is the value that counts and not the way it is quoted.
             Replace(locale(f), "PackageVersion: '1.3'", "PackageVersion: 1.4");
         },
         "PackageVersion 1.4 differs from 1.3", false},
        {"winget/inconsistent-field", Level::Error,
         [&](ChannelFiles& f) {
             Replace(locale(f), "ManifestVersion: 1.6.0", "ManifestVersion: 1.9.0");
         },
         "ManifestVersion 1.9.0 differs"},
        {"winget/default-locale", Level::Error,
         [&](ChannelFiles& f) {
             // DefaultLocale stands in the version file and PackageLocale in the locale file, so
             // this rule can only be checked with both at hand.
             Replace(version(f), "DefaultLocale: en-US", "DefaultLocale: en-GB");
         },
         "DefaultLocale en-GB is not the PackageLocale en-US"},
        {"winget/folder", Level::Error,
         [](ChannelFiles& f) {
             // The contents still say 1.3, so the expected folder is worked out from them and the
             // path is what is wrong.
             f[1].path = "manifests/n/Northwind/Widget/1.2/Northwind.Widget.installer.yaml";
         },
         "belongs at manifests/n/Northwind/Widget/1.3/Northwind.Widget.installer.yaml"},
        {"winget/folder", Level::Error,
         [](ChannelFiles& f) {
             // Differs from the right path only in the capital N, so folders are compared with
             // regard to letter case.
             f[0].path = "manifests/N/Northwind/Widget/1.3/Northwind.Widget.yaml";
         },
         "belongs at"},
        {"winget/folder", Level::Error,
         [](ChannelFiles& f) { f[2].path = std::string(kFolder) + "Northwind.Widget.locale.yaml"; },
         "Northwind.Widget.locale.en-US.yaml"},
        {"winget/required-field", Level::Error,
         [&](ChannelFiles& f) { Replace(locale(f), "PackageLocale: en-US\n", ""); },
         "PackageLocale is missing: fill locale"},
        {"winget/field-type", Level::Error,
         [&](ChannelFiles& f) {
             // A YAML list may stand at the same depth as its key, so this is still valid YAML and
             // only the type of the value is wrong.
             Replace(locale(f), "PackageName: Widget", "PackageName:\n- Widget");
         },
         "PackageName is not text"},
        {"winget/field-unique", Level::Error,
         [&](ChannelFiles& f) { Replace(locale(f), "- desktop", "- tags"); }, "tags twice"},
        {"winget/field-length", Level::Error,
         [&](ChannelFiles& f) {
             // The golden file has four tags. One of them is replaced by 17 new ones, which gives
             // 3 + 17 = 20 items. All the names differ, so the rule against repeated items stays
             // quiet.
             std::string tags;
             for (int i = 0; i < 17; ++i) tags += "- t" + std::to_string(i) + "\n";
             Replace(locale(f), "- desktop\n", tags);
         },
         "Tags has 20 items"},
        {"winget/field-pattern", Level::Error,
         [&](ChannelFiles& f) {
             // Z is not a hexadecimal digit. The length stays the same, so the characters alone
             // break the pattern.
             Replace(f[1].bytes, "InstallerSha256: D3996D4E", "InstallerSha256: Z3996D4E");
         },
         "InstallerSha256 (installer 1) does not match"},
        {"winget/yaml", Level::Error,
         [&](ChannelFiles& f) { Replace(locale(f), "Tags:\n", "Tags: [\n"); }, "not YAML", false},
    };
    for (const FileCase& c : cases) {
        // Every row gets its own golden files, as the changes edit them in place or even remove
        // one.
        ChannelFiles files = GoldenFiles();
        c.change(files);
        const auto findings = CheckFiles(files);
        const std::string lines = Lines(findings);
        ASSERT_FALSE(findings.empty()) << c.rule;
        // Rule, level and text must all fit the same finding; three separate searches could be met
        // by three different ones.
        EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                                [&](const Finding& f) {
                                    return f.rule == c.rule && f.level == c.level &&
                                           f.text.find(c.text) != std::string::npos;
                                }))
            << c.rule << ": " << lines;
        if (c.alone) {
            for (const Finding& finding : findings) EXPECT_EQ(finding.rule, c.rule) << lines;
        }
    }
}

// Export, read the files back into an empty record, export again: the same bytes.
void ExpectRoundTrip(const channel::ReleaseRecord& record) {
    // The two exports are compared with each other and not with the record, because writing may
    // change a value once, as with blanks in keywords. What must hold is that a second pass
    // changes nothing more.
    const channel::ChannelExport first = Export(record);
    const channel::ChannelRead read = Read(first.files);
    channel::ReleaseRecord again = Applied(read);
    // The day is not part of what a read gives, so it is carried over by hand to let both exports
    // run under the same conditions.
    again.today = record.today;
    const channel::ChannelExport second = Export(again);
    // Ends the function before the loop can index a shorter second list.
    ASSERT_EQ(second.files.size(), first.files.size());
    for (std::size_t i = 0; i < first.files.size(); ++i) {
        EXPECT_EQ(second.files[i].path, first.files[i].path);
        EXPECT_EQ(second.files[i].bytes, first.files[i].bytes);
    }
}

TEST(Winget, ExportReadExportIsByteIdentical) {
    ExpectRoundTrip(NorthwindWidget());

    channel::ReleaseRecord record = NorthwindWidget();
    // Several values here would be something other than text if YAML saw them without quotes:
    // "Yes" can be a boolean, 2024.05 a number and "null" no value at all. They have to come back
    // as the same text.
    record.name = "Yes";
    record.version = "2024.05";
    // Starts with a quote and holds ": " and " #", which end a key and begin a comment in unquoted
    // YAML.
    record.desc250 = "'Quoted' start & <b>bold</b>: \"twice\" #1 #2 \xE2\x82\xAC 5";
    // The literal is split before the 5 on purpose: written together, \xAC5 would be read as one
    // hexadecimal escape. The lines that follow hold what a YAML block could mistake for
    // structure: deeper indentation, a list item, a "#" and a leading "---".
    record.desc2000 =
        "He said \"hi\" & <b>left</b>: it's #1 and costs \xE2\x82\xAC"
        "5 #tag\r\n"
        "   indented later line: kept\r\n"
        "\r\n"
        "- a list item with 'quotes'\r\n"
        "    # not a comment\r\n"
        "--- not a document marker";
    // The blank in "c++: compiler" becomes a hyphen on the way out, so the read further down
    // expects "c++:-compiler". The other keywords come back as they are.
    record.keywords = "#hash, yes, 2024, c++: compiler, \xC3\xA9t\xC3\xA9";
    record.company.name = "Nord & S\xC3\xB6hne: GmbH";
    record.facts.copyright = "\xC2\xA9 2024 Nord";
    record.facts.releaseNotes = "null";
    // Quotes, backslashes and " #" in one value: the switches must survive whole, with nothing cut
    // off as a comment.
    record.facts.installers[0].silent = "/S /D=\"C:\\Program Files\\Widget\" #no comment";
    record.facts.installers[1].type = "portable";
    record.facts.license = "MIT";
    // An empty date has to survive as well: it must come back empty and not as some other date.
    record.release = "";
    ExpectRoundTrip(record);

    // A text whose first line starts with blanks is written without them, once and for all.
    channel::ReleaseRecord indented = NorthwindWidget();
    // Only the first line's blanks are dropped. The second export must not strip anything further,
    // or the bytes would differ.
    indented.desc2000 = "   first line\r\n  second: indented\r\n\tthird";
    indented.facts.releaseNotes = " - one\r\n - two";
    ExpectRoundTrip(indented);

    // Reads the export of `record`, the one with the odd values, and not that of `indented`. The
    // round trip alone would not notice a value lost in the first export, so the values are
    // checked here one by one.
    const channel::ChannelRead read = Read(Export(record).files);
    // Gives "(none)" for a key that was not read, which keeps a missing key apart from one with an
    // empty value.
    const auto field = [&](std::string_view key) {
        for (const auto& [name, value] : read.fields) {
            if (name == key) return value;
        }
        return std::string("(none)");
    };
    EXPECT_EQ(field("name"), "Yes");
    EXPECT_EQ(field("version"), "2024.05");
    EXPECT_EQ(field("desc250"), record.desc250);
    // What comes back is the cleaned text, so the raw description with its CR LF line ends would
    // be the wrong thing to compare with.
    EXPECT_EQ(field("desc2000"), channel::Clean(record.desc2000));
    EXPECT_EQ(field("keywords"), "#hash, yes, 2024, c++:-compiler, \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(read.facts.releaseNotes, "null");
    EXPECT_EQ(read.facts.installers[0].silent, record.facts.installers[0].silent);
    // A portable installer comes back without a scope.
    EXPECT_EQ(read.facts.installers[1].scope, "");
    EXPECT_EQ(read.facts.license, "MIT");
}

TEST(Winget, ReadsTheWorkedExampleBackIntoTheRecordsKeys) {
    const channel::ChannelRead read = Read(GoldenFiles());
    // A list of pairs, so the order of the fields counts as well as their values. Some values
    // differ in form from what a record may hold: keywords come back as tags with hyphens, and the
    // licence text "Shareware" comes back as the type.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"version", "1.3"},
        {"release", "2024-05-14"},
        {"name", "Widget"},
        {"desc250", NorthwindWidget().desc250},
        {"desc2000", channel::Clean(channel::testing::kWidgetDescription)},
        {"keywords", "file-organizer, tags, file-search, desktop"},
        {"info-url", "https://northwind.example/widget/"},
        {"company.name", "Northwind Software"},
        {"company.homepage", "https://northwind.example/"},
        {"type", "Shareware"},
    };
    EXPECT_EQ(read.fields, expected);
    channel::ReleaseFacts facts = NorthwindWidget().facts;
    // The read gives neither an appId nor an iconUrl, so both are blanked before the facts are
    // compared as a whole.
    facts.appId = "";
    facts.iconUrl = "";
    EXPECT_EQ(read.facts, facts);
    EXPECT_TRUE(read.findings.empty());
}

TEST(Winget, ReadsAndChecksARealManifestOfTheCommunityRepository) {
    // A manifest written by others, so it shows forms that Export does not have to produce, such
    // as values given once at the root for all installers.
    ChannelFiles files;
    for (const char* name :
         {"7zip.7zip.yaml", "7zip.7zip.installer.yaml", "7zip.7zip.locale.en-US.yaml"}) {
        const std::string path = std::string("manifests/7/7zip/7zip/24.09/") + name;
        files.push_back(ChannelFile{path, ReadFixture("winget/7zip/" + path)});
        // Stops with the path of the fixture if it is empty, before the reading tests fail for a
        // less obvious reason.
        ASSERT_FALSE(files.back().bytes.empty()) << path;
    }
    EXPECT_TRUE(Recognises(files[0].path, files[0].bytes));
    const channel::ChannelRead read = Read(files);
    const auto field = [&](std::string_view key) {
        for (const auto& [name, value] : read.fields) {
            if (name == key) return value;
        }
        return std::string("(none)");
    };
    EXPECT_EQ(field("version"), "24.09");
    EXPECT_EQ(field("release"), "2024-11-30");
    EXPECT_EQ(field("name"), "7-Zip");
    EXPECT_EQ(field("company.name"), "Igor Pavlov");
    // Only the first 26 characters are compared, which ends inside the third tag; the start is
    // enough to show order and separator.
    EXPECT_EQ(field("keywords").substr(0, 26), "archive, archiver, compres");
    EXPECT_EQ(read.facts.packageId, "7zip.7zip");
    EXPECT_EQ(read.facts.license, "LGPL-2.1");
    EXPECT_EQ(read.facts.copyright, "Copyright (C) 1999-2024 Igor Pavlov.");
    // The CR LF of the stored file are line breaks of the text, not part of it.
    EXPECT_EQ(read.facts.releaseNotes.find('\r'), std::string::npos);
    EXPECT_EQ(read.facts.releaseNotes.substr(0, 30), "- The default dictionary size ");
    // The two blanks before v24.08 must stay: a block text loses only the indentation that all its
    // lines share, and the table in these notes depends on the rest.
    EXPECT_NE(
        read.facts.releaseNotes.find("\ndictionary size   compression level\n  v24.08  v24.09"),
        std::string::npos);
    // Six entries must be there before those at index 2 and 4 are read.
    ASSERT_EQ(read.facts.installers.size(), 6u);
    const channel::Installer& arm = read.facts.installers[2];
    EXPECT_EQ(arm.arch, "arm");
    EXPECT_EQ(arm.type, "exe");
    EXPECT_EQ(arm.scope, "machine");  // from the root, for every entry
    EXPECT_EQ(arm.silent, "/S");
    EXPECT_EQ(read.facts.installers[4].type, "wix");
    EXPECT_EQ(read.facts.installers[4].silent, "");
    EXPECT_TRUE(read.findings.empty());
    EXPECT_EQ(Lines(CheckFiles(files)), "");
}

// A singleton holds version, installer and locale data in one file, so Read must fill all the
// fields from a single manifest.
TEST(Winget, ReadsASingletonManifest) {
    const ChannelFiles files = {{"widget.yaml",
                                 "PackageIdentifier: Northwind.Widget\n"
                                 "PackageVersion: 1.30\n"
                                 "PackageLocale: en-US\n"
                                 "Publisher: Northwind Software\n"
                                 "PackageName: Widget\n"
                                 "License: MIT License\n"
                                 "ShortDescription: Sorts files.\n"
                                 "Installers:\n"
                                 "- Architecture: x64\n"
                                 "  InstallerUrl: https://northwind.example/w.msi\n"
                                 "  InstallerSha256: 00\n"
                                 "InstallerType: msi\n"
                                 "ManifestType: singleton\n"
                                 "ManifestVersion: 1.0.0\n"}};
    const channel::ChannelRead read = Read(files);
    // The version is written without quotes and must still come back as "1.30"; read as a number
    // it would turn into 1.3.
    EXPECT_EQ(read.fields.front(), (std::pair<std::string, std::string>{"version", "1.30"}));
    ASSERT_EQ(read.facts.installers.size(), 1u);
    // InstallerType stands at the root, after the list, and is handed down to the entry that has
    // none of its own.
    EXPECT_EQ(read.facts.installers[0].type, "msi");
    // Far too short for a SHA-256, yet passed on as it is and without a finding: the length of the
    // hash is a matter for the checks, not for Read.
    EXPECT_EQ(read.facts.installers[0].sha256, "00");
    EXPECT_EQ(read.facts.license, "MIT License");
    ASSERT_EQ(read.findings.size(), 1u);
    EXPECT_EQ(read.findings[0].rule, "winget/license-not-spdx");
}

TEST(Winget, RefusesWhatIsNotAManifestWithTheFileNamed) {
    // `bytes` is a std::string because some inputs are built at run time and are too long to write
    // out.
    struct Case {
        std::string bytes;
        const char* reason;
    };
    // The first input is one byte over the size limit and would otherwise be a harmless comment.
    // Anchors and aliases are refused although YAML allows them. The two deeply nested inputs, one
    // with brackets and one with dashes, must end in a normal error and not exhaust the stack.
    const Case cases[] = {
        {std::string(channel::kMaxChannelFileBytes + 1, '#'), "larger than 4 MiB"},
        {"PackageName: &a Widget\nPublisher: *a\nManifestType: defaultLocale\n", "anchors"},
        {"ManifestType: defaultLocale\nTags: [a, b]\nPackageName: *x\n", "not YAML"},
        {"ManifestType: defaultLocale\nPackageName: [" + std::string(100000, '[') + "\n",
         "nests deeper"},
        {"ManifestType: defaultLocale\nTags:\n" +
             [] {
                 // Each dash opens a list inside the one before, so this one line nests 5001
                 // lists.
                 std::string deep = "-";
                 for (int i = 0; i < 5000; ++i) deep += " -";
                 return deep + " x\n";
             }(),
         "nests deeper"},
        {"ManifestType: defaultLocale\nPackageName: a\nPackageName: b\n", "given twice"},
        {"ManifestType: defaultLocale\n---\nManifestType: version\n", "more than one"},
        {"? [a, b]\n: c\nManifestType: version\n", "not text"},
        {"- just\n- a list\n", "not a winget manifest"},
        {"ManifestType: defaultLocale\nPackageName:\n  first: x\n", "PackageName is not text"},
        {"ManifestType: installer\nInstallers: one\n", "Installers is not a list"},
        {"Name: Widget\n", "no winget manifest"},
        {"ManifestType: version\nKey: [a, b\n", "not YAML"},
    };
    for (const Case& c : cases) {
        try {
            Read({{"dir/Bad.yaml", c.bytes}});
            // Reached only if Read returned without throwing, which is itself the failure.
            ADD_FAILURE() << "read: " << c.reason;
        } catch (const channel::ChannelError& error) {
            const std::string what = error.what();
            // rfind with position 0 tests the start of the text only: the message must begin with
            // the file's path, so that a user knows which file to look at.
            EXPECT_EQ(what.rfind("dir/Bad.yaml", 0), 0u) << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << c.reason << ": " << what;
        }
        // The check names the same reason as a finding.
        const auto findings = CheckFiles({{"dir/Bad.yaml", c.bytes}});
        // CheckFiles has to return its errors. It is called outside the try block, so an exception
        // from it would fail the test.
        EXPECT_TRUE(channel::HasErrors(findings)) << c.reason;
    }
}

// The ending, .yaml or .yml in any letter case, and the contents must both fit: the same manifest
// is turned down as .json, and so is a .yaml file that holds something else.
TEST(Winget, RecognisesManifestsOnly) {
    const std::string golden = GoldenFiles()[0].bytes;
    EXPECT_TRUE(Recognises("a/Northwind.Widget.yaml", golden));
    EXPECT_TRUE(Recognises("A.B.YML", golden));
    EXPECT_FALSE(Recognises("a/widget.json", golden));
    EXPECT_FALSE(Recognises("a/ci.yaml", "jobs:\n  build: {}\n"));
}

}  // namespace
}  // namespace pregonix::winget
