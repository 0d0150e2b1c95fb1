// The product page's check over arbitrary bytes: a page and, after the first '|', the PAD file
// beside it. The check never throws or crashes; every finding is the page's own, about one of
// the two files.
#include <string>

#include "FuzzInput.h"
#include "formats/web/Web.h"

using namespace pregonix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts = SplitInput(AsText(data, size), 2);
    const channel::ChannelFiles files = {{"index.html", parts[0]}, {"widget.xml", parts[1]}};
    (void)web::Recognises("index.html", parts[0]);
    for (const channel::Finding& finding : web::CheckFiles(files)) {
        FUZZ_CHECK(finding.rule.starts_with("web/"));
        FUZZ_CHECK(finding.file == "index.html" || finding.file == "widget.xml");
        FUZZ_CHECK(finding.level != channel::Level::Info);
    }
    return 0;
}
