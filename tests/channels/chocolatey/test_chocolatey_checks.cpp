/*
 * Exercises the Chocolatey checks by two routes. CheckFiles is run on the golden nuspec and
 * install script after a small text edit, and Export is run on the NorthwindWidget record after a
 * field is changed. The edits are functions from file text to file text, so a table row can hold
 * one and the loop applies it to bytes just read. Files and records are built afresh for each
 * case, so no change carries over to the next. Results are looked up either by rule and level or
 * as a whole formatted line, and further findings beside the wanted one do not fail a lookup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ChocolateyTesting.h"
#include "formats/chocolatey/Chocolatey.h"

namespace pregonix::chocolatey {
namespace {

using channel::Installer;
using channel::Level;
using channel::ReleaseRecord;
using channel::testing::NorthwindWidget;
using testing::GoldenFiles;
using testing::Lines;

// Rule and level must match on the same finding: a rule reported as a warning does not satisfy a
// case that expects an error.
bool Holds(const std::vector<channel::Finding>& findings, std::string_view rule, Level level) {
    return std::any_of(findings.begin(), findings.end(), [&](const channel::Finding& finding) {
        return finding.rule == rule && finding.level == level;
    });
}

// Only the first occurrence is replaced. Text that is not there fails the test by name and comes
// back unchanged, so a changed golden file shows up as a failure here and not just as a missing
// finding later.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Edits of the worked example's files, each breaking one rule.
using Edit = std::function<std::string(std::string)>;

// The strings are captured by copy because the edit outlives this call: it is stored in a case
// table and run later.
Edit Swap(std::string from, std::string to) {
    return [=](std::string bytes) { return Replaced(std::move(bytes), from, to); };
}

// The element's text replaced.
Edit Set(std::string element, std::string text) {
    // The opening tag must stand in the file without attributes, since it is searched for as
    // "<element>". The edit keeps both tags and changes only what lies between them.
    return [=](std::string bytes) {
        const std::size_t start = bytes.find("<" + element + ">");
        const std::size_t end = bytes.find("</" + element + ">");
        EXPECT_NE(end, std::string::npos) << element;
        // The 2 stands for the angle brackets: for title, "<title>" is 5 + 2 = 7 characters, so
        // the replaced text starts 7 after the tag.
        const std::size_t from = start + element.size() + 2;
        // replace gives a reference to the local bytes, but the lambda's deduced return type is a
        // plain string, so a copy is what leaves the function.
        return bytes.replace(from, end - from, text);
    };
}

// The element and its line gone.
Edit Drop(std::string element) {
    // The cut runs from the line break before the opening tag to the end of the closing tag. The
    // indentation goes with it, an element of several lines goes whole, and the line break after
    // it stays to end the previous line. This relies on the golden nuspec having "\r\n" line ends.
    return [=](std::string bytes) {
        const std::size_t start = bytes.rfind("\r\n", bytes.find("<" + element + ">"));
        const std::string close = "</" + element + ">";
        const std::size_t end = bytes.find(close);
        EXPECT_NE(end, std::string::npos) << element;
        return bytes.erase(start, end + close.size() - start);
    };
}

// Every rule of the nuspec and the script, each broken once in the worked example's files.
TEST(ChocolateyChecks, EachRuleFindsItsFaultInTheFiles) {
    struct Case {
        const char* rule;
        Level level;
        bool script;  // the edit is in the script, else in the nuspec
        Edit edit;
    };
    // An anchor for the cases that add an element: they swap the title for itself plus the new
    // element, which puts the element inside the metadata beside the others.
    const std::string title = "<title>Widget</title>";
    // Some values are picked to sit close to a rule's edge. The short description is 31 characters
    // with its outer spaces but 27 without them, so it is found only if it is trimmed before
    // counting. The icon address ends in ".png" only in its query, while its path ends in ".ico".
    // The package-source-url case edits nothing, because the golden files already give that
    // finding.
    const Case cases[] = {
        {"chocolatey/required", Level::Error, false, Drop("version")},
        {"chocolatey/required", Level::Error, false, Set("authors", " ")},
        {"chocolatey/url", Level::Error, false, Set("docsUrl", "support page")},
        {"chocolatey/url", Level::Error, false,
         Swap(title, title + "<bugTrackerUrl> </bugTrackerUrl>")},
        {"chocolatey/version", Level::Error, false, Set("version", "1.3.0.0.1")},
        {"chocolatey/unsupported-element", Level::Error, false,
         Swap(title, title + "<license type=\"expression\">MIT</license>")},
        {"chocolatey/id", Level::Error, false, Set("id", std::string(101, 'w'))},
        {"chocolatey/id", Level::Error, false, Set("id", "widget..two")},
        {"chocolatey/id", Level::Error, false, Drop("id")},
        {"chocolatey/id-prerelease", Level::Error, false, Set("id", "alphabet-soup")},
        {"chocolatey/id-config", Level::Error, false, Set("id", "widget.config")},
        {"chocolatey/id-dots", Level::Info, false, Set("id", "northwind.widget")},
        {"chocolatey/id-underscore", Level::Info, false, Set("id", "north_widget")},
        {"chocolatey/id-long", Level::Info, false, Set("id", "widget-northwindwidgetwidget")},
        {"chocolatey/description-missing", Level::Error, false, Set("description", "  \r\n ")},
        {"chocolatey/description-short", Level::Error, false,
         Set("description", "  Thirty characters, no more.  ")},
        {"chocolatey/description-length", Level::Error, false,
         Set("description", std::string(4001, 'w'))},
        {"chocolatey/description-heading", Level::Error, false,
         Swap("\r\nMain features:", "\r\n#Main features:")},
        {"chocolatey/copyright", Level::Error, false, Set("copyright", " (c) ")},
        {"chocolatey/email", Level::Error, false,
         Swap("&amp; keep your tags.", "&amp; write to Sales@Northwind.Example.")},
        {"chocolatey/email", Level::Error, false,
         Swap("<metadata>", "<!-- jane.doe@northwind.example --><metadata>")},
        {"chocolatey/deprecated-title", Level::Error, false, Set("title", "Widget [DEPRECATED]")},
        {"chocolatey/template-value", Level::Error, false, Set("tags", "tag1 file-organizer")},
        {"chocolatey/project-url", Level::Error, false, Drop("projectUrl")},
        {"chocolatey/tags-empty", Level::Error, false, Drop("tags")},
        {"chocolatey/tags-comma", Level::Error, false, Set("tags", "file-organizer,tags")},
        {"chocolatey/tags-chocolatey", Level::Warning, false, Set("tags", "Chocolatey files")},
        {"chocolatey/icon-url-host", Level::Error, false,
         Set("iconUrl", "https://raw.githubusercontent.com/northwind/widget/icon.png")},
        {"chocolatey/icon-url", Level::Warning, false, Drop("iconUrl")},
        {"chocolatey/icon-format", Level::Info, false,
         Set("iconUrl", "https://northwind.example/widget/icon.ico?v=.png")},
        {"chocolatey/license-url", Level::Warning, false, Drop("licenseUrl")},
        {"chocolatey/license-url-project", Level::Warning, false,
         Set("licenseUrl", "HTTPS://Northwind.example/widget/")},
        {"chocolatey/license-acceptance", Level::Error, false,
         [](std::string bytes) {
             // Two edits in one case, the inner one first: Drop takes licenseUrl out, then Set
             // turns acceptance on in what is left, so the package asks for acceptance of a
             // licence it gives no address for.
             return Set("requireLicenseAcceptance", "true")(Drop("licenseUrl")(std::move(bytes)));
         }},
        {"chocolatey/summary", Level::Warning, false, Drop("summary")},
        {"chocolatey/title", Level::Warning, false, Drop("title")},
        {"chocolatey/title-id", Level::Warning, false, Set("title", " widget ")},
        {"chocolatey/release-notes", Level::Warning, false, Drop("releaseNotes")},
        {"chocolatey/package-source-url", Level::Info, false,
         [](std::string bytes) { return bytes; }},
        {"chocolatey/owners-authors", Level::Info, false, Set("owners", "northwind  SOFTWARE")},
        {"chocolatey/script", Level::Error, true,
         Swap("silentArgs     =", "chocolateyInstallArguments =")},
        {"chocolatey/silent-args", Level::Error, true,
         Swap("  silentArgs     = '/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /SP-'\r\n", "")},
        {"chocolatey/unsupported-type", Level::Error, true,
         Swap("fileType       = 'exe'", "fileType       = 'msix'")},
    };
    for (const Case& c : cases) {
        channel::ChannelFiles files = GoldenFiles();
        // The index follows the order in GoldenFiles: nuspec first, script second.
        channel::ChannelFile& edited = files[c.script ? 1 : 0];
        edited.bytes = c.edit(edited.bytes);
        const std::vector<channel::Finding> findings = CheckFiles(files);
        // EXPECT and not ASSERT, so one failing row still lets the rest of the table run. The
        // message lists the findings that did come.
        EXPECT_TRUE(Holds(findings, c.rule, c.level))
            << c.rule << " not among " << ::testing::PrintToString(Lines(findings));
    }
}

TEST(ChocolateyChecks, TheInstallScriptMustBeToolsChocolateyinstall) {
    // The content is the same valid script for each path, so only the path can decide the outcome.
    const std::string script = GoldenFiles()[1].bytes;
    const std::pair<const char*, bool> cases[] = {
        {"widget/tools/chocolateyinstall.ps1", false},
        {"tools/chocolateyInstall.ps1", false},
        {"chocolateyinstall.ps1", false},  // a file named alone: its folder is not known
        {"widget/chocolateyinstall.ps1", true},
        {"widget/tools/install.ps1", true},
    };
    for (const auto& [path, faulty] : cases) {
        const auto findings = CheckFiles({{path, script}});
        EXPECT_EQ(Holds(findings, "chocolatey/script", Level::Error), faulty) << path;
    }
    // A helper script that calls no install function is no install script.
    EXPECT_TRUE(
        CheckFiles({{"widget/tools/chocolateyuninstall.ps1", "Remove-Item x\r\n"}}).empty());
}

// The rules only the record's installers can break, and the "fill" lines of an empty value.
TEST(ChocolateyChecks, ExportNamesWhatToFill) {
    // change is a plain function pointer, so the lambdas in the table cannot capture anything.
    // line is the whole text from FindingLine: level, rule, path, then the message.
    struct Case {
        const char* name;
        void (*change)(ReleaseRecord&);
        const char* line;
    };
    // A blank name also changes the path, which becomes package/package.nuspec. Keywords made only
    // of separators count as none. Where a case empties two fields, the line still names just one
    // to fill.
    const Case cases[] = {
        {"no name", [](ReleaseRecord& r) { r.name = " "; },
         "error chocolatey/id package/package.nuspec: no id: fill name"},
        {"no version", [](ReleaseRecord& r) { r.version.clear(); },
         "error chocolatey/required widget/widget.nuspec: no version: fill version"},
        {"no company", [](ReleaseRecord& r) { r.company.name.clear(); },
         "error chocolatey/required widget/widget.nuspec: no authors: fill company.name"},
        {"no homepage",
         [](ReleaseRecord& r) {
             r.infoUrl.clear();
             r.company.homepage.clear();
         },
         "error chocolatey/project-url widget/widget.nuspec: no projectUrl: fill info-url"},
        {"no keywords", [](ReleaseRecord& r) { r.keywords = " ;, "; },
         "error chocolatey/tags-empty widget/widget.nuspec: no tags: fill keywords"},
        {"no description",
         [](ReleaseRecord& r) {
             r.desc2000.clear();
             r.desc250.clear();
         },
         "error chocolatey/description-missing widget/widget.nuspec: no description: fill "
         "desc2000"},
        {"no icon", [](ReleaseRecord& r) { r.facts.iconUrl.clear(); },
         "warning chocolatey/icon-url widget/widget.nuspec: no iconUrl: fill icon-url"},
        {"no licence address", [](ReleaseRecord& r) { r.facts.licenseUrl.clear(); },
         "warning chocolatey/license-url widget/widget.nuspec: no licenseUrl: fill license-url"},
        {"no short descriptions",
         [](ReleaseRecord& r) {
             r.desc80.clear();
             r.desc45.clear();
         },
         "warning chocolatey/summary widget/widget.nuspec: no summary: fill desc80"},
        {"no release notes",
         [](ReleaseRecord& r) {
             r.facts.releaseNotes.clear();
             r.facts.releaseNotesUrl.clear();
         },
         "warning chocolatey/release-notes widget/widget.nuspec: no releaseNotes: fill "
         "release-notes"},
        {"exe without switches",
         [](ReleaseRecord& r) {
             // Both installers become exe, so they are of one kind, and only the first gets
             // switches. The finding must therefore name installer 2, as the messages count from 1
             // and installers[1] is the second.
             r.facts.installers[1].type = "exe";
             r.facts.installers[0].type = "exe";
             r.facts.installers[0].silent = "/quiet";
         },
         "error chocolatey/silent-args widget/tools/chocolateyinstall.ps1: an exe installer needs "
         "its silent switches: fill installer.silent (installer 2)"},
        {"msix", [](ReleaseRecord& r) { r.facts.installers[0].type = "msix"; },
         "error chocolatey/unsupported-type widget/tools/chocolateyinstall.ps1: installer 1 is an "
         "msix package; Install-ChocolateyPackage takes exe, msi and msu installers"},
        {"two kinds", [](ReleaseRecord& r) { r.facts.installers[1].type = "msi"; },
         "error chocolatey/mixed-installers widget/tools/chocolateyinstall.ps1: installers 2 "
         "(x86, msi) and 1 (x64, inno) need different install arguments, and one script gives "
         "one set for both"},
        {"arm64 beside",
         [](ReleaseRecord& r) {
             // The copy differs from the first installer only in its arch and is reported as
             // installer 3. A vector must accept one of its own elements in push_back even when it
             // has to grow.
             r.facts.installers.push_back(r.facts.installers[0]);
             r.facts.installers.back().arch = "arm64";
         },
         "warning chocolatey/arm64 widget/tools/chocolateyinstall.ps1: installer 3 (arm64) is "
         "left out: the install functions take only url and url64bit"},
        {"arm64 alone",
         [](ReleaseRecord& r) {
             // With the second installer gone and the first turned to arm64, nothing is left for
             // url or url64bit, so this is an error where arm64 beside the others is only a
             // warning.
             r.facts.installers.resize(1);
             r.facts.installers[0].arch = "arm64";
         },
         "error all/no-installer widget/tools/chocolateyinstall.ps1: no x86, x64 or neutral "
         "installer: fill installer (installer add)"},
        {"bad icon address",
         [](ReleaseRecord& r) { r.facts.iconUrl = "ftp://northwind.example/i.png"; },
         "error all/url widget/widget.nuspec: icon-url is not an http:// or https:// address: "
         "ftp://northwind.example/i.png"},
    };
    for (const Case& c : cases) {
        ReleaseRecord record = NorthwindWidget();
        c.change(record);
        const std::vector<std::string> lines = Lines(Export(record).findings);
        // The whole line has to match, so a change to a message's wording, its path or the form of
        // FindingLine must be made in this table too.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end())
            << c.name << ": " << ::testing::PrintToString(lines);
    }
}

// Limits count characters after XML parsing: "&amp;" is one, "€" is one.
TEST(ChocolateyChecks, DescriptionLimitsCountCharactersAsParsed) {
    // 28 characters and a tail: "&amp;" and "€" count once each.
    const std::string base =
        "Widget&amp;Widget\xE2\x82\xAC"
        "Widget-Widget-";
    // The base is 6 + 1 + 6 + 1 + 6 + 1 + 6 + 1 = 28 characters, though it takes 34 bytes in the
    // file. Counting bytes would let the 30-character case through.
    const std::pair<std::string, bool> shortCases[] = {
        {base + "ge", true},               // 30: too short
        {base + "get", false},             // 31
        {"  " + base + "ge  \r\n", true},  // trimmed first
    };
    for (const auto& [text, tooShort] : shortCases) {
        channel::ChannelFiles files = GoldenFiles();
        // Only the nuspec is kept, since the description is all that is tested here.
        files.resize(1);
        // The text goes into the XML as it stands, which is why the base spells the ampersand as
        // "&amp;".
        files[0].bytes = Set("description", text)(files[0].bytes);
        EXPECT_EQ(Holds(CheckFiles(files), "chocolatey/description-short", Level::Error), tooShort)
            << text;
    }
    // The upper limit is inclusive. 4000 euro signs are 12000 bytes in UTF-8, so a count of bytes
    // would wrongly refuse the first case.
    const std::pair<std::size_t, bool> lengthCases[] = {{4000, false}, {4001, true}};
    for (const auto& [euros, tooLong] : lengthCases) {
        ReleaseRecord record = NorthwindWidget();
        record.desc2000.clear();
        for (std::size_t i = 0; i < euros; ++i) record.desc2000 += "\xE2\x82\xAC";
        EXPECT_EQ(Holds(Export(record).findings, "chocolatey/description-length", Level::Error),
                  tooLong)
            << euros;
    }
}

TEST(ChocolateyChecks, VersionsParseAsNuGetDoes) {
    // The flag says whether the version is valid. One to four numeric parts pass and five do not.
    // A leading zero is fine in a numeric part, as in 2024.05.14, but not in a numeric label. A
    // label may hold hyphens, but not an underscore, and neither a label nor metadata may be empty
    // after its sign.
    const std::pair<const char*, bool> cases[] = {
        {"1", true},          {"1.3", true},          {"1.2.3.4", true},
        {"2024.05.14", true}, {"1.0.0-beta.1", true}, {"1.0.0-rc-1+build.5", true},
        {"1.0+meta", true},   {"1.2.3.4.5", false},   {"1..2", false},
        {"v1.0", false},      {"1.0-01", false},  // a numeric label with a leading zero
        {"1.0-", false},      {"1.0+", false},        {"1.0-beta_1", false},
        {"1.0 beta", false},  {"99999999999", false},  // more than a 32-bit part
    };
    for (const auto& [version, valid] : cases) {
        ReleaseRecord record = NorthwindWidget();
        record.version = version;
        EXPECT_EQ(Holds(Export(record).findings, "chocolatey/version", Level::Error), !valid)
            << version;
    }
}

TEST(ChocolateyChecks, AnEmailAddressNeedsADotAndTwoLettersAfterTheAt) {
    // The second member is the address the finding must quote, or null where none may be found.
    // The full stop that ends the second text is not part of its address. The third text fails in
    // four ways: no dot after the at sign, nothing before it, one letter after the dot, and
    // nothing between the at sign and the dot.
    const std::pair<const char*, const char*> cases[] = {
        {"write to jane@northwind.example today", "jane@northwind.example"},
        {"mail: a.b+c@x-y.co.uk.", "a.b+c@x-y.co.uk"},
        {"user@localhost and @handle and x@y.c and me@.com", nullptr},
    };
    for (const auto& [text, address] : cases) {
        ReleaseRecord record = NorthwindWidget();
        record.desc2000 = std::string("A description long enough for the gallery: ") + text;
        const std::vector<std::string> lines = Lines(Export(record).findings);
        const std::string expected = address == nullptr
                                         ? ""
                                         : std::string(
                                               "error chocolatey/email widget/widget.nuspec: "
                                               "description holds an e-mail address: ") +
                                               address;
        const bool found = std::find(lines.begin(), lines.end(), expected) != lines.end();
        EXPECT_EQ(found, address != nullptr) << text << ::testing::PrintToString(lines);
        // For a null address the lookup above only searched for an empty line, which proves
        // little. This looks through the lines for the rule's name, so a finding that quotes some
        // other address fails as well.
        if (address == nullptr) {
            EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("chocolatey/email") != std::string::npos;
            })) << text;
        }
    }
}

}  // namespace
}  // namespace pregonix::chocolatey
