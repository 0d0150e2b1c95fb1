// The validator the channel's users run, on what the export writes: the worked example's file
// and a second record's pass, and a spoiled copy fails for the reasons the check gives too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "AppstreamRecords.h"
#include "ChannelExample.h"
#include "formats/appstream/Appstream.h"

namespace pregonix::appstream {
namespace {

namespace fs = std::filesystem;

// appstreamcli's exit status on the file, written into the test's own folder under `path`.
int Validate(const std::string& folder, const channel::ChannelFile& file) {
    fs::create_directories(folder);
    const fs::path path = fs::path(folder) / file.path;
    {
        std::ofstream out(path, std::ios::binary);
        out << file.bytes;
        EXPECT_TRUE(out.good()) << path;
    }
    const std::string command = std::string("'") + PREGONIX_APPSTREAMCLI + "' validate --no-net '" +
                                path.string() + "' >'" + path.string() + ".log' 2>&1";
    return std::system(command.c_str());
}

TEST(AppstreamValidator, GoldenFileAndASecondExportPass) {
    const channel::ChannelFile golden{
        "example.northwind.Widget.metainfo.xml",
        channel::testing::ReadFixture("appstream/example.northwind.Widget.metainfo.xml")};
    EXPECT_EQ(Validate("golden", golden), 0);

    const channel::ChannelExport second = Export(testing::TagSorter());
    ASSERT_FALSE(channel::HasErrors(second.findings));
    EXPECT_EQ(Validate("second", second.files.at(0)), 0);
}

TEST(AppstreamValidator, SpoiledCopyFailsAndTheCheckAgrees) {
    channel::ChannelFile file = Export(channel::testing::NorthwindWidget()).files.at(0);
    const std::string summary = "your files</summary>";
    file.bytes.replace(file.bytes.find(summary), summary.size(), "your files.</summary>");
    const std::string launchable =
        "  <launchable type=\"desktop-id\">example.northwind.Widget.desktop</launchable>\n";
    file.bytes.erase(file.bytes.find(launchable), launchable.size());
    EXPECT_NE(Validate("spoiled", file), 0);

    std::string rules;
    for (const channel::Finding& finding : CheckFiles({file})) {
        if (finding.rule.starts_with("appstream/")) rules += finding.rule + " ";
    }
    EXPECT_EQ(rules, "appstream/summary-has-dot-suffix appstream/desktop-app-launchable-missing ");
}

}  // namespace
}  // namespace pregonix::appstream
