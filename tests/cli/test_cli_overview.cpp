// overview: the table for a terminal, its ASCII form, its folding, --json and the filters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "CliTesting.h"
#include "TempFolder.h"
#include "cli/Edge.h"
#include "ops/ProgramOperations.h"
#include "ops/SiteOperations.h"

namespace pregonix::testing {
namespace {

using nlohmann::json;

// Sets an environment variable for the scope of a test and puts the old value back.
class ScopedEnv {
  public:
    // The old value is copied into a string because the pointer from getenv may no longer be valid
    // once the variable is changed. An empty old_ means the variable was not set, which differs
    // from set to "".
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    // Objects for the same variable may be nested: they are destroyed in reverse order, so each
    // puts back what the one before it had set.
    ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
    // A copy would restore the variable a second time, at the end of its own scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    void Set(const char* value) {
#ifdef _WIN32
        // On Windows an empty value removes the variable, so a null pointer is passed on as "".
        _putenv_s(name_, value ? value : "");
#else
        if (value) {
            setenv(name_, value, 1);
        } else {
            unsetenv(name_);
        }
#endif
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

void AddVersion(const TempFolder& folder, const std::string& version, bool retired) {
    app::FieldTexts texts;
    texts[app::Field::appName] = "Widget";
    texts[app::Field::appVer] = version;
    // The status is written in a second step, since it needs the record as saved and the file name
    // derived from it.
    const store::ProgramRecord saved =
        app::SaveProgram(folder.path(), store::EmptyProgramRecord(), texts);
    if (retired) {
        app::WriteProgramStatus(folder.path(), app::RecordFileOf(saved), saved, app::kRetired);
    }
}

// Widget 1.9 (retired), 1.10 and 2.0 on a web list of three sites and a mail list of one: a is
// stale and to retry, b stale, c never, gone.example only in a history.
class Overview : public ::testing::Test {
  protected:
    // Versions are saved out of order so that the expected columns 1.9, 1.10, 2.0 prove a sort by
    // number: order of creation would put 2.0 first, and plain text order would put 1.10 before
    // 1.9.
    Overview() {
        AddVersion(folder, "2.0", false);
        AddVersion(folder, "1.9", true);
        AddVersion(folder, "1.10", false);
        app::AddSite(folder.path(), app::SiteList::Web, {"http://a.example/", "A"});
        app::AddSite(folder.path(), app::SiteList::Web, {"http://b.example/", "B"});
        app::AddSite(folder.path(), app::SiteList::Web, {"http://c.example/", "C"});
        app::AddSite(folder.path(), app::SiteList::Mail, {"news@list.example", "News"});
        folder.Write("Widget 1.9.hst",
                     "OK W 03/04/24: http://a.example/\r\nOK W 03/05/24: http://b.example/\r\n");
        folder.Write("Widget 1.10.hst",
                     "OK W 05/06/24: http://a.example/\r\nNO W 05/07/24: http://c.example/\r\n"
                     "OK M 05/08/24: news@list.example\r\n");
        folder.Write("Widget 2.0.hst",
                     "NO W 07/08/24: http://a.example/\r\nOK W 07/09/24: http://gone.example/\r\n");
    }
    CliResult Run(std::vector<std::string> arguments) const {
        return RunOn(folder.path(), std::move(arguments));
    }
    const TempFolder folder;
    // Fixes the locale for every test of the fixture, so that the marks do not depend on the
    // environment the tests run in.
    const ScopedEnv utf8{"LC_ALL", "C.UTF-8"};
};

TEST_F(Overview, WideTerminalShowsEveryVersion) {
    if (!cli::OutputIsUtf8()) GTEST_SKIP() << "the console does not take UTF-8";
    const ScopedEnv columns("COLUMNS", "200");
    const CliResult result = Run({"overview", "Widget", "web"});
    ASSERT_EQ(result.code, 0) << result.err;
    // a.example is stale because its newest success is 1.10, and to retry because 2.0 failed;
    // c.example failed in 1.10 but was not tried for 2.0, so it gets no R. The counts cover the
    // three listed sites, so each column adds up to 3, and the success at gone.example leaves
    // "done" for 2.0 at 0.
    EXPECT_EQ(result.out,
              "site                 1.9*   1.10   2.0    flag\n"
              "http://a.example/    \u271303-04 \u271305-06 \u2717      SR\n"
              "http://b.example/    \u271303-05 \u00b7      \u00b7      S\n"
              "http://c.example/    \u00b7      \u2717      \u00b7      N\n"
              "http://gone.example/ \u00b7      \u00b7      \u271307-09 L\n"
              "done                 2      1      0\n"
              "failed               0      1      1\n"
              "not yet              1      1      2\n"
              "S stale  N never  R retry  L not in list  * retired\n");
}

TEST_F(Overview, NarrowTerminalFoldsTheOldestVersions) {
    if (!cli::OutputIsUtf8()) GTEST_SKIP() << "the console does not take UTF-8";
    // The full table needs 21 + 3 * 7 + 4 = 46 columns. With two versions folded it needs 21 + 9 +
    // 7 + 4 = 41, which just fits.
    const ScopedEnv columns("COLUMNS", "41");
    const CliResult result = Run({"overview", "Widget", "web"});
    ASSERT_EQ(result.code, 0) << result.err;
    // A folded cell shows a success if either version had one, else a failure, and no date. The
    // counts below are sums over the folded versions: done is 2 + 1 = 3 and not yet is 1 + 1 = 2.
    EXPECT_EQ(result.out,
              "site                 +2 older 2.0    flag\n"
              "http://a.example/    \u2713        \u2717      SR\n"
              "http://b.example/    \u2713        \u00b7      S\n"
              "http://c.example/    \u2717        \u00b7      N\n"
              "http://gone.example/ \u00b7        \u271307-09 L\n"
              "done                 3        0\n"
              "failed               1        1\n"
              "not yet              2        2\n"
              "S stale  N never  R retry  L not in list\n"
              "* retired\n");
    // Narrower than the sites: they are cut, and no line is wider than the terminal.
    const ScopedEnv narrower("COLUMNS", "34");
    const CliResult cut = Run({"overview", "Widget", "web"});
    ASSERT_EQ(cut.code, 0) << cut.err;
    // The folded column, 2.0 and the flags take 9 + 7 + 4 = 20 of the 34 columns. That leaves 14
    // for the site: 12 characters, the "~" and a space.
    EXPECT_NE(cut.out.find("\nhttp://gone.~ \u00b7        \u271307-09 L\n"), std::string::npos)
        << cut.out;
    std::size_t width = 0;
    for (const char c : cut.out) {
        if (c == '\n') {
            EXPECT_LE(width, 34u) << cut.out;
            width = 0;
        } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a
            // three-byte check mark adds one column.
            ++width;
        }
    }
}

TEST_F(Overview, AsciiWhereTheOutputIsNotUtf8) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows decides by the console's code page";
#endif
    const ScopedEnv columns("COLUMNS", "200");
    // Overrides the fixture's LC_ALL for this test only; the destructor puts C.UTF-8 back.
    const ScopedEnv plain("LC_ALL", "C");
    const CliResult result = Run({"overview", "Widget", "web"});
    ASSERT_EQ(result.code, 0) << result.err;
    // Each mark is replaced by a single ASCII character, so the columns keep the widths they have
    // in the UTF-8 table.
    EXPECT_NE(result.out.find("http://a.example/    +03-04 +05-06 x      SR\n"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("http://b.example/    +03-05 .      .      S\n"), std::string::npos);
    for (const char c : result.out) EXPECT_GE(c, 0) << "a byte that is not ASCII";
}

// The arguments are tried from left to right, and null or "" counts as not set. The first one with
// a value settles it even if a later one names UTF-8, and with none set the answer is no.
TEST(OutputLocale, FirstSetVariableDecides) {
    EXPECT_TRUE(cli::LocaleIsUtf8(nullptr, nullptr, "en_US.UTF-8"));
    EXPECT_TRUE(cli::LocaleIsUtf8("de_DE.utf8", "C", "C"));
    EXPECT_FALSE(cli::LocaleIsUtf8("C", "en_US.UTF-8", "en_US.UTF-8"));
    EXPECT_TRUE(cli::LocaleIsUtf8("", "en_US.UTF-8", "C"));
    EXPECT_FALSE(cli::LocaleIsUtf8(nullptr, nullptr, nullptr));
    EXPECT_FALSE(cli::LocaleIsUtf8(nullptr, nullptr, "en_US.ISO-8859-1"));
}

TEST_F(Overview, JsonHasCellsFlagsAndCounts) {
    const CliResult result = Run({"--json", "overview", "Widget"});
    ASSERT_EQ(result.code, 0) << result.err;
    const json document = json::parse(result.out);
    EXPECT_EQ(document["program"], "Widget");
    EXPECT_EQ(document["list"], "both");
    // Without a list argument both lists count, so each version adds up to four listed sites: 1.10
    // has successes at a.example and the mail list, a failure at c.example, and b.example open.
    EXPECT_EQ(document["versions"], json::parse(R"([
        {"version": "1.9", "retired": true, "done": 2, "failed": 0, "not_yet": 2},
        {"version": "1.10", "retired": false, "done": 2, "failed": 1, "not_yet": 1},
        {"version": "2.0", "retired": false, "done": 0, "failed": 1, "not_yet": 3}])"));
    // Must stop the test on failure, because indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(document["rows"].size(), 5u);
    EXPECT_EQ(document["rows"][0], json::parse(R"({
        "site": "http://a.example/", "name": "A", "list": "web", "in_list": true,
        "cells": [{"outcome": "ok", "date": "2024-03-04"}, {"outcome": "ok", "date": "2024-05-06"},
                  {"outcome": "failed", "date": "2024-07-08"}],
        "newest_success": "1.10", "stale": true, "never": false, "retry": true})"));
    EXPECT_EQ(document["rows"][3]["site"], "news@list.example");
    EXPECT_EQ(document["rows"][3]["list"], "mail");
    EXPECT_EQ(document["rows"][4]["site"], "http://gone.example/");
    EXPECT_EQ(document["rows"][4]["in_list"], false);
    EXPECT_EQ(document["rows"][4]["name"], "");
    EXPECT_EQ(document["rows"][2]["newest_success"], nullptr);
    // A version not tried still has a cell, with nulls, so that cells[i] keeps belonging to
    // versions[i].
    EXPECT_EQ(document["rows"][2]["cells"][0], json::parse(R"({"outcome": null, "date": null})"));
}

TEST_F(Overview, FiltersKeepOnlyTheirRows) {
    struct Filter {
        std::vector<std::string> flags;
        std::vector<std::string> sites;
    };
    // Several flags keep the rows that match at least one of them: no site is both never and to
    // retry, yet the last filter expects a.example and c.example.
    const Filter filters[] = {
        {{"--stale"}, {"http://a.example/", "http://b.example/"}},
        {{"--never"}, {"http://c.example/"}},
        {{"--retry"}, {"http://a.example/"}},
        {{"--never", "--retry"}, {"http://a.example/", "http://c.example/"}},
    };
    for (const Filter& filter : filters) {
        std::vector<std::string> arguments = {"--json", "overview", "Widget", "web"};
        arguments.insert(arguments.end(), filter.flags.begin(), filter.flags.end());
        const CliResult result = Run(arguments);
        ASSERT_EQ(result.code, 0) << result.err;
        std::vector<std::string> sites;
        const json document = json::parse(result.out);
        for (const json& row : document["rows"]) sites.push_back(row["site"]);
        // Comparing vectors also checks that filtering keeps the rows in their order.
        EXPECT_EQ(sites, filter.sites) << filter.flags[0];
    }
}

TEST_F(Overview, BadInputIsRefusedWithAClearMessage) {
    const CliResult missing = Run({"overview", "Gadget"});
    EXPECT_EQ(missing.code, 66);
    EXPECT_NE(missing.err.find("there is no version of Gadget"), std::string::npos) << missing.err;
    EXPECT_TRUE(missing.out.empty());

    // The second line has a date without leading zeros, 5/6/24 for 05/06/24. The overview refuses
    // the whole history for it and prints no partial table.
    folder.Write("Widget 1.10.hst", "OK W 05/06/24: http://a.example/\r\nOK W 5/6/24: b\r\n");
    const CliResult damaged = Run({"overview", "Widget", "web"});
    EXPECT_EQ(damaged.code, 65);
    EXPECT_NE(damaged.err.find("Widget 1.10.hst"), std::string::npos) << damaged.err;
    EXPECT_NE(damaged.err.find("line 2"), std::string::npos) << damaged.err;
    EXPECT_TRUE(damaged.out.empty());

    // The damaged history is still in the folder, so code 64 rather than 65 shows that the list's
    // name is checked before that damage is reported.
    EXPECT_EQ(Run({"overview", "Widget", "fax"}).code, 64);
}

}  // namespace
}  // namespace pregonix::testing
