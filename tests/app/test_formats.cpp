// Every row of the format table, through the interface the window and the command line use:
// a fixture survives a round trip, and the check names a planted error by its rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "ops/Fields.h"
#include "ops/Formats.h"

namespace pregonix {
namespace {

using app::Field;
namespace fs = std::filesystem;

// What each format is tried with: a sample file of the format, and a field value that breaks
// one of its rules. A format without a case here fails the test below, so a new row of the
// table comes with its own.
struct FormatCase {
    std::string_view format;
    std::string_view fixture;  // under the format's test fixtures
    Field planted;             // the field given `bad`
    std::string_view bad;      // Windows-1252, as a field holds it
    std::string_view rule;     // the rule it breaks
};
constexpr FormatCase kCases[] = {
    {"PAD", "pad/fixtures/full-3.11.xml", Field::appPrimaryDL, "gopher://example.com/tidy.zip",
     "pad.url-scheme"},
};

const FormatCase* CaseOf(std::string_view format) {
    const auto found = std::find_if(std::begin(kCases), std::end(kCases),
                                    [&](const FormatCase& c) { return c.format == format; });
    return found == std::end(kCases) ? nullptr : found;
}

std::string Fixture(std::string_view name) {
    std::ifstream file(fs::path(PREGONIX_TEST_FIXTURES) / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    EXPECT_FALSE(bytes.str().empty()) << name;
    return bytes.str();
}

TEST(Formats, EveryRowHasANameAFilterAndACase) {
    ASSERT_FALSE(app::Formats().empty());
    for (const app::Format& format : app::Formats()) {
        SCOPED_TRACE(format.name);
        EXPECT_NE(CaseOf(format.name), nullptr) << "give the format a case in kCases";
        EXPECT_NE(format.fileFilter.find(format.extension), std::string_view::npos);
        EXPECT_EQ(&app::FormatNamed(format.name), &format);
    }
    EXPECT_THROW(app::FormatNamed("no such format"), std::logic_error);
}

// What the file fills comes back from the file written from it, into the kept document and
// fresh.
TEST(Formats, AFixtureSurvivesARoundTrip) {
    for (const app::Format& format : app::Formats()) {
        const FormatCase* c = CaseOf(format.name);
        if (c == nullptr) continue;
        SCOPED_TRACE(format.name);
        const app::FileImport read = format.read(Fixture(c->fixture));
        ASSERT_FALSE(read.filled.empty());
        for (const std::string_view kept : {std::string_view(read.kept), std::string_view()}) {
            SCOPED_TRACE(kept.empty() ? "fresh" : "into the kept document");
            const app::FileImport again = format.read(format.write(read.texts, read.facts, kept));
            EXPECT_EQ(again.facts, read.facts);
            for (const Field field : read.filled) {
                EXPECT_NE(std::find(again.filled.begin(), again.filled.end(), field),
                          again.filled.end())
                    << app::FieldName(field);
                EXPECT_EQ(again.texts[field], read.texts[field]) << app::FieldName(field);
            }
        }
    }
}

TEST(Formats, TheCheckNamesAPlantedErrorByItsRule) {
    for (const app::Format& format : app::Formats()) {
        const FormatCase* c = CaseOf(format.name);
        if (c == nullptr) continue;
        SCOPED_TRACE(format.name);
        const app::FileImport read = format.read(Fixture(c->fixture));
        EXPECT_FALSE(app::HasErrors(format.check(read.texts, read.facts, read.kept)));

        app::FieldTexts texts = read.texts;
        texts[c->planted] = std::string(c->bad);
        const std::vector<app::FormatFinding> findings = format.check(texts, read.facts, read.kept);
        const auto planted = std::find_if(findings.begin(), findings.end(), [&](const auto& f) {
            return f.field == c->planted && f.severity == app::Severity::Error;
        });
        ASSERT_NE(planted, findings.end());
        EXPECT_EQ(planted->format, format.name);
        EXPECT_EQ(planted->rule, c->rule);
        EXPECT_FALSE(planted->message.empty());
        EXPECT_TRUE(app::HasErrors(findings));
    }
}

}  // namespace
}  // namespace pregonix
