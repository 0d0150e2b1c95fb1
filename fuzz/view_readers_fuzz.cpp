// Every reader that returns views into the bytes agrees with its copying reader on arbitrary
// bytes, and every view points into those bytes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "store/FixedText.h"
#include "store/History.h"
#include "store/LineFile.h"
#include "store/SiteList.h"
#include "store/ViewSet.h"

using namespace pregonix::store;

namespace {

bool Inside(std::string_view view, std::string_view bytes) {
    const std::less_equal<const char*> atOrBefore;
    return view.empty() || (atOrBefore(bytes.data(), view.data()) &&
                            atOrBefore(view.data() + view.size(), bytes.data() + bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = AsText(data, size);

    // The same bytes as a site list.
    const auto sites = DecodeSiteList(bytes);
    const auto siteViews = SiteViews(bytes);
    FUZZ_CHECK(siteViews.size() == sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) {
        FUZZ_CHECK(siteViews[i].tech == sites[i].tech && siteViews[i].nick == sites[i].nick);
        FUZZ_CHECK(Inside(siteViews[i].tech, bytes) && Inside(siteViews[i].nick, bytes));
    }

    // As a line file, untrimmed and trimmed as a history reads it.
    const auto fields = ReadAllFields(bytes);
    const auto fieldViews = AllFieldViews(bytes);
    const auto historyViews = HistoryFieldViews(bytes);
    FUZZ_CHECK(fieldViews.size() == fields.size() && historyViews.size() == fields.size());
    std::vector<std::string> trimmed;
    trimmed.reserve(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        trimmed.push_back(Trim(fields[i]));
        FUZZ_CHECK(fieldViews[i] == fields[i] && Inside(fieldViews[i], bytes));
        FUZZ_CHECK(historyViews[i] == trimmed[i] && Inside(historyViews[i], bytes));
    }

    // The sites the history names.
    const auto recorded = RecordedSites(trimmed);
    const ViewSet recordedViews = RecordedSiteViews(historyViews);
    FUZZ_CHECK(recordedViews.size() == recorded.size());
    for (const auto& site : recorded) FUZZ_CHECK(recordedViews.Contains(site));
    return 0;
}
