// A release round on the command line with the real channels: the worked example's version
// exported into each channel's layout, checked as it is and as the files stand, refused where a
// file would be replaced or the check finds an error, and read back in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "CliTesting.h"
#include "NorthwindFolder.h"
#include "TempFolder.h"
#include "ops/Channels.h"
#include "ops/ReleaseOperations.h"

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;

// Read in binary mode so that line ends are compared as they were written. A file that can't be
// opened gives an empty string, not a failure.
std::string Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every file below a folder by its path from there.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> tree;
    // The directory iterator would throw on a missing folder. An empty map stands for it instead,
    // the same result as for a folder without files.
    if (!fs::exists(root)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            // Relative paths with forward slashes make the trees of two different folders
            // comparable with ==, on every platform.
            tree[entry.path().lexically_relative(root).generic_string()] = Bytes(entry.path());
        }
    }
    return tree;
}

// GoogleTest builds a new fixture for each test, so each one starts with the example's version in
// its own data folder and with an empty folder for exports. Within a test, the commands share both
// folders and see what earlier ones wrote.
class ChannelRound : public ::testing::Test {
  protected:
    ChannelRound() { WriteNorthwindWidget(data.path()); }
    CliResult Run(std::vector<std::string> arguments) { return RunOn(data.path(), arguments); }
    // Only puts the path together and creates nothing, so a test can check whether an export made
    // the folder.
    std::string Out(std::string_view channel) const { return (out.path() / channel).string(); }

    TempFolder data;
    TempFolder out;
};

TEST_F(ChannelRound, EveryChannelOfTheExampleIsWrittenAndItsFilesPassAsTheyStand) {
    const CliResult all = Run({"channel", "check", "Widget", "1.3"});
    EXPECT_EQ(all.code, 0) << all.out << all.err;
    const CliResult json = Run({"--json", "channel", "check", "Widget", "1.3", "--strict"});
    nlohmann::json findings;
    ASSERT_NO_THROW(findings = nlohmann::json::parse(json.out)) << json.out;
    ASSERT_TRUE(findings.is_array());
    // How many warnings the example draws is left open; the exit code only has to agree with the
    // list, 0 when it is empty and 1 otherwise.
    EXPECT_EQ(json.code, findings.empty() ? 0 : 1) << "a warning fails the strict check";
    for (const nlohmann::json& finding : findings) {
        EXPECT_NE(app::ChannelNamed(finding.at("channel").get<std::string>()), nullptr);
        EXPECT_EQ(finding.at("level"), "warning") << "notes are not shown: " << finding;
    }
    // The loop runs over the program's own table, so a channel added there is tested here without
    // a change.
    for (const app::Channel& row : app::Channels()) {
        SCOPED_TRACE(std::string(row.name));
        const std::string name(row.name);
        const CliResult exported =
            Run({"channel", "export", "Widget", "1.3", name, "-o", Out(name)});
        EXPECT_EQ(exported.code, 0) << exported.out << exported.err;
        EXPECT_EQ(exported.err, "");
        EXPECT_FALSE(Tree(Out(name)).empty());
        // Here the check gets only the folder, no program name or version, so the files have to be
        // recognised and pass by their content alone.
        const CliResult checked = Run({"channel", "check", "--file", Out(name)});
        EXPECT_EQ(checked.code, 0) << checked.out << checked.err;
    }
}

TEST_F(ChannelRound, APadFileNamedOnItsOwnGoesWithThePageNamedBesideIt) {
    ASSERT_EQ(Run({"channel", "export", "Widget", "1.3", "web", "-o", Out("web")}).code, 0);
    const std::string page = (fs::path(Out("web")) / "index.html").string();
    const std::string pad = (fs::path(Out("web")) / "widget.xml").string();
    // Both paths go into one command because the page is what ties the PAD file to a channel; the
    // same file is refused below when it comes alone.
    const CliResult both = Run({"channel", "check", "--file", page, pad});
    EXPECT_EQ(both.code, 0) << both.out << both.err;
    EXPECT_EQ(both.out, "");
    // Without the page, a PAD file is no channel's.
    const CliResult alone = Run({"channel", "check", "--file", pad});
    EXPECT_EQ(alone.code, 65) << alone.out << alone.err;
    EXPECT_NE(alone.err.find("widget.xml: is not a file of any channel"), std::string::npos)
        << alone.err;
}

TEST_F(ChannelRound, AnExistingFileIsReplacedOnlyWithForce) {
    const std::string channel(app::Channels().front().name);
    ASSERT_EQ(Run({"channel", "export", "Widget", "1.3", channel, "-o", Out(channel)}).code, 0);
    const auto written = Tree(Out(channel));
    // The map is sorted, so this is the first file by path, the one the refusal is expected to
    // name.
    const fs::path first = fs::path(Out(channel)) / written.begin()->first;
    std::ofstream(first, std::ios::binary) << "the author's own";
    // Taken after the edit, so the comparison below shows both that the edited file survived and
    // that no other file was added or changed by the refused export.
    const auto before = Tree(Out(channel));

    const CliResult again =
        Run({"channel", "export", "Widget", "1.3", channel, "-o", Out(channel)});
    EXPECT_EQ(again.code, 73);
    EXPECT_NE(again.err.find(written.begin()->first + " exists"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
    EXPECT_EQ(Tree(Out(channel)), before);

    const CliResult forced =
        Run({"channel", "export", "Widget", "1.3", channel, "-o", Out(channel), "--force"});
    EXPECT_EQ(forced.code, 0) << forced.err;
    // Equality with the first export also requires that exporting the same version twice gives the
    // same bytes.
    EXPECT_EQ(Tree(Out(channel)), written);
}

TEST_F(ChannelRound, AChannelWhoseCheckFindsAnErrorIsNotWritten) {
    channel::ReleaseRecord broken = channel::testing::NorthwindWidget();
    // Written like a date, but February has no 30th, so checking the pattern of digits alone would
    // let it pass.
    broken.release = "2024-02-30";
    WriteNorthwindWidget(data.path(), broken);
    const std::string channel(app::Channels().back().name);
    const CliResult exported =
        Run({"channel", "export", "Widget", "1.3", channel, "-o", Out(channel)});
    EXPECT_EQ(exported.code, 1);
    EXPECT_NE(exported.out.find(channel + " error all/release-date "), std::string::npos)
        << exported.out;
    EXPECT_NE(exported.err.find("nothing written"), std::string::npos) << exported.err;
    // The check has to come before any output: not even the target folder may be left behind.
    EXPECT_FALSE(fs::exists(Out(channel)));

    // With no channel named, the check covers all of them, so the one bad date is reported once
    // for each channel.
    const CliResult checked = Run({"channel", "check", "Widget", "1.3"});
    EXPECT_EQ(checked.code, 1);
    // One line a finding, each naming its channel first where the rule is not its own.
    for (const app::Channel& row : app::Channels()) {
        EXPECT_NE(checked.out.find(std::string(row.name) + " error all/release-date "),
                  std::string::npos)
            << checked.out;
    }
}

TEST_F(ChannelRound, WhatAChannelWroteReadsBackIntoTheVersionAndItsFacts) {
    for (const app::Channel& row : app::Channels()) {
        // A channel without a read function can be exported but not imported, so there is nothing
        // to bring back.
        if (row.read == nullptr) continue;
        SCOPED_TRACE(std::string(row.name));
        const std::string name(row.name);
        ASSERT_EQ(Run({"channel", "export", "Widget", "1.3", name, "-o", Out(name)}).code, 0);
        // Read into the version the files came from, they give the channel's files again.
        const CliResult over = Run(
            {"channel", "import", Out(name), "--company", "--name", "Widget", "--version", "1.3"});
        EXPECT_EQ(over.code, 0) << over.out << over.err;
        // A second folder, because the first export still stands in Out(name) and would be neither
        // replaced without --force nor left for the comparison.
        const std::string again = Out(name + "-again");
        ASSERT_EQ(Run({"channel", "export", "Widget", "1.3", name, "-o", again}).code, 0);
        EXPECT_EQ(Tree(again), Tree(Out(name)));

        // Into an empty folder: a new version with the channel's fields and facts, and a dry
        // run writes nothing.
        const TempFolder fresh;
        const std::vector<std::string> import = {"channel", "import",    Out(name), "--name",
                                                 "Widget",  "--version", "1.3"};
        std::vector<std::string> dry = import;
        dry.push_back("--dry-run");
        const auto nothing = FolderBytes(fresh.path());
        // The dry run has to come first, while the folder is still empty. Its output must equal
        // that of the real import below, so a preview can be relied on to tell what the import
        // will do.
        const CliResult previewed = RunOn(fresh.path(), dry);
        EXPECT_EQ(previewed.code, 0) << previewed.err;
        EXPECT_EQ(FolderBytes(fresh.path()), nothing);
        const CliResult imported = RunOn(fresh.path(), import);
        EXPECT_EQ(imported.code, 0) << imported.out << imported.err;
        EXPECT_EQ(imported.out, previewed.out);
        EXPECT_EQ(RunOn(fresh.path(), {"show", "Widget", "1.3", "--field", "name"}).out,
                  "Widget\n");
        EXPECT_TRUE(fs::exists(fresh.path() / "Widget_1.3.release.json"));
    }
}

TEST_F(ChannelRound,
       ALicenceThatIsNoSpdxExpressionIsKeptAsFoundWithAWarningAndTheFactsKeepTheirOwn) {
    ASSERT_EQ(Run({"channel", "export", "Widget", "1.3", "appstream", "-o", Out("appstream")}).code,
              0);
    const fs::path metainfo = fs::path(Out("appstream")) / "example.northwind.Widget.metainfo.xml";
    const std::string file =
        std::regex_replace(Bytes(metainfo), std::regex("<project_license>[^<]*</project_license>"),
                           "<project_license>MIT License</project_license>");
    std::ofstream(metainfo, std::ios::binary) << file;
    // A member of the facts file this program does not know stays as it is.
    const fs::path facts = data.path() / "Widget_1.3.release.json";
    std::string json = Bytes(facts);
    // Position 1 is just behind the opening brace, so the new member becomes the first one. Its
    // trailing comma relies on the file already holding at least one other member.
    json.insert(1, "\n  \"future\": {\"kept\": true},");
    std::ofstream(facts, std::ios::binary) << json;
    // Neither --name nor --version is given: the metainfo file itself has to lead to the Widget
    // 1.3 already in the folder.
    const CliResult imported = Run({"channel", "import", Out("appstream")});
    EXPECT_EQ(imported.code, 0) << imported.err;
    EXPECT_NE(Bytes(facts).find("\"kept\": true"), std::string::npos) << Bytes(facts);
    EXPECT_NE(imported.out.find("warning appstream/license-not-spdx"), std::string::npos)
        << imported.out;
    // The text is stored just as found, not turned into MIT. The facts are asked for by the
    // record's name, Widget_1.3._PI, though they lie in Widget_1.3.release.json.
    EXPECT_EQ(app::ReadReleaseFacts(data.path(), "Widget_1.3._PI").facts.license, "MIT License");
}

// Manifests as the channels' own repositories hold them, each read into a new version.
struct Published {
    // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    const char* path;  // below the channels' fixtures
    const char* program;
    const char* version;
};

const Published kPublished[] = {
    {"WingetFolder", "winget/7zip", "7-Zip", "24.09"},
    {"Nuspec", "chocolatey/7zip.install", "7-Zip (Install)", "16.4"},
    {"ScoopManifest", "scoop/azurestorageexplorer.json", "Azure Storage Explorer", "1.41.0"},
    {"Metainfo", "appstream/com.github.tchx84.Flatseal.metainfo.xml", "Flatseal", "2.4.0"},
};

class PublishedManifests : public ::testing::TestWithParam<Published> {};

TEST_P(PublishedManifests, AreReadIntoTheVersionTheyName) {
    const TempFolder folder;
    // PREGONIX_CHANNEL_FIXTURES has to be defined by the build as the path of the fixtures folder.
    const std::string path = (fs::path(PREGONIX_CHANNEL_FIXTURES) / GetParam().path).string();
    // No name or version is passed, so both must come from the manifest. The show command below
    // finds the program only if both were read exactly as the table has them.
    const CliResult imported =
        RunOn(folder.path(), {"channel", "import", path, "--replace-unstorable", "--company"});
    ASSERT_EQ(imported.code, 0) << imported.out << imported.err;
    const CliResult shown =
        RunOn(folder.path(), {"show", GetParam().program, GetParam().version, "--field", "name"});
    EXPECT_EQ(shown.out, std::string(GetParam().program) + "\n") << shown.err;
    EXPECT_NE(imported.out.find("name: " + std::string(GetParam().program)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cli, PublishedManifests, ::testing::ValuesIn(kPublished),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pregonix::testing
