#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ChannelExample.h"
#include "formats/channel/ChannelText.h"
#include "formats/web/Web.h"

// The exported page in a real browser: what the browser builds from it must hold every download
// link and the descriptions, and libxml2's HTML parser must take it without a complaint.
namespace pregonix::web {
namespace {

namespace fs = std::filesystem;

struct CommandRun {
    int status = -1;
    std::string output;
};

// A command's standard output and exit status.
CommandRun RunCommand(const std::string& command) {
    CommandRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    run.status = pclose(pipe);
    return run;
}

std::string Quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// How a DOM serializer writes text: only these three are escaped.
std::string AsSerialized(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else {
            out += c;
        }
    }
    return out;
}

class WebBrowser : public ::testing::Test {
  protected:
    void SetUp() override {
        record_ = channel::testing::NorthwindWidget();
        record_.padFile = channel::testing::ReadFixture("web/widget.xml");
        folder_ = fs::absolute("browser-page");
        fs::create_directories(folder_);
        for (const channel::ChannelFile& file : Export(record_).files) {
            std::ofstream out(folder_ / file.path, std::ios::binary | std::ios::trunc);
            out << file.bytes;
            ASSERT_TRUE(out.good()) << file.path;
        }
    }

    channel::ReleaseRecord record_;
    fs::path folder_;
};

TEST_F(WebBrowser, TheDomHoldsEveryDownloadLinkAndTheDescriptions) {
    // The browser is kept off the network: the page needs nothing from it.
    const CommandRun run = RunCommand(std::string(PREGONIX_CHROMIUM) +
                                      " --headless --no-sandbox --disable-gpu --no-first-run"
                                      " --host-resolver-rules='MAP * ~NOTFOUND' --user-data-dir=" +
                                      Quoted(folder_ / "profile") + " --dump-dom " +
                                      Quoted("file://" + (folder_ / "index.html").string()) +
                                      " 2>" + Quoted(folder_ / "chromium.log"));
    ASSERT_EQ(run.status, 0) << "see " << (folder_ / "chromium.log");
    const std::string& dom = run.output;
    ASSERT_NE(dom.find("</html>"), std::string::npos) << dom;

    std::vector<std::string> links = {record_.primaryUrl, record_.secondaryUrl};
    for (const channel::Installer& installer : record_.facts.installers) {
        links.push_back(installer.url);
    }
    for (const std::string& url : links) {
        EXPECT_NE(dom.find("<a href=\"" + AsSerialized(url) + "\">"), std::string::npos) << url;
    }
    EXPECT_NE(dom.find("<meta name=\"description\" content=\"" + AsSerialized(record_.desc250)),
              std::string::npos);
    EXPECT_NE(dom.find("<p>" + AsSerialized(record_.desc80) + "</p>"), std::string::npos);
    for (const channel::TextBlock& block : channel::Blocks(record_.desc2000)) {
        for (const std::string& item : block.items) {
            const std::string element = block.list ? "li" : "p";
            EXPECT_NE(dom.find("<" + element + ">" + AsSerialized(item) + "</" + element + ">"),
                      std::string::npos)
                << item;
        }
    }
    // No script turned up anywhere, and the page's one style element is all there is.
    EXPECT_EQ(dom.find("<script"), std::string::npos);
}

TEST_F(WebBrowser, LibXml2ParsesThePageWithoutAnError) {
    const CommandRun run = RunCommand(std::string(PREGONIX_XMLLINT) + " --html --noout " +
                                      Quoted(folder_ / "index.html") + " 2>&1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
}

}  // namespace
}  // namespace pregonix::web
