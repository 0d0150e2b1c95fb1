// Site lists from arbitrary bytes, and SplitSite over arbitrary lines and over joined lines.
#include "FuzzInput.h"
#include "store/FixedText.h"
#include "store/SiteList.h"

using namespace pregonix::store;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = AsText(data, size);

    const auto sites = DecodeSiteList(bytes);
    FUZZ_CHECK(sites.size() == size / kSiteRecordLength);
    for (const auto& site : sites) {
        FUZZ_CHECK(site.tech.size() <= kSiteFieldWidth && site.nick.size() <= kSiteFieldWidth);
        FUZZ_CHECK(Trim(site.tech) == site.tech);
        // A stored site encodes to the same trimmed fields.
        FUZZ_CHECK(DecodeSiteList(EncodeSiteRecord(site)).front() == site);
        // Joining and splitting gives the address with its one trailing blank, and the name,
        // unless the address itself holds the separator.
        std::string line = JoinSite(site);
        std::string tech, nick;
        SplitSite(line, tech, nick);
        if (site.tech.find(kDegreeSign) == std::string::npos) {
            FUZZ_CHECK(tech == site.tech + " " || (site.tech.empty() && tech.empty()));
            FUZZ_CHECK(nick == site.nick);
        }
    }

    std::string whole(bytes.substr(0, 400));
    std::string tech, nick;
    SplitSite(whole, tech, nick);
    FUZZ_CHECK(tech.size() <= 103);
    FUZZ_CHECK(whole == Trim(whole));
    FUZZ_CHECK(nick.size() <= whole.size());
    return 0;
}
