/*
 * Pins down the text helpers that turn a release record into channel text, then the checks shared
 * between channels. The text tests feed literals or the sample record to a helper and compare
 * exact results, so a change in trimming, folding or fallback order shows up here. The shared
 * checks start from a sample record that must yield no findings, and each case then spoils one
 * value in a fresh copy.
 */
#include <gtest/gtest.h>

#include "ChannelExample.h"
#include "formats/channel/ChannelText.h"
#include "formats/channel/SharedChecks.h"

namespace pregonix::channel {
namespace {

TEST(ChannelText, CleanAndLineTrimEveryLineEndAndBlankRun) {
    struct Case {
        const char* in;
        const char* clean;
        const char* line;
    };
    // Clean trims the outer ends and turns "\r", "\n" and "\r\n" into "\n", but keeps inner blanks
    // and the indent of later lines. Line also folds each run of blanks, tabs and line ends to one
    // space, so "one\n  two" becomes "one two".
    const Case cases[] = {
        {"  one  ", "one", "one"},
        {"\r\n\r\n one\r\n  two  \r\n\r\n", "one\n  two", "one two"},
        {"a\rb\r\nc\nd", "a\nb\nc\nd", "a b c d"},
        {"tab\tin  a line", "tab\tin  a line", "tab in a line"},
        {" \r\n ", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Clean(c.in), c.clean) << c.in;
        EXPECT_EQ(Line(c.in), c.line) << c.in;
    }
}

TEST(ChannelText, BlocksSplitParagraphsAndListsOfTheWorkedExample) {
    const auto blocks = Blocks(testing::kWidgetDescription);
    // ASSERT stops the test here on a wrong count, as the indexing below would otherwise read past
    // the end.
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_FALSE(blocks[0].list);
    EXPECT_EQ(blocks[1], (TextBlock{false, {"Main features:"}}));
    EXPECT_EQ(blocks[2], (TextBlock{true,
                                    {"Tags for any file or folder, with colours",
                                     "Search as you type, by name, tag or date",
                                     "Works on local folders and network drives"}}));
    EXPECT_TRUE(blocks[3].items[0].starts_with("Widget 1.3 is shareware"));
    // A paragraph's lines are joined; "* " and "\u2022 " mark list items too.
    EXPECT_EQ(Blocks("one\ntwo\n* a\n\xE2\x80\xA2 b"),
              (std::vector<TextBlock>{{false, {"one two"}}, {true, {"a", "b"}}}));
}

TEST(ChannelText, TagsAndKeywordLists) {
    // The second "tags" and the empty entry between the two commas are dropped. KeywordList below
    // splits the same way but keeps case and inner spaces.
    EXPECT_EQ(Tags("file organizer, tags; File  Search,,tags"),
              (std::vector<std::string>{"file-organizer", "tags", "file-search"}));
    EXPECT_EQ(KeywordList("file organizer, tags; File  Search"),
              (std::vector<std::string>{"file organizer", "tags", "File Search"}));
}

TEST(ChannelText, SlugsFoldDiacriticsAndRunsOfOtherCharacters) {
    EXPECT_EQ(Slug("Widget"), "widget");
    // The literal is split before "e" because a hex escape takes every hex digit that follows it,
    // so "\x9Fe" would be read as one escape.
    EXPECT_EQ(Slug(" Caf\xC3\xA9 M\xC3\xBCller's  Stra\xC3\x9F"
                   "e 2!"),
              "cafe-muller-s-strasse-2");
    EXPECT_EQ(Slug("\xC3\x86sop \xC3\x98resund"), "aesop-oresund");
    EXPECT_EQ(Slug("---"), "");
}

TEST(ChannelText, LicenseWordComesFromTheFactElseTheType) {
    ReleaseRecord record = testing::NorthwindWidget();
    EXPECT_EQ(LicenseWord(record), "Shareware");
    record.type = "Demo";
    EXPECT_EQ(LicenseWord(record), "Proprietary");
    // The type is still "Demo" here, which shows that a license fact wins over it. The steps share
    // one record, so their order matters.
    record.facts.license = "MIT";
    EXPECT_EQ(LicenseWord(record), "MIT");
    record.facts.license.clear();
    record.type.clear();
    EXPECT_EQ(LicenseWord(record), std::nullopt);
}

TEST(ChannelText, UrlFileNamesAndHomepage) {
    EXPECT_EQ(UrlFileName("https://a.example/d/widget13-x64.exe?x=1#f"), "widget13-x64.exe");
    EXPECT_EQ(UrlFileName("https://a.example"), "");
    ReleaseRecord record = testing::NorthwindWidget();
    EXPECT_EQ(Homepage(record), "https://northwind.example/widget/");
    // A blank infoUrl counts as unset, so the fallback address is returned.
    record.infoUrl = " ";
    EXPECT_EQ(Homepage(record), "https://northwind.example/");
}

TEST(ChannelText, TheWorkedExampleDescriptionIsTheRecordsText) {
    // The size is in bytes, so editing the sample text means updating this number.
    EXPECT_EQ(std::string(testing::kWidgetDescription).size(), 436u);
}

TEST(SharedChecks, FindEachSharedRule) {
    struct Case {
        const char* rule;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*spoil)(ReleaseRecord&);
    };
    const Case cases[] = {
        {"all/control-character", [](ReleaseRecord& r) { r.desc80 += "\x1B"; }},
        {"all/control-character", [](ReleaseRecord& r) { r.company.name += "\xC2\x81"; }},
        {"all/url", [](ReleaseRecord& r) { r.infoUrl = "ftp://northwind.example/"; }},
        {"all/url", [](ReleaseRecord& r) { r.infoUrl = "https://"; }},
        {"all/url", [](ReleaseRecord& r) { r.infoUrl = "https://north wind.example/"; }},
        {"all/release-date", [](ReleaseRecord& r) { r.release = "2024-02-30"; }},
        {"all/release-date", [](ReleaseRecord& r) { r.release = "14.05.2024"; }},
        {"all/no-installer", [](ReleaseRecord& r) { r.facts.installers.clear(); }},
        {"all/installer-incomplete", [](ReleaseRecord& r) { r.facts.installers[1].type = ""; }},
        {"all/installer-incomplete", [](ReleaseRecord& r) { r.facts.installers[0].sha256 = "ab"; }},
    };
    // The URL list is built from the record passed in, so a spoiled infoUrl reaches the check as
    // well.
    const auto check = [](const ReleaseRecord& record) {
        return CheckShared(record, SharedCheck{"f.yaml", true, {{"info-url", record.infoUrl}}});
    };
    EXPECT_TRUE(check(testing::NorthwindWidget()).empty());
    for (const Case& c : cases) {
        ReleaseRecord record = testing::NorthwindWidget();
        c.spoil(record);
        const auto findings = check(record);
        // Exactly one finding is required, so a spoiled value that trips a second rule fails too.
        // The ASSERT also guards findings[0].
        ASSERT_EQ(findings.size(), 1u) << c.rule;
        EXPECT_EQ(findings[0].rule, c.rule);
        EXPECT_EQ(findings[0].level, Level::Error);
    }
    // 2024 is a leap year and 2023 is not, so the day is checked against the real calendar and not
    // just the pattern.
    EXPECT_TRUE(IsIsoDate("2024-02-29"));
    EXPECT_FALSE(IsIsoDate("2023-02-29"));
}

}  // namespace
}  // namespace pregonix::channel
