/*
 * Checks ViewSet against the standard containers. One test feeds the same texts to a ViewSet and a
 * std::set and compares size and lookups; the other takes one history text through the view
 * functions and through the copying ones and expects the same sites from both.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "store/FixedText.h"
#include "store/History.h"
#include "store/LineFile.h"
#include "store/ViewSet.h"

namespace pregonix::store {
namespace {

TEST(ViewSet, AgreesWithAnOrdinarySetThroughGrowth) {
    std::vector<std::string> texts;
    // i = 3000 gives site0 again, so the 5000 inserts hold 3000 different texts; with the empty
    // one both sets should end at 3001.
    for (int i = 0; i < 5000; ++i) texts.push_back("http://site" + std::to_string(i % 3000) + "/");
    texts.push_back("");
    ViewSet set;  // starts small: growth must keep every text
    std::set<std::string> reference;
    for (const auto& t : texts) {
        set.Insert(t);
        reference.insert(t);
    }
    EXPECT_EQ(set.size(), reference.size());
    // Probes 0 to 2999 were inserted, 3000 to 3499 were not and must be missed.
    for (int i = 0; i < 3500; ++i) {
        const std::string probe = "http://site" + std::to_string(i) + "/";
        EXPECT_EQ(set.Contains(probe), reference.count(probe) == 1) << probe;
    }
    EXPECT_TRUE(set.Contains(""));
    EXPECT_FALSE(set.Contains("http://site1"));
    EXPECT_FALSE(ViewSet().Contains(""));
}

TEST(ViewSet, RecordedSiteViewsMatchTheCopyingReader) {
    const std::string history =
        "OK W 03/01/00: http://a.example/ \r\nNO M 03/02/00: b@c.example \r\n"
        "OK W 03/03/00: a,b \r\n\r\nshort\r\n  OK M 03/04/00:   spaced  \r\n";
    const ViewSet views = RecordedSiteViews(HistoryFieldViews(history));
    std::vector<std::string> fields = ReadAllFields(history);
    // The new string is complete before f is overwritten, so the view into f is still good while
    // it is copied.
    for (auto& f : fields) f = std::string(TrimView(f));
    const auto copies = RecordedSites(fields);
    EXPECT_EQ(views.size(), copies.size());
    for (const auto& site : copies) EXPECT_TRUE(views.Contains(site)) << site;
    EXPECT_TRUE(views.Contains("http://a.example/"));
    EXPECT_TRUE(views.Contains("  spaced"));  // the site text keeps blanks after ": "
    EXPECT_FALSE(views.Contains("a,b"));
}

}  // namespace
}  // namespace pregonix::store
