/*
 * Checks what the Chocolatey export makes of a release record: a nuspec and a PowerShell install
 * script, in that order in the list of files. The tests start from the Northwind example, change a
 * few members and compare the written bytes with literal text or with the golden package. Most
 * then go through ExpectRoundTrip, which reads the files back and exports again, so that a value
 * lost on reading shows up as a differing file. Files are compared rather than records because the
 * export tidies some text and the script cannot hold some facts.
 */
#include <gtest/gtest.h>

#include "ChocolateyTesting.h"
#include "formats/chocolatey/Chocolatey.h"

namespace pregonix::chocolatey {
namespace {

using channel::Installer;
using channel::ReleaseRecord;
using channel::testing::NorthwindWidget;
using testing::GoldenFiles;
using testing::Lines;
using testing::RecordFrom;

// The text between <name> and </name> in a file, or "(none)".
std::string Between(const std::string& bytes, const std::string& open, const std::string& close) {
    // Looks for the first occurrence of the opening mark. When the closing mark is absent, end is
    // npos, the computed length lies far beyond the text, and substr cuts it down, so the result
    // is the rest of the file.
    const std::size_t start = bytes.find(open);
    if (start == std::string::npos) return "(none)";
    const std::size_t end = bytes.find(close, start + open.size());
    return bytes.substr(start + open.size(), end - start - open.size());
}

// Matches a tag without attributes and returns the text as it lies in the file, with its XML
// entities unresolved, so expected values have to be written in escaped form.
std::string ElementOf(const std::string& nuspec, const std::string& name) {
    return Between(nuspec, "<" + name + ">", "</" + name + ">");
}

// Export, Read of what it made, and Export of the record that gives: the same files.
void ExpectRoundTrip(const ReleaseRecord& record) {
    const channel::ChannelExport first = Export(record);
    const channel::ChannelExport second = Export(RecordFrom(Read(first.files)));
    // A failed ASSERT leaves this helper but not the test that called it. It is needed before the
    // loop, which would otherwise index past the end of a shorter second list.
    ASSERT_EQ(second.files.size(), first.files.size());
    for (std::size_t i = 0; i < first.files.size(); ++i) {
        EXPECT_EQ(second.files[i].path, first.files[i].path);
        EXPECT_EQ(second.files[i].bytes, first.files[i].bytes) << first.files[i].path;
    }
}

TEST(ChocolateyExport, WorkedExampleIsTheGoldenPackageByteForByte) {
    const channel::ChannelExport made = Export(NorthwindWidget());
    // The loop below indexes made.files by the positions of the golden list, so a wrong count has
    // to stop the test first.
    ASSERT_EQ(made.files.size(), 2u);
    const channel::ChannelFiles golden = GoldenFiles();
    for (std::size_t i = 0; i < golden.size(); ++i) {
        EXPECT_EQ(made.files[i].path, golden[i].path);
        EXPECT_EQ(made.files[i].bytes, golden[i].bytes) << golden[i].path;
    }
    // One line of level info is the whole result for the example, and its wording and path are
    // compared too. A new rule that touches the example will fail here until the line is added.
    const std::vector<std::string> only = {
        "info chocolatey/package-source-url widget/widget.nuspec: no packageSourceUrl"};
    EXPECT_EQ(Lines(made.findings), only);
    // The same rules on the files as they lie in the folder find the same.
    EXPECT_EQ(Lines(CheckFiles(golden)), only);
    ExpectRoundTrip(NorthwindWidget());
}

TEST(ChocolateyExport, TextIsEscapedForXmlAndPowerShellAndComesBackTheSame) {
    ReleaseRecord record = NorthwindWidget();
    record.name = "Bob\xE2\x80\x99s Widget";  // Bob’s Widget
    // The three blanks at the very front are dropped, while the three before "indented" are kept,
    // since indentation inside Markdown carries meaning.
    record.desc2000 =
        "   Leading blanks, \"quotes\", 'single', a & b < c > d: e\r\n"
        "#Heading\r\n"
        "   indented line costs 5 \xE2\x82\xAC\r\n"
        "## Features\r\n"
        "- one";
    // Notes and their address share one nuspec element: the address is written as a last line of
    // its own and has to be split off again on reading.
    record.facts.releaseNotes = "#Fixed: the & key\r\n\r\nsecond paragraph";
    const channel::ChannelExport made = Export(record);
    ASSERT_EQ(made.files.size(), 2u);
    // Folder and nuspec share an id made from the name in lower case. The quote, three bytes long
    // in UTF-8, and the blank become one hyphen apiece, hence bob-s-widget.
    EXPECT_EQ(made.files[0].path, "bob-s-widget/bob-s-widget.nuspec");
    EXPECT_EQ(made.files[1].path, "bob-s-widget/tools/chocolateyinstall.ps1");
    const std::string& nuspec = made.files[0].bytes;
    EXPECT_EQ(ElementOf(nuspec, "description"),
              "Leading blanks, \"quotes\", 'single', a &amp; b &lt; c &gt; d: e\r\n"
              "# Heading\r\n"
              "   indented line costs 5 \xE2\x82\xAC\r\n"
              "## Features\r\n"
              "- one");
    EXPECT_EQ(ElementOf(nuspec, "releaseNotes"),
              "# Fixed: the &amp; key\r\n\r\nsecond paragraph\r\n"
              "https://northwind.example/widget/changes.html#v1.3");
    EXPECT_EQ(ElementOf(nuspec, "title"), "Bob\xE2\x80\x99s Widget");
    // PowerShell takes U+2019 for a single quote as well, so it is doubled inside the quoted
    // string; left single, it would end the string after "Bob". The star at the end is a wildcard
    // for whatever follows the name.
    EXPECT_EQ(Between(made.files[1].bytes, "softwareName   = ", "\r\n"),
              "'Bob\xE2\x80\x99\xE2\x80\x99s Widget*'");
    // No rule minds any of it.
    EXPECT_FALSE(channel::HasErrors(made.findings))
        << ::testing::PrintToString(Lines(made.findings));

    const channel::ChannelRead read = Read(made.files);
    const ReleaseRecord back = RecordFrom(read);
    EXPECT_EQ(back.name, record.name);
    // The entities are resolved again, but the trimmed front and the blank added after # remain.
    // The text therefore differs from record.desc2000, although a second export gives identical
    // files.
    EXPECT_EQ(back.desc2000,
              "Leading blanks, \"quotes\", 'single', a & b < c > d: e\r\n"
              "# Heading\r\n"
              "   indented line costs 5 \xE2\x82\xAC\r\n"
              "## Features\r\n"
              "- one");
    EXPECT_EQ(back.facts.releaseNotes, "# Fixed: the & key\r\n\r\nsecond paragraph");
    EXPECT_EQ(back.facts.releaseNotesUrl, record.facts.releaseNotesUrl);
    ExpectRoundTrip(record);
}

TEST(ChocolateyExport, HeadingsWithoutABlankGetOneAndOtherHashesStay) {
    // Pairs of the line given and the line expected. A blank is added just where text follows the
    // leading hashes directly: "###Third level" becomes "### Third level", whereas a tab separates
    // already and a bare "###" has nothing to separate.
    const std::pair<const char*, const char*> cases[] = {
        {"#Heading", "# Heading"},
        {"###Third level", "### Third level"},
        {"## Features", "## Features"},
        {"#\tTabbed", "#\tTabbed"},
        {"###", "###"},
        {"text #tag", "text #tag"},
        {" #indented", " #indented"},  // only a # at the very start of a line is a heading
    };
    for (const auto& [line, written] : cases) {
        ReleaseRecord record = NorthwindWidget();
        // The case stands on the second line because " #indented" would lose its blank to the
        // trimming at the front of the text, and because the heading rule has to hold after a line
        // break.
        record.desc2000 = std::string("A description long enough for the gallery.\r\n") + line;
        const std::string description = ElementOf(Export(record).files[0].bytes, "description");
        EXPECT_EQ(description,
                  std::string("A description long enough for the gallery.\r\n") + written)
            << line;
    }
}

TEST(ChocolateyExport, EverySingleQuoteKindIsDoubledInTheScriptAndNothingElse) {
    // The doubled quotes are the ASCII one, U+2018, U+2019, U+201A and U+201B, each repeated as
    // itself. The "low" row is split into separate literals because a \x escape takes as many hex
    // digits as follow: written in one piece, the "a" of "and" would be swallowed by \x9A.
    const std::pair<const char*, const char*> cases[] = {
        {"It's", "'It''s*'"},
        {"\xE2\x80\x98left\xE2\x80\x99", "'\xE2\x80\x98\xE2\x80\x98left\xE2\x80\x99\xE2\x80\x99*'"},
        {"low\xE2\x80\x9A"
         "and\xE2\x80\x9B",
         "'low\xE2\x80\x9A\xE2\x80\x9A"
         "and\xE2\x80\x9B\xE2\x80\x9B*'"},
        // Double quotes, $ and backticks mean nothing inside single quotes.
        {"\xE2\x80\x9CWidget\xE2\x80\x9D $env:x `n \"y\"",
         "'\xE2\x80\x9CWidget\xE2\x80\x9D $env:x `n \"y\"*'"},
    };
    for (const auto& [name, quoted] : cases) {
        ReleaseRecord record = NorthwindWidget();
        record.name = name;
        const channel::ChannelExport made = Export(record);
        EXPECT_EQ(Between(made.files[1].bytes, "softwareName   = ", "\r\n"), quoted) << name;
        // Neither the doubled quotes nor the star of softwareName may find their way back into the
        // name.
        EXPECT_EQ(RecordFrom(Read(made.files)).name, name);
        ExpectRoundTrip(record);
    }
}

// One installer fact of the example's kind, for the installer-type rows.
Installer Of(std::string arch, std::string type, std::string silent = "",
             std::string url = "https://northwind.example/download/widget13.exe") {
    // The members are url, arch, type, sha256, silent and scope. The hash is given in capitals so
    // that the tests also show it being written in lower case. The default url ends in .exe, so
    // the msi and zip rows pass their own.
    return Installer{
        std::move(url),    std::move(arch),
        std::move(type),   "D3996D4E4E9AC6FD612D52343D34D95D264D2BAA77212CAB1BC5A87EBFF1B759",
        std::move(silent), ""};
}

TEST(ChocolateyExport, EachInstallerTypeGetsItsFunctionAndArgumentsAndReadsBack) {
    struct Case {
        const char* name;
        std::vector<Installer> installers;
        const char* script;  // the script between "$ErrorActionPreference = 'Stop'\r\n" and the end
    };
    // The keys follow the architecture: x64 alone fills url64bit, checksum64 and checksumType64,
    // neutral or x86 alone the plain ones. msi and nullsoft get silent arguments although the
    // record has none, "--silent  --no-reboot" loses its second blank, and zip and portable get
    // neither fileType nor silentArgs. The portable file is named after the address without its
    // query: widget.exe?from=site gives widget.exe.
    const Case cases[] = {
        {"msi, neutral",
         {Of("neutral", "msi", "", "https://northwind.example/widget.msi")},
         "\r\n$packageArgs = @{\r\n"
         "  packageName    = $env:ChocolateyPackageName\r\n"
         "  fileType       = 'msi'\r\n"
         "  url            = 'https://northwind.example/widget.msi'\r\n"
         "  checksum       = 'd3996d4e4e9ac6fd612d52343d34d95d264d2baa77212cab1bc5a87ebff1b759'\r\n"
         "  checksumType   = 'sha256'\r\n"
         "  silentArgs     = '/qn /norestart'\r\n"
         "  validExitCodes = @(0, 3010, 1641)\r\n"
         "  softwareName   = 'Widget*'\r\n"
         "}\r\n\r\nInstall-ChocolateyPackage @packageArgs\r\n"},
        {"nullsoft, x64 only",
         {Of("x64", "nullsoft")},
         "\r\n$packageArgs = @{\r\n"
         "  packageName    = $env:ChocolateyPackageName\r\n"
         "  fileType       = 'exe'\r\n"
         "  url64bit       = 'https://northwind.example/download/widget13.exe'\r\n"
         "  checksum64     = 'd3996d4e4e9ac6fd612d52343d34d95d264d2baa77212cab1bc5a87ebff1b759'\r\n"
         "  checksumType64 = 'sha256'\r\n"
         "  silentArgs     = '/S'\r\n"
         "  validExitCodes = @(0)\r\n"
         "  softwareName   = 'Widget*'\r\n"
         "}\r\n\r\nInstall-ChocolateyPackage @packageArgs\r\n"},
        {"exe with its own switches",
         {Of("x86", "exe", "--silent  --no-reboot")},
         "\r\n$packageArgs = @{\r\n"
         "  packageName    = $env:ChocolateyPackageName\r\n"
         "  fileType       = 'exe'\r\n"
         "  url            = 'https://northwind.example/download/widget13.exe'\r\n"
         "  checksum       = 'd3996d4e4e9ac6fd612d52343d34d95d264d2baa77212cab1bc5a87ebff1b759'\r\n"
         "  checksumType   = 'sha256'\r\n"
         "  silentArgs     = '--silent --no-reboot'\r\n"
         "  validExitCodes = @(0)\r\n"
         "  softwareName   = 'Widget*'\r\n"
         "}\r\n\r\nInstall-ChocolateyPackage @packageArgs\r\n"},
        {"zip",
         {Of("neutral", "zip", "", "https://northwind.example/widget.zip")},
         "$toolsDir = Split-Path -Parent $MyInvocation.MyCommand.Definition\r\n"
         "\r\n$packageArgs = @{\r\n"
         "  packageName    = $env:ChocolateyPackageName\r\n"
         "  url            = 'https://northwind.example/widget.zip'\r\n"
         "  checksum       = 'd3996d4e4e9ac6fd612d52343d34d95d264d2baa77212cab1bc5a87ebff1b759'\r\n"
         "  checksumType   = 'sha256'\r\n"
         "  validExitCodes = @(0)\r\n"
         "  softwareName   = 'Widget*'\r\n"
         "  unzipLocation  = $toolsDir\r\n"
         "}\r\n\r\nInstall-ChocolateyZipPackage @packageArgs\r\n"},
        {"portable",
         {Of("x64", "portable", "", "https://northwind.example/widget.exe?from=site")},
         "$toolsDir = Split-Path -Parent $MyInvocation.MyCommand.Definition\r\n"
         "\r\n$packageArgs = @{\r\n"
         "  packageName    = $env:ChocolateyPackageName\r\n"
         "  url64bit       = 'https://northwind.example/widget.exe?from=site'\r\n"
         "  checksum64     = 'd3996d4e4e9ac6fd612d52343d34d95d264d2baa77212cab1bc5a87ebff1b759'\r\n"
         "  checksumType64 = 'sha256'\r\n"
         "  validExitCodes = @(0)\r\n"
         "  softwareName   = 'Widget*'\r\n"
         "  fileFullPath   = (Join-Path $toolsDir 'widget.exe')\r\n"
         "}\r\n\r\nGet-ChocolateyWebFile @packageArgs\r\n"},
    };
    for (const Case& c : cases) {
        ReleaseRecord record = NorthwindWidget();
        record.facts.installers = c.installers;
        const channel::ChannelExport made = Export(record);
        // The expected script begins with the UTF-8 byte order mark. Without it Windows PowerShell
        // reads a script in the system's code page, which garbles names outside ASCII.
        EXPECT_EQ(made.files[1].bytes,
                  std::string("\xEF\xBB\xBF$ErrorActionPreference = 'Stop'\r\n") + c.script)
            << c.name;
        EXPECT_FALSE(channel::HasErrors(made.findings))
            << c.name << ::testing::PrintToString(Lines(made.findings));
        ExpectRoundTrip(record);
    }
}

TEST(ChocolateyExport, InstallersReadBackAsTheTypeTheScriptStandsFor) {
    // wix and burn have no arguments of their own: they come back as msi and exe, and the
    // script stays the same.
    const std::pair<Installer, Installer> cases[] = {
        {Of("x86", "wix"), Of("neutral", "msi")},
        {Of("x86", "burn", "/quiet"), Of("neutral", "exe", "/quiet")},
        {Of("x86", "msi", "/qn /norestart ALLUSERS=1"),
         Of("neutral", "msi", "/qn /norestart ALLUSERS=1")},
        {Of("x86", "inno", "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /SP-"), Of("neutral", "inno")},
    };
    // Each pair is the installer given and the one expected back. x86 alone is written under the
    // plain url key just like neutral, so it returns as neutral. Arguments that equal the defaults
    // of a type come back as a blank silent, as in the inno row, while "/qn /norestart ALLUSERS=1"
    // goes beyond the msi defaults and is kept whole.
    for (const auto& [given, back] : cases) {
        ReleaseRecord record = NorthwindWidget();
        record.facts.installers = {given};
        const channel::ChannelRead read = Read(Export(record).files);
        ASSERT_EQ(read.facts.installers.size(), 1u) << given.type;
        // Copied because the table is const. Of gives the hash in capitals, and what is read is
        // the lower-case form from the script.
        Installer expected = back;
        expected.sha256 = "d3996d4e4e9ac6fd612d52343d34d95d264d2baa77212cab1bc5a87ebff1b759";
        EXPECT_EQ(read.facts.installers[0], expected) << given.type;
        ExpectRoundTrip(record);
    }
}

TEST(ChocolateyExport, AnInstallFunctionNamedInsideAValueIsNotTheCall) {
    ReleaseRecord record = NorthwindWidget();
    record.facts.installers = {
        Of("neutral", "zip", "", "https://northwind.example/Install-ChocolateyPackage/w.zip")};
    // The address contains the name of another install function ahead of the real call,
    // Install-ChocolateyZipPackage. A plain search through the script would stop inside the
    // address and miss that this is a zip.
    const channel::ChannelRead read = Read(Export(record).files);
    ASSERT_EQ(read.facts.installers.size(), 1u);
    EXPECT_EQ(read.facts.installers[0].type, "zip");
    ExpectRoundTrip(record);
}

}  // namespace
}  // namespace pregonix::chocolatey
