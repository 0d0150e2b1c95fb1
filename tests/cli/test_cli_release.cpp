// The release facts of a version on the command line: release shows and sets them, installer
// adds, lists and removes installers, new-version carries them forward and sizes prints a
// release file's SHA-256. Every refusal leaves the folder as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "CliTesting.h"
#include "TempFolder.h"
#include "ops/ProgramOperations.h"

namespace pregonix::testing {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The digest of the three bytes the fixture writes into widget12.exe. Tests compare it with what
// sizes and installer list print, so it has to change whenever those contents do.
constexpr const char* kAbcDigest =
    "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

// Widget 1.2, saved without sizes; a release file "abc" outside the folder.
class ReleaseFacts : public ::testing::Test {
  protected:
    // Saves the version through the operations layer, not through a command. Its size fields stay
    // unset, which the test of filling empty sizes relies on.
    ReleaseFacts() {
        app::FieldTexts texts;
        texts[app::Field::appName] = "Widget";
        texts[app::Field::appVer] = "1.2";
        texts[app::Field::app80] = "Counts widgets.";
        app::SaveProgram(folder.path(), store::EmptyProgramRecord(), texts);
        outside.Write("widget12.exe", "abc");
    }
    // Runs one command on this fixture's folder. Nothing is reset between calls, so the commands
    // of one test build on each other's files, while the next test starts on new folders.
    CliResult Run(std::vector<std::string> arguments) {
        return RunOn(folder.path(), std::move(arguments));
    }
    std::string Release() const { return (outside.path() / "widget12.exe").string(); }
    // Reads the facts as stored, which tells a missing member from an empty one where the
    // command's output does not. Text that is not JSON makes parse throw, and the test fails
    // there.
    json Facts(const std::string& file = "Widget_1.2.release.json") const {
        return json::parse(folder.Read(file));
    }
    TempFolder folder;
    TempFolder outside;
};

TEST_F(ReleaseFacts, SetThenShownWithEveryKeyAndTheDefaultLocale) {
    const CliResult set =
        Run({"release", "Widget", "1.2", "app-id=io.github.example.Widget",
             "license=GPL-3.0-or-later OR MIT", "copyright=\xC2\xA9 2026 Acme \xE2\x82\xAC",
             "release-notes=Faster.\nSmaller.", "support-url=https://example.com/help"});
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.out, "");
    // Text output lists all eleven keys in a fixed order, unset ones with an empty value. A line
    // break in a value is printed as it is, so release-notes takes two lines here.
    EXPECT_EQ(Run({"release", "Widget", "1.2"}).out,
              "app-id: io.github.example.Widget\n"
              "package-id: \n"
              "license: GPL-3.0-or-later OR MIT\n"
              "license-url: \n"
              "copyright: \xC2\xA9 2026 Acme \xE2\x82\xAC\n"
              "support-url: https://example.com/help\n"
              "privacy-url: \n"
              "icon-url: \n"
              "release-notes: Faster.\nSmaller.\n"
              "release-notes-url: \n"
              "locale: en-US\n");
    const json shown = json::parse(Run({"--json", "release", "Widget", "1.2"}).out);
    EXPECT_EQ(shown.at("release-notes"), "Faster.\nSmaller.");
    EXPECT_EQ(shown.at("locale"), "en-US");
    EXPECT_EQ(shown.at("package-id"), "");
    // An empty value clears a fact; the file is not a program version.
    ASSERT_EQ(Run({"release", "Widget", "1.2", "copyright=", "locale=de-DE"}).code, 0);
    // Clearing takes the member out of the file instead of storing an empty string, although
    // release shows an unset key as empty.
    EXPECT_FALSE(Facts().contains("copyright"));
    EXPECT_EQ(Facts().at("locale"), "de-DE");
    EXPECT_EQ(Run({"programs"}).out, "Widget\t1.2\tactive\tWidget_1.2._PI\n");
}

TEST_F(ReleaseFacts, NoFactsFileMeansNoFactsYet) {
    const CliResult shown = Run({"release", "Widget", "1.2"});
    EXPECT_EQ(shown.code, 0) << shown.err;
    EXPECT_NE(shown.out.find("app-id: \n"), std::string::npos);
    EXPECT_EQ(Run({"installer", "list", "Widget", "1.2"}).out, "");
    EXPECT_EQ(Run({"--json", "installer", "list", "Widget", "1.2"}).out, "[]\n");
    EXPECT_FALSE(folder.Exists("Widget_1.2.release.json"));
}

TEST_F(ReleaseFacts, InstallersAreAddedListedAndRemoved) {
    ASSERT_EQ(Run({"installer", "add", "Widget", "1.2", "https://example.com/w12.exe", "--arch",
                   "x64", "--type", "inno", "--file", Release(), "--silent", "/VERYSILENT",
                   "--scope", "machine"})
                  .code,
              0);
    // Upper-case digits, because a digest passed with --sha256 is listed exactly as typed, not
    // folded to the lower case that a computed one has.
    const std::string hex(64, 'A');
    ASSERT_EQ(Run({"installer", "add", "Widget", "1.2", "https://example.com/w12.zip", "--type",
                   "zip", "--sha256", hex})
                  .code,
              0);
    // One installer per line in the order added, each with six fields: URL, architecture, type,
    // digest, scope, silent switch. A field not given stays empty between its tabs, so the zip
    // line has five tabs as well and can be split by position.
    EXPECT_EQ(Run({"installer", "list", "Widget", "1.2"}).out,
              "https://example.com/w12.exe\tx64\tinno\t" + std::string(kAbcDigest) +
                  "\tmachine\t/VERYSILENT\n"
                  "https://example.com/w12.zip\t\tzip\t" +
                  hex + "\t\t\n");
    EXPECT_EQ(json::parse(Run({"--json", "installer", "list", "Widget", "1.2"}).out).at(0),
              json({{"url", "https://example.com/w12.exe"},
                    {"arch", "x64"},
                    {"type", "inno"},
                    {"sha256", kAbcDigest},
                    {"scope", "machine"},
                    {"silent", "/VERYSILENT"}}));
    ASSERT_EQ(Run({"installer", "remove", "Widget", "1.2", "https://example.com/w12.exe"}).code, 0);
    EXPECT_EQ(Run({"installer", "list", "Widget", "1.2"}).out,
              "https://example.com/w12.zip\t\tzip\t" + hex + "\t\t\n");
}

TEST_F(ReleaseFacts, AnInstallerFromItsFileFillsEmptySizesAsSizesDoesAndNoOthers) {
    ASSERT_EQ(
        Run({"installer", "add", "Widget", "1.2", "https://a.example/1.exe", "--file", Release()})
            .code,
        0);
    const std::string shown = Run({"show", "Widget", "1.2"}).out;
    // The line breaks on both sides make each search match a whole line: without the last one,
    // "bytes: 3" would also be found in "bytes: 30".
    for (const char* line :
         {"\nfile: widget12.exe\n", "\nbytes: 3\n", "\nkb: 0\n", "\nmb: 0.00\n"}) {
        EXPECT_NE(shown.find(line), std::string::npos) << line << shown;
    }
    // Sizes already there stay: the second installer is not the primary download.
    outside.Write("other.msi", std::string(5000, 'm'));
    ASSERT_EQ(Run({"installer", "add", "Widget", "1.2", "https://a.example/2.msi", "--file",
                   (outside.path() / "other.msi").string()})
                  .code,
              0);
    EXPECT_EQ(Run({"show", "Widget", "1.2"}).out, shown);
}

TEST_F(ReleaseFacts, SizesPrintsTheFilesSha256) {
    const CliResult result = Run({"sizes", "Widget", "1.2", Release()});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, std::string(kAbcDigest) + "\n");
}

// A file past the size any file is read whole at, and past 4 GiB on systems where a sparse
// file costs nothing: streamed, its digest and its sizes are those of all its bytes.
TEST_F(ReleaseFacts, AnInstallerFileLargerThanAnyWholeReadIsStreamed) {
    const fs::path large = outside.path() / "large.exe";
    // resize_file needs a file that exists, so one byte is written first. The stream is a
    // temporary and closes at the end of the statement, before the size changes.
    std::ofstream(large, std::ios::binary).put('\0');
    fs::resize_file(large, 314572801);  // sparse: 300 MiB and one byte of zeros
    const CliResult result = Run({"installer", "add", "Widget", "1.2",
                                  "https://a.example/large.exe", "--file", large.string()});
    ASSERT_EQ(result.code, 0) << result.err;
    // A digest over fewer bytes, such as one buffer or a read cut at a limit, would come out
    // different, as would the byte count in show.
    EXPECT_EQ(Facts().at("installers").at(0).at("sha256"),
              "a9f610bc1c031274cd04e9f12d74b35c84ef5600f76b1e5d47d754c62a149759");
    EXPECT_NE(Run({"show", "Widget", "1.2"}).out.find("\nbytes: 314572801\n"), std::string::npos);
}

TEST_F(ReleaseFacts, MembersThisProgramDoesNotKnowAreKeptAcrossEveryRewrite) {
    folder.Write("Widget_1.2.release.json", R"({
  "x-store": {"rating": 5},
  "license": "MIT",
  "installers": [{"url": "https://a.example/1.exe", "x-signed": true}]
})");
    // Two commands rewrite the file, one changing a fact and one appending an installer. Both have
    // to carry along the unknown member at the top and the one inside the existing installer,
    // which stays first.
    ASSERT_EQ(Run({"release", "Widget", "1.2", "license=Apache-2.0"}).code, 0);
    ASSERT_EQ(Run({"installer", "add", "Widget", "1.2", "https://a.example/2.exe"}).code, 0);
    const json facts = Facts();
    EXPECT_EQ(facts.at("x-store"), json({{"rating", 5}}));
    EXPECT_EQ(facts.at("license"), "Apache-2.0");
    EXPECT_EQ(facts.at("installers").at(0).at("x-signed"), true);
    EXPECT_EQ(facts.at("installers").size(), 2u);
}

TEST_F(ReleaseFacts, NewVersionCarriesAllButTheInstallersAndTheReleaseNotes) {
    folder.Write("Widget_1.2.release.json", R"({
  "app-id": "io.github.example.Widget",
  "x-store": "kept",
  "release-notes": "Only 1.2's.",
  "release-notes-url": "https://example.com/1.2",
  "locale": "fr-FR",
  "installers": [{"url": "https://a.example/1.exe"}]
})");
    const std::string from = folder.Read("Widget_1.2.release.json");
    ASSERT_EQ(Run({"new-version", "Widget", "1.2", "1.3"}).code, 0);
    // Compares the whole object, so a leftover installers or release-notes member fails the test
    // even when it is empty.
    EXPECT_EQ(
        Facts("Widget_1.3.release.json"),
        json({{"app-id", "io.github.example.Widget"}, {"x-store", "kept"}, {"locale", "fr-FR"}}));
    EXPECT_EQ(folder.Read("Widget_1.2.release.json"), from);
    // A version without facts gives the next none.
    ASSERT_EQ(Run({"new-version", "Widget", "1.3", "1.4"}).code, 0);
    // Only the facts file goes; version 1.3 itself stays, so new-version still has a source and
    // ends with 0. It then writes no facts file for 1.5 at all, not an empty one.
    fs::remove(folder.path() / "Widget_1.3.release.json");
    ASSERT_EQ(Run({"new-version", "Widget", "1.3", "1.5"}).code, 0);
    EXPECT_FALSE(folder.Exists("Widget_1.5.release.json"));
}

// One command that must be refused. The name becomes part of the test's name, so it has to be
// unique in the table and free of blanks and punctuation.
struct Refusal {
    const char* name;
    std::vector<std::string> arguments;  // RELEASE: the release file
    int code;
    const char* said;  // a part of the message
};

// Exit codes fall into three groups: 64 for a malformed command or an unknown architecture, 65 for
// a value or combination that is not accepted, 66 for a version, file or URL that is not found.
// UnknownKey puts a valid license before the bad key, so writing pairs one by one would show as a
// changed folder.
const Refusal kRefusals[] = {
    {"AppIdNotReverseDomain", {"release", "Widget", "1.2", "app-id=Widget"}, 65, "app-id"},
    {"LicenceNotSpdx", {"release", "Widget", "1.2", "license=MIT License"}, 65, "SPDX"},
    {"UrlNotHttp", {"release", "Widget", "1.2", "icon-url=ftp://a.example/i.png"}, 65, "http"},
    {"LocaleNotATag", {"release", "Widget", "1.2", "locale=English"}, 65, "locale"},
    {"ControlCharacter", {"release", "Widget", "1.2", "copyright=a\x1b[2Jb"}, 65, "U+001B"},
    {"NotUtf8", {"release", "Widget", "1.2", "copyright=caf\xE9"}, 65, "UTF-8"},
    {"UnknownKey", {"release", "Widget", "1.2", "license=MIT", "homepage=x"}, 65, "homepage"},
    {"NoEqualsSign", {"release", "Widget", "1.2", "license"}, 64, "KEY=VALUE"},
    {"NoSuchVersion", {"release", "Widget", "9", "license=MIT"}, 66, "Widget 9"},
    {"InstallerUrlNotHttp", {"installer", "add", "Widget", "1.2", "file:///w.exe"}, 65, "URL"},
    {"InstallerBadDigest",
     {"installer", "add", "Widget", "1.2", "https://a.example/w.exe", "--sha256", "abc"},
     65,
     "SHA-256"},
    {"FileAndDigestBoth",
     {"installer", "add", "Widget", "1.2", "https://a.example/w.exe", "--file", "RELEASE",
      "--sha256", std::string(64, '0')},
     65,
     "--sha256"},
    {"SameUrlTwice",
     {"installer", "add", "Widget", "1.2", "https://a.example/1.exe", "--file", "RELEASE"},
     65,
     "already"},
    {"InstallerFileMissing",
     {"installer", "add", "Widget", "1.2", "https://a.example/w.exe", "--file", "/no/such.exe"},
     66,
     "/no/such.exe"},
    {"InstallerOfNoSuchVersion",
     {"installer", "add", "Widget", "9", "https://a.example/w.exe", "--file", "RELEASE"},
     66,
     "Widget 9"},
    {"UnknownArchitecture",
     {"installer", "add", "Widget", "1.2", "https://a.example/w.exe", "--arch", "sparc"},
     64,
     "sparc"},
    {"RemoveUnknownUrl",
     {"installer", "remove", "Widget", "1.2", "https://a.example/none.exe"},
     66,
     "https://a.example/none.exe"},
};

// ReleaseFacts already derives from gtest's Test. WithParamInterface adds only the parameter,
// where TestWithParam would bring in a second Test base.
class ReleaseRefusals : public ReleaseFacts, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ReleaseRefusals, AreSaidWithTheirCodeAndWriteNothing) {
    // The folder holds facts and one installer already, so that a refusal could damage them.
    ASSERT_EQ(Run({"installer", "add", "Widget", "1.2", "https://a.example/1.exe", "--sha256",
                   std::string(64, 'f')})
                  .code,
              0);
    std::vector<std::string> arguments = GetParam().arguments;
    // The table exists before any test has its temporary folder, so it holds a placeholder word,
    // replaced here by this test's path.
    for (std::string& word : arguments) {
        if (word == "RELEASE") word = Release();
    }
    // Taken after the first installer is in, so the comparison covers an existing facts file. That
    // entry's URL is also the one SameUrlTwice tries to add again.
    const auto before = FolderContents(folder.path());
    const CliResult result = Run(arguments);
    EXPECT_EQ(result.code, GetParam().code) << result.err;
    EXPECT_NE(result.err.find(GetParam().said), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(FolderContents(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cli, ReleaseRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReleaseFacts, ADamagedFactsFileIsNamedAndLeftAsItIs) {
    folder.Write("Widget_1.2.release.json", "{\"license\": ");
    // Reading, changing and carrying forward each stop with 65 and the file's name. Broken text is
    // not treated as no facts: a set that did so would replace the file and lose what it held.
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"release", "Widget", "1.2"},
                                               {"release", "Widget", "1.2", "license=MIT"},
                                               {"new-version", "Widget", "1.2", "1.3"}}) {
        const CliResult result = Run(arguments);
        EXPECT_EQ(result.code, 65) << arguments[0];
        EXPECT_NE(result.err.find("Widget_1.2.release.json"), std::string::npos) << result.err;
    }
    EXPECT_EQ(folder.Read("Widget_1.2.release.json"), "{\"license\": ");
    // new-version has to meet the damaged facts before it saves the new version, or a 1.3 without
    // its facts would stay behind.
    EXPECT_FALSE(folder.Exists("Widget_1.3._PI"));
}

}  // namespace
}  // namespace pregonix::testing
