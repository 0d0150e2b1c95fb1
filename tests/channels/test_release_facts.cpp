/*
 * Covers the JSON file that stores release facts: writing over an existing text, reading it back,
 * and checking single values. The writer takes the old text as well as the facts, so members it
 * does not know survive while known ones follow the facts. Parsing is strict about structure and
 * throws FactsError, whereas FactValueProblem reports a bad value through its optional result.
 */
#include <gtest/gtest.h>

#include "ChannelExample.h"
#include "formats/channel/ReleaseFacts.h"

namespace pregonix::channel {
namespace {

TEST(ReleaseFactsFile, RoundTripsAndKeepsMembersItDoesNotKnow) {
    // The old text mixes unknown members, at the top and inside an installer, with a known
    // "app-id" whose old value must give way to the one in the facts.
    const std::string kept =
        "{\n  \"x-tool\": {\"a\": [1, 2]},\n  \"app-id\": \"old.id\",\n  \"installers\": [\n"
        "    {\"url\": \"https://northwind.example/download/widget13-x64.exe\", \"x-signed\": "
        "true}\n  ]\n}\n";
    const ReleaseFacts facts = testing::NorthwindWidget().facts;
    const std::string written = WriteReleaseFacts(facts, kept);
    EXPECT_EQ(ParseReleaseFacts(written), facts);
    EXPECT_NE(written.find("\"x-tool\""), std::string::npos);
    EXPECT_NE(written.find("\"x-signed\": true"), std::string::npos);
    // Writing the same facts over their own output must change no byte, so repeated saves leave
    // the file alone.
    EXPECT_EQ(WriteReleaseFacts(facts, written), written);
    EXPECT_TRUE(written.ends_with("}\n"));
    // An emptied fact drops its member; "€" and quotes stay as they are.
    ReleaseFacts changed = facts;
    changed.appId.clear();
    changed.copyright = "\xE2\x82\xAC \"Northwind\"";
    // The old text passed in still holds "app-id", so the writer must remove a known member that
    // is now empty instead of keeping it like an unknown one.
    const std::string rewritten = WriteReleaseFacts(changed, written);
    EXPECT_EQ(rewritten.find("\"app-id\""), std::string::npos);
    EXPECT_EQ(ParseReleaseFacts(rewritten), changed);
}

TEST(ReleaseFactsFile, RefusesWhatIsNotAFactsFile) {
    // The cases cover empty input, a wrong top-level type, wrong member and element types, and an
    // object that is never closed.
    for (const char* bad : {"", "[1]", "{\"app-id\": 3}", "{\"installers\": {}}",
                            "{\"installers\": [\"x\"]}", "{\"license\": \"MIT\""}) {
        EXPECT_THROW(ParseReleaseFacts(bad), FactsError) << bad;
    }
    // No member is required: an empty object gives default facts.
    EXPECT_EQ(ParseReleaseFacts("{}"), ReleaseFacts{});
}

TEST(ReleaseFactsValues, AreCheckedAsTheyAreSet) {
    struct Case {
        const char* key;
        const char* value;
        bool good;
    };
    const Case cases[] = {
        {"app-id", "io.github.example.Widget", true},
        {"app-id", "Widget", false},
        {"app-id", "io..Widget", false},
        {"app-id", "io.github.ex ample", false},
        {"package-id", "Example.Widget", true},
        {"package-id", "Example", false},
        {"license", "MIT", true},
        {"license", "GPL-3.0-or-later OR (MIT AND BSD-2-Clause)", true},
        {"license", "Apache-2.0 WITH LLVM-exception", true},
        {"license", "LicenseRef-proprietary", true},
        {"license", "MIT License", false},
        {"license", "(MIT", false},
        {"license", "MIT OR", false},
        {"license-url", "https://example.org/license", true},
        {"license-url", "example.org/license", false},
        {"support-url", "mailto:help@example.org", false},
        {"locale", "en-US", true},
        {"locale", "de", true},
        {"locale", "english", false},
        {"release-notes", "Line one\nline two", true},
        {"copyright", "\xC2\xA9 2024\x1B", false},
        {"copyright", "", true},
    };
    for (const Case& c : cases) {
        // An empty optional means the value is fine, hence the negation before comparing with
        // good.
        EXPECT_EQ(!FactValueProblem(c.key, c.value).has_value(), c.good) << c.key << "=" << c.value;
    }
}

}  // namespace
}  // namespace pregonix::channel
