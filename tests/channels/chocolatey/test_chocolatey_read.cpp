/*
 * Checks how a nuspec and an install script are read into fields, facts and installers, and which
 * files are refused. Recognises judges one file by its path and bytes, while Read takes the
 * package as a whole and throws ChannelError for what it cannot take. Script values that cannot be
 * used leave blanks or findings instead, and CheckFiles reports breaches of the package rules. The
 * inputs are the golden package, altered copies of it, a real community package and a script
 * written by hand.
 */
#include <gtest/gtest.h>

#include "ChocolateyTesting.h"
#include "formats/chocolatey/Chocolatey.h"

namespace pregonix::chocolatey {
namespace {

using channel::ChannelError;
using channel::ChannelFiles;
using channel::Installer;
using channel::testing::ReadFixture;
using testing::GoldenFiles;
using testing::Lines;

using Fields = std::vector<std::pair<std::string, std::string>>;

TEST(ChocolateyRead, TheWorkedExampleGivesBackItsFieldsFactsAndInstallers) {
    const channel::ChannelRead read = Read(GoldenFiles());
    // Compared as a list, so the order of the fields counts as well as their values. The tags,
    // which a nuspec parts by blanks, come back as keywords parted by commas.
    const Fields expected = {
        {"name", "Widget"},
        {"version", "1.3"},
        {"company.name", "Northwind Software"},
        {"company.contact", "Jane Doe"},
        {"info-url", "https://northwind.example/widget/"},
        {"keywords", "file-organizer, tags, file-search, desktop"},
        {"desc80", "Widget sorts, tags and finds your files from one small, fast window."},
        {"desc2000", channel::testing::kWidgetDescription},
    };
    EXPECT_EQ(read.fields, expected);
    const channel::ReleaseFacts& facts = read.facts;
    EXPECT_EQ(facts.iconUrl, "https://northwind.example/widget/icon-128.png");
    EXPECT_EQ(facts.copyright, "Copyright (c) 2024 Northwind Software");
    EXPECT_EQ(facts.licenseUrl, "https://northwind.example/widget/license.html");
    EXPECT_EQ(facts.supportUrl, "https://northwind.example/support/");
    EXPECT_EQ(facts.releaseNotes, "Adds coloured tags and a search index that is twice as fast.");
    EXPECT_EQ(facts.releaseNotesUrl, "https://northwind.example/widget/changes.html#v1.3");
    EXPECT_EQ(facts.locale, "en-US");
    // Two addresses in one script make two installers, x64 first. With both present the plain url
    // stands for x86; alone it would be read as neutral. silent is blank because arguments that
    // are the type's defaults are not kept.
    const std::vector<Installer> installers = {
        {"https://northwind.example/download/widget13-x64.exe", "x64", "inno",
         "d3996d4e4e9ac6fd612d52343d34d95d264d2baa77212cab1bc5a87ebff1b759", "", ""},
        {"https://northwind.example/download/widget13-x86.exe", "x86", "inno",
         "3d563c55fdcfdee53ebc60501f0c6bf1068a7e9bd82a5a1c1f312f5791ddc790", "", ""},
    };
    EXPECT_EQ(facts.installers, installers);
    EXPECT_TRUE(read.findings.empty());

    // The nuspec alone: the same fields, no installer.
    ChannelFiles nuspecOnly = GoldenFiles();
    // GoldenFiles lists the nuspec first, so this drops the script. A package without a script is
    // still read and simply has no installer.
    nuspecOnly.resize(1);
    EXPECT_EQ(Read(nuspecOnly).fields, expected);
    EXPECT_TRUE(Read(nuspecOnly).facts.installers.empty());
}

// chocolatey-community/chocolatey-packages' 7zip.install: no namespace, LF, a dependency, a
// Markdown description, release notes of links, a script installing an embedded file.
TEST(ChocolateyRead, ARealCommunityPackageIsReadAndChecked) {
    const ChannelFiles files = {
        {"7zip.install.nuspec", ReadFixture("chocolatey/7zip.install/7zip.install.package.xml")},
        {"tools/chocolateyInstall.ps1",
         ReadFixture("chocolatey/7zip.install/tools/chocolateyInstall.ps1")},
    };
    // With an empty fixture the long run of checks below would fail for the wrong reason, so the
    // test stops here.
    ASSERT_FALSE(files[0].bytes.empty());
    EXPECT_TRUE(Recognises(files[0].path, files[0].bytes));
    EXPECT_TRUE(Recognises(files[1].path, files[1].bytes));
    const channel::ChannelRead read = Read(files);
    // Returns the first value under the key. "(none)" stands for a key that was not read, so a
    // missing field shows up as an ordinary mismatch.
    const auto field = [&](const std::string& key) {
        for (const auto& [name, value] : read.fields) {
            if (name == key) return value;
        }
        return std::string("(none)");
    };
    EXPECT_EQ(field("name"), "7-Zip (Install)");
    EXPECT_EQ(field("version"), "16.4");
    EXPECT_EQ(field("company.name"), "Igor Pavlov");
    EXPECT_EQ(field("company.contact"), "chocolatey,Rob Reynolds");
    EXPECT_EQ(field("info-url"), "http://www.7-zip.org/");
    EXPECT_EQ(field("keywords"), "7zip, zip, archiver, admin, cross-platform, cli, foss");
    EXPECT_EQ(field("desc80"), "7-Zip is a file archiver with a high compression ratio.");
    // The fixture has LF line ends, yet the text comes back with CR LF, and the two blanks before
    // a list item survive.
    const std::string description = field("desc2000");
    EXPECT_TRUE(description.starts_with(
        "7-Zip is a file archiver with a high compression ratio.\r\n\r\n## Features\r\n\r\n"));
    EXPECT_TRUE(description.ends_with("on the command shell to restart it."));
    EXPECT_NE(description.find("\r\n  - Packing / unpacking"), std::string::npos);
    EXPECT_EQ(read.facts.supportUrl, "http://www.7-zip.org/faq.html");
    EXPECT_EQ(read.facts.licenseUrl, "http://www.7-zip.org/license.txt");
    // Its last line is a Markdown link, not an address: all of it is the notes.
    EXPECT_EQ(read.facts.releaseNotes,
              "[Software Changelog](http://www.7-zip.org/history.txt)\r\n"
              "[Package Changelog](https://github.com/chocolatey/chocolatey-coreteampackages/blob/"
              "master/automatic/7zip.install/Changelog.md)");
    EXPECT_TRUE(read.facts.releaseNotesUrl.empty());
    EXPECT_TRUE(read.facts.installers.empty());
    // With no address in the script there is nothing to record as an installer. That is a warning,
    // not an exception, so the fields of the nuspec are still delivered.
    const std::vector<std::string> notRead = {
        "warning chocolatey/installer-not-read tools/chocolateyInstall.ps1: no url or url64bit "
        "given as a plain string in $packageArgs: no installer read"};
    EXPECT_EQ(Lines(read.findings), notRead);

    // The check gives its own findings and does not repeat the warning from Read.
    const std::vector<std::string> found = {
        "error chocolatey/icon-url-host 7zip.install.nuspec: iconUrl is on cdn.rawgit.com, which "
        "the community repository refuses for icons",
    };
    EXPECT_EQ(Lines(CheckFiles(files)), found);
}

TEST(ChocolateyRead, HostileOrForeignFilesAreRefusedNamingTheFile) {
    const std::string golden = GoldenFiles()[0].bytes;
    // The first case cuts this many bytes off the golden nuspec and puts the declaration and a
    // DOCTYPE in their place, so the text must be as long as the golden file's own first line.
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    struct Case {
        const char* name;
        ChannelFiles files;
        // Compared as a prefix, so a row can stop before the parser's own wording or, as for the
        // oversized file, after the file name.
        const char* message;
    };
    // The oversized file is the golden nuspec followed by as many blanks as the limit has bytes,
    // so it is over by the length of the nuspec. Blanks after the root are well-formed XML, which
    // leaves the size as the one fault. In the row with two nuspecs either would do alone;
    // together the second is named as the surplus one.
    const Case cases[] = {
        {"entities",
         {{"w.nuspec", declaration +
                           "<!DOCTYPE package [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">"
                           "<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
                           golden.substr(declaration.size())}},
         "w.nuspec: holds a DOCTYPE, which no nuspec has; not read"},
        {"too large",
         {{"big.nuspec", golden + std::string(channel::kMaxChannelFileBytes, ' ')}},
         "big.nuspec: "},
        {"malformed", {{"w.nuspec", golden.substr(0, 400)}}, "w.nuspec: not well-formed XML ("},
        {"another root",
         {{"w.nuspec", declaration + "<component><metadata/></component>"}},
         "w.nuspec: the root element is <component>, not a nuspec's <package>"},
        {"no metadata", {{"w.nuspec", "<package><files/></package>"}}, "w.nuspec: no <metadata>"},
        {"no nuspec", {{GoldenFiles()[1]}}, "no nuspec among the files"},
        {"two nuspecs",
         {{"a.nuspec", golden}, {"b.nuspec", golden}},
         "b.nuspec: a second nuspec beside a.nuspec"},
        {"a stranger",
         {{"a.nuspec", golden}, {"notes.txt", "hello"}},
         "notes.txt: neither a nuspec nor a Chocolatey install script"},
    };
    for (const Case& c : cases) {
        // ADD_FAILURE lets the remaining rows run. An exception of another type is not caught here
        // and fails the test, so a refusal has to arrive as ChannelError.
        try {
            (void)Read(c.files);
            ADD_FAILURE() << c.name << " was read";
        } catch (const ChannelError& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with(c.message))
                << c.name << ": " << error.what();
        }
    }
    // CheckFiles refuses what it cannot read the same way.
    EXPECT_THROW((void)CheckFiles({{"w.nuspec", golden.substr(0, 400)}}), ChannelError);
    // An entity the file does not define stays text; nothing is fetched or expanded.
    const std::string undefined = golden.substr(0, golden.find("<title>")) +
                                  "<title>&ext;Widget</title>" +
                                  golden.substr(golden.find("</title>") + 8);
    // The altered nuspec has its title replaced; the 8 is the length of the closing title tag, so
    // copying resumes right behind the old element. fields[0] is the name, which is taken from
    // that title.
    EXPECT_EQ(Read({{"w.nuspec", undefined}}).fields[0].second, "&ext;Widget");
}

TEST(ChocolateyRead, RecognisesNuspecsAndInstallScripts) {
    const std::string nuspec = GoldenFiles()[0].bytes;
    const std::string script = GoldenFiles()[1].bytes;
    // The first two rows have no bytes at all, so the path decides, whatever its letter case. The
    // next two are known by their contents under names that say nothing, and the last three offer
    // neither.
    const std::tuple<const char*, std::string, bool> cases[] = {
        {"widget.NUSPEC", "", true},
        {"tools/ChocolateyInstall.ps1", "", true},
        {"package.xml", nuspec, true},  // by its root, whatever its name
        {"install.ps1", script, true},  // calls an install function
        {"helpers.ps1", "function Get-Thing { }", false},
        {"widget.metainfo.xml", "<?xml version=\"1.0\"?><component/>", false},
        {"widget.json", "{\"version\": \"1.3\"}", false},
    };
    for (const auto& [path, bytes, recognised] : cases) {
        EXPECT_EQ(Recognises(path, bytes), recognised) << path;
    }
}

TEST(ChocolateyRead, ScriptsWrittenByHandGiveWhatTheyStateLiterally) {
    const std::string nuspec = GoldenFiles()[0].bytes;
    // Uses forms the export does not produce: LF ends, comments, a semicolon between entries, a
    // type in capitals and double quotes. $url is set outside $packageArgs and must not be
    // mistaken for the address of the download.
    const std::string script =
        "$ErrorActionPreference = 'Stop' # stop on errors\n"
        "$url = 'https://example.org/other.exe'\n"
        "$packageArgs = @{\n"
        "  # the download\n"
        "  packageName   = $env:ChocolateyPackageName; fileType = 'EXE'\n"
        "  url           = \"https://example.org/w32.exe\"\n"
        "  url64bit      = \"https://example.org/$version/w64.exe\"\n"
        "  checksum      = 'ABC'\n"
        "  checksumType  = 'md5'\n"
        "  silentArgs    = '/S'\n"
        "}\n"
        "Install-ChocolateyPackage @packageArgs\n";
    const channel::ChannelRead read =
        Read({{"w.nuspec", nuspec}, {"tools/chocolateyinstall.ps1", script}});
    // The x64 address is expanded by PowerShell, so not known; the md5 is no SHA-256.
    const std::vector<Installer> expected = {
        {"https://example.org/w32.exe", "x86", "nullsoft", "", "", ""},
    };
    // The installer is x86 rather than neutral because a url64bit entry exists, even though its
    // value is unknown. An exe run with /S is read as nullsoft, and as /S is that type's default,
    // silent stays blank.
    EXPECT_EQ(read.facts.installers, expected);
}

}  // namespace
}  // namespace pregonix::chocolatey
