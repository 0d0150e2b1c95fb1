/*
 * Checks the Scoop channel in both directions: Export turns a release record into one JSON
 * manifest with findings, Read turns a manifest back into fields and facts, and CheckFiles applies
 * the rules to a manifest that already exists. Many tests alter the Northwind record or the golden
 * manifest and look for the effect in the bytes, the parsed JSON or the findings. ExpectRoundTrip
 * ties the two halves together: Apply lays what was read over the record, and a second export must
 * give the same bytes. The last test also leaves its manifests on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ChannelExample.h"
#include "formats/scoop/Scoop.h"

namespace pregonix::scoop {
namespace {

using channel::ChannelError;
using channel::ChannelFiles;
using channel::ChannelRead;
using channel::Finding;
using channel::Installer;
using channel::Level;
using channel::ReleaseRecord;
using channel::testing::NorthwindWidget;
using channel::testing::ReadFixture;
using Json = nlohmann::ordered_json;

// The path the export gives the example. Altered copies of the golden file are checked under the
// same path.
constexpr const char* kPath = "bucket/widget.json";

// Flattens findings to text, so that a failed comparison prints them readably and the order,
// level, path and wording are compared in one go.
std::vector<std::string> Lines(const std::vector<Finding>& findings) {
    std::vector<std::string> lines;
    for (const Finding& finding : findings) lines.push_back(channel::FindingLine(finding));
    return lines;
}

// The level has to match as well: a rule reported as a warning where an error is expected counts
// as absent. The wording is not looked at.
bool HasRule(const std::vector<Finding>& findings, std::string_view rule, Level level) {
    return std::any_of(findings.begin(), findings.end(),
                       [&](const Finding& f) { return f.rule == rule && f.level == level; });
}

std::string Bytes(const channel::ChannelExport& exported) {
    // EXPECT rather than ASSERT, because ASSERT can stand only in functions returning void. The
    // test therefore runs on after a failure, and the empty list has to be handled before front()
    // is called.
    EXPECT_EQ(exported.files.size(), 1u);
    return exported.files.empty() ? std::string() : exported.files.front().bytes;
}

// Json is the ordered kind, which keeps members in the order of the file and compares them in that
// order. An expected object must therefore list its members as the manifest does. Bytes that are
// not JSON make parse throw, which fails the test.
Json Parsed(const channel::ChannelExport& exported) {
    return Json::parse(Bytes(exported));
}

// What was read, put into the record the way an import does: the values the files hold
// replace the record's, the rest stays.
ReleaseRecord Apply(ReleaseRecord record, const ChannelRead& read) {
    // Maps the names Read uses for fields to members of the record. A field newly read from
    // manifests needs a row here, or the round trip reports it as unexpected.
    const std::pair<std::string_view, std::string ReleaseRecord::*> keys[] = {
        {"name", &ReleaseRecord::name},
        {"version", &ReleaseRecord::version},
        {"desc45", &ReleaseRecord::desc45},
        {"info-url", &ReleaseRecord::infoUrl},
        {"pad-xml-url", &ReleaseRecord::padXmlUrl},
        {"type", &ReleaseRecord::type},
    };
    for (const auto& [name, value] : read.fields) {
        const std::string key = name;  // clang does not capture a binding
        const auto row = std::find_if(std::begin(keys), std::end(keys),
                                      [&](const auto& k) { return k.first == key; });
        // An unknown key is reported but not applied, since row is then the end of the table and
        // must not be dereferenced.
        EXPECT_NE(row, std::end(keys)) << "read an unexpected key " << key;
        if (row != std::end(keys)) record.*(row->second) = value;
    }
    // A blank licence means the manifest had none to give, so the record keeps its own. The
    // installers below are replaced even by an empty list, because a round trip has to show when
    // they get lost.
    if (!read.facts.license.empty()) record.facts.license = read.facts.license;
    if (!read.facts.licenseUrl.empty()) record.facts.licenseUrl = read.facts.licenseUrl;
    record.facts.installers = read.facts.installers;
    return record;
}

// Export, read the file back into the record, export again: the same bytes.
void ExpectRoundTrip(const ReleaseRecord& record) {
    const channel::ChannelExport first = Export(record);
    const ChannelRead read = Read(first.files);
    // The original record is the base because a manifest can lack what the export needs: the
    // golden one, for instance, gives back no name, and without a name there is no file name.
    // Losses that do not change the manifest, such as the scope of an installer, go unnoticed
    // here.
    const channel::ChannelExport second = Export(Apply(record, read));
    EXPECT_EQ(Bytes(second), Bytes(first));
}

std::string Replace(std::string text, std::string_view from, std::string_view to) {
    // Changes the first occurrence only. A text that is not found is reported, as the row would
    // otherwise test the unchanged golden file and tell nothing about its rule.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture lacks " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(ScoopExport, WorkedExampleIsTheExpectedManifestByteForByte) {
    const channel::ChannelExport exported = Export(NorthwindWidget());
    ASSERT_EQ(exported.files.size(), 1u);
    EXPECT_EQ(exported.files[0].path, kPath);
    EXPECT_EQ(exported.files[0].bytes, ReadFixture("scoop/bucket/widget.json"));
    const std::vector<std::string> expected = {
        "warning scoop/no-shortcut bucket/widget.json: no bin or shortcut (the program's file "
        "inside the installer is not known)"};
    EXPECT_EQ(Lines(exported.findings), expected);
    // Checking the finished file must give the same list as the export that made it, so the two
    // ways to the rules cannot drift apart for the example.
    EXPECT_EQ(Lines(CheckFiles(exported.files)), expected);
}

// One row a rule the record can break; the export names it, in the record's terms, and the
// manifest made never breaks the schema because of it.
struct RecordCase {
    const char* rule;
    Level level;
    // Gets a fresh copy of the example. It should break one rule alone, since the loop also looks
    // at whether errors turn up at all.
    std::function<void(ReleaseRecord&)> change;
};

TEST(ScoopExport, EachRecordRuleIsFoundOnceInTheRecordsTerms) {
    // Builds a change that leaves the record with this one installer. The inner lambda captures it
    // by value because the parameter is gone by the time the change runs.
    const auto only = [](Installer installer) {
        return [installer](ReleaseRecord& r) { r.facts.installers = {installer}; };
    };
    // Complete in itself: address, 64-digit hash and silent switch. The rows that use it therefore
    // show the effect of the type exe, or of the blank switch, and nothing else.
    const Installer exe{"https://northwind.example/download/widget13.exe",
                        "x64",
                        "exe",
                        std::string(64, 'a'),
                        "/S",
                        ""};
    // The rows for an empty description and an empty homepage clear two members apiece, so that no
    // text is left in the second place. In the autoupdate row the x86 file name loses the 13 that
    // stands for version 1.3, and one address without a version is enough for the finding. The two
    // unused-installer rows put a neutral or a second x64 installer beside the x64 one.
    const RecordCase cases[] = {
        {"scoop/version", Level::Error, [](ReleaseRecord& r) { r.version = ""; }},
        {"scoop/version", Level::Error, [](ReleaseRecord& r) { r.version = "1.3 beta"; }},
        {"scoop/description", Level::Warning, [](ReleaseRecord& r) { r.desc45 = r.desc80 = ""; }},
        {"scoop/description", Level::Warning,
         [](ReleaseRecord& r) { r.desc45 = "Widget sorts your files"; }},
        {"scoop/homepage", Level::Error,
         [](ReleaseRecord& r) { r.infoUrl = r.company.homepage = ""; }},
        {"all/license", Level::Error, [](ReleaseRecord& r) { r.type = ""; }},
        {"scoop/runs-installer", Level::Warning, only(exe)},
        {"scoop/silent-args", Level::Error,
         [&](ReleaseRecord& r) {
             r.facts.installers = {exe};
             r.facts.installers[0].silent = " ";
         }},
        {"scoop/unsupported-type", Level::Error,
         [](ReleaseRecord& r) { r.facts.installers[0].type = "msix"; }},
        {"scoop/mixed-innosetup", Level::Error,
         [](ReleaseRecord& r) {
             r.facts.installers[1].type = "exe";
             r.facts.installers[1].silent = "/S";
         }},
        {"scoop/no-checkver", Level::Warning, [](ReleaseRecord& r) { r.padXmlUrl = ""; }},
        {"scoop/no-autoupdate", Level::Warning,
         [](ReleaseRecord& r) {
             r.facts.installers[1].url = "https://northwind.example/download/widget-x86.exe";
         }},
        {"scoop/url-fragment", Level::Warning,
         [](ReleaseRecord& r) { r.facts.installers[0].url += "#latest"; }},
        {"scoop/name", Level::Error, [](ReleaseRecord& r) { r.name = "--"; }},
        {"scoop/unused-installer", Level::Warning,
         [](ReleaseRecord& r) { r.facts.installers[1].arch = "neutral"; }},
        {"scoop/unused-installer", Level::Warning,
         [](ReleaseRecord& r) { r.facts.installers[1].arch = "x64"; }},
        {"scoop/unsupported-arch", Level::Error,
         [](ReleaseRecord& r) { r.facts.installers[1].arch = "ia64"; }},
        {"all/no-installer", Level::Error, [](ReleaseRecord& r) { r.facts.installers.clear(); }},
        {"all/url", Level::Error,
         [](ReleaseRecord& r) { r.infoUrl = "northwind.example/widget/"; }},
        {"all/url", Level::Error,
         [](ReleaseRecord& r) { r.facts.licenseUrl = "northwind.example/licence"; }},
        {"all/url", Level::Error, [](ReleaseRecord& r) { r.padXmlUrl = "widget.xml"; }},
        {"all/installer-incomplete", Level::Error,
         [](ReleaseRecord& r) { r.facts.installers[0].sha256 = ""; }},
    };
    for (const RecordCase& row : cases) {
        ReleaseRecord record = NorthwindWidget();
        row.change(record);
        const channel::ChannelExport exported = Export(record);
        SCOPED_TRACE(row.rule);
        EXPECT_TRUE(HasRule(exported.findings, row.rule, row.level));
        // For a warning row this also proves that no error came along with it; an error row must
        // have at least one.
        EXPECT_EQ(channel::HasErrors(exported.findings), row.level == Level::Error);
        // A fault in the record must not surface a second time as a fault of the manifest. The row
        // without a sha256, for instance, has to be told as all/installer-incomplete and not as a
        // missing hash.
        EXPECT_FALSE(HasRule(exported.findings, "scoop/schema", Level::Error));
        EXPECT_FALSE(HasRule(exported.findings, "scoop/hash", Level::Error));
        // Counts the rule at any level, so a problem found both in the record and in the finished
        // manifest would give 2 and fail.
        EXPECT_EQ(std::count_if(exported.findings.begin(), exported.findings.end(),
                                [&](const Finding& f) { return f.rule == row.rule; }),
                  1);
    }
}

// One row a rule of the manifest itself, on the expected file changed in one place.
struct FileCase {
    const char* rule;
    Level level;
    // Has to match the golden file byte for byte, including CR LF and indentation. The first match
    // is the one replaced, so it must be long enough to hit the intended place.
    std::string from;
    std::string to;
};

TEST(ScoopCheckFiles, EachManifestRuleIsFoundOnAnExistingFile) {
    const std::string golden = ReadFixture("scoop/bucket/widget.json");
    // Ends right after the hash, before the line break, so that a row can append a comma and a
    // further member and leave valid JSON.
    const char* const arch64 =
        "\"64bit\": {\r\n"
        "            \"url\": \"https://northwind.example/download/widget13-x64.exe\",\r\n"
        "            \"hash\": "
        "\"d3996d4e4e9ac6fd612d52343d34d95d264d2baa77212cab1bc5a87ebff1b759\"";
    // The format rows cover, in turn, a byte order mark, a lone LF, a lone CR, a trailing blank, a
    // tab and a missing last line end. The text of the sixth row matches only at the end of the
    // file, since inner closing braces are indented. Renaming a member to "##" takes it away
    // without disturbing commas or braces. A comma after the last brace is no longer JSON, which
    // is reported under scoop/schema and not thrown.
    const FileCase cases[] = {
        {"scoop/format", Level::Error, "{\r\n    \"version\"", "\xEF\xBB\xBF{\r\n    \"version\""},
        {"scoop/format", Level::Error, "\"1.3\",\r\n", "\"1.3\",\n"},
        {"scoop/format", Level::Error, "\"1.3\",\r\n", "\"1.3\",\r"},
        {"scoop/format", Level::Error, "\"1.3\",\r\n", "\"1.3\", \r\n"},
        {"scoop/format", Level::Error, "    \"description\"", "\t\"description\""},
        {"scoop/format", Level::Error, "}\r\n}\r\n", "}\r\n}"},
        {"scoop/version", Level::Error, "\"version\": \"1.3\",", ""},
        {"scoop/version", Level::Error, "\"version\": \"1.3\"", "\"version\": \"1.3 beta\""},
        {"scoop/version", Level::Error, "\"version\": \"1.3\"", "\"version\": 1.3"},
        {"scoop/homepage", Level::Error, "\"homepage\": \"https://northwind.example/widget/\",",
         ""},
        {"scoop/schema", Level::Error, "\"homepage\": \"https://northwind.example/widget/\"",
         "\"homepage\": \"northwind widget\""},
        {"scoop/schema", Level::Error,
         "\"license\": {\r\n        \"identifier\": \"Shareware\",\r\n        \"url\": "
         "\"https://northwind.example/widget/license.html\"\r\n    },",
         ""},
        {"scoop/schema", Level::Error, "\"identifier\": \"Shareware\",", ""},
        {"scoop/schema", Level::Error, "\"architecture\": {", "\"architectures\": {"},
        {"scoop/schema", Level::Error, "\"64bit\": {\r\n            \"url\"",
         "\"64bit\": {\r\n            \"uri\""},
        {"scoop/schema", Level::Error, "widget13-x64.exe\",", "widget$version-x64.exe\","},
        {"scoop/schema", Level::Error, "\"hash\": \"d3996d", "\"hash\": \"3996d"},
        {"scoop/schema", Level::Error, "\"innosetup\": true", "\"innosetup\": \"yes\""},
        {"scoop/schema", Level::Error, "\"innosetup\": true",
         "\"innosetup\": true,\r\n    \"shortcuts\": [[\"widget.exe\"]]"},
        {"scoop/schema", Level::Error, "\"xpath\"", "\"jsonpath\": \"data\",\r\n        \"xpath\""},
        {"scoop/schema", Level::Error, "}\r\n}\r\n", "}\r\n},\r\n"},
        {"scoop/hash", Level::Error,
         ",\r\n            \"hash\": "
         "\"d3996d4e4e9ac6fd612d52343d34d95d264d2baa77212cab1bc5a87ebff1b759\"",
         ""},
        {"scoop/url-fragment", Level::Warning, "widget13-x64.exe\",", "widget13-x64.exe#x\","},
        {"scoop/description", Level::Warning, "\"Sort, tag", "\"Widget: sort, tag"},
        {"scoop/description", Level::Warning, "\"description\": \"Sort, tag and find your files\",",
         ""},
        {"scoop/runs-installer", Level::Warning, arch64,
         std::string(arch64) + ",\r\n            \"installer\": {\"args\": \"/S\"}"},
        {"scoop/no-checkver", Level::Warning, "\"checkver\"", "\"##\""},
        {"scoop/no-autoupdate", Level::Warning, "\"autoupdate\"", "\"##\""},
    };
    for (const FileCase& row : cases) {
        SCOPED_TRACE(std::string(row.rule) + ": " + row.to);
        const std::vector<Finding> findings =
            CheckFiles({{kPath, Replace(golden, row.from, row.to)}});
        // Other findings may accompany the expected one, unlike in the test on records: a single
        // edit to the text can break several rules at once.
        EXPECT_TRUE(HasRule(findings, row.rule, row.level))
            << ::testing::PrintToString(Lines(findings));
    }
}

// One installer of each type: how the manifest says it is installed, and that reading the
// manifest gives the type back (wix is written as msi, burn as exe).
struct TypeCase {
    Installer installer;
    // Members have to stand in the order the loop collects them: url, innosetup, installer, bin,
    // shortcuts.
    const char* json;  // the manifest's installer members, as one JSON object
    const char* readType;
    // Null leaves the autoupdate block of that row unchecked.
    const char* autoupdate = nullptr;  // when the row shows it
};

TEST(ScoopExport, EachInstallerTypeIsWrittenTheWayScoopInstallsItAndReadBack) {
    const std::string hash(64, 'b');
    // Neutral, so that the members stand at the top of the manifest and not under an architecture.
    const auto at = [&](const char* url, const char* type, const char* silent = "") {
        return Installer{url, "neutral", type, hash, silent, ""};
    };
    // Scoop saves a download under the name after "#/" and goes by its extension. An address
    // without .msi therefore gets #/dl.msi, while .MSI in capitals already counts, and a nullsoft
    // setup gets #/dl.7z to be unpacked. One switch is written as a string, several as a list: "/S
    // /norestart" gives two entries, with no empty one from the double blank. In autoupdate, 13
    // becomes $cleanVersion, which is 1.3 without its dot; the burn row shows that switches are
    // not repeated there.
    const TypeCase cases[] = {
        {at("https://n.example/widget13.exe", "inno"),
         R"({"url": "https://n.example/widget13.exe", "innosetup": true})", "inno"},
        {at("https://n.example/widget13.msi", "msi"),
         R"({"url": "https://n.example/widget13.msi"})", "msi"},
        {at("https://n.example/get?file=widget13", "msi"),
         R"({"url": "https://n.example/get?file=widget13#/dl.msi"})", "msi"},
        {at("https://n.example/widget13.MSI", "wix"),
         R"({"url": "https://n.example/widget13.MSI"})", "msi"},
        {at("https://n.example/widget13-setup.exe", "nullsoft"),
         R"({"url": "https://n.example/widget13-setup.exe#/dl.7z"})", "nullsoft"},
        {at("https://n.example/widget13.exe", "exe", "/S  /norestart"),
         R"({"url": "https://n.example/widget13.exe", "installer": {"args": ["/S", "/norestart"]}})",
         "exe"},
        {at("https://n.example/widget13.exe", "burn", "/quiet"),
         R"({"url": "https://n.example/widget13.exe", "installer": {"args": "/quiet"}})", "exe",
         R"({"url": "https://n.example/widget$cleanVersion.exe"})"},
        {at("https://n.example/widget13.zip", "zip"),
         R"({"url": "https://n.example/widget13.zip"})", "zip"},
        {at("https://n.example/widget13.exe", "portable"),
         R"({"url": "https://n.example/widget13.exe", "bin": "widget13.exe",
             "shortcuts": [["widget13.exe", "Widget"]]})",
         "portable",
         R"({"url": "https://n.example/widget$cleanVersion.exe", "bin": "widget$cleanVersion.exe",
             "shortcuts": [["widget$cleanVersion.exe", "Widget"]]})"},
    };
    for (const TypeCase& row : cases) {
        SCOPED_TRACE(row.installer.type + " " + row.installer.url);
        ReleaseRecord record = NorthwindWidget();
        record.facts.installers = {row.installer};
        const channel::ChannelExport exported = Export(record);
        const Json manifest = Parsed(exported);
        Json members = Json::object();
        // Picks out just the members that say how to install, so the rows need not repeat version,
        // homepage and the rest. A member the row does not expect still causes a mismatch.
        for (const char* key : {"url", "innosetup", "installer", "bin", "shortcuts"}) {
            if (manifest.contains(key)) members[key] = manifest[key];
        }
        EXPECT_EQ(members, Json::parse(row.json));
        EXPECT_EQ(manifest.at("hash"), hash);
        if (row.autoupdate) {
            EXPECT_EQ(manifest.at("autoupdate"), Json::parse(row.autoupdate));
        }
        EXPECT_FALSE(channel::HasErrors(exported.findings))
            << ::testing::PrintToString(Lines(exported.findings));

        const ChannelRead read = Read(exported.files);
        ASSERT_EQ(read.facts.installers.size(), 1u);
        const Installer& back = read.facts.installers[0];
        EXPECT_EQ(back.type, row.readType);
        // A fragment the export added, such as #/dl.7z, has to be taken off on reading; otherwise
        // it would end up in the record as part of the address.
        EXPECT_EQ(back.url, row.installer.url);
        EXPECT_EQ(back.arch, "neutral");
        ExpectRoundTrip(record);
    }
}

TEST(ScoopExport, InstallersThatDifferInHowTheyInstallCarryTheirOwnMembers) {
    ReleaseRecord record = NorthwindWidget();
    // Given with x86 first and one hash in capitals, so that the test also shows the export
    // sorting the architectures and writing the hash in lower case.
    record.facts.installers = {
        Installer{"https://n.example/widget13-x86.zip", "x86", "zip", std::string(64, 'C'), "", ""},
        Installer{"https://n.example/widget13-x64.exe", "x64", "exe", std::string(64, 'd'), "/S",
                  ""},
        Installer{"https://n.example/widget13-arm64.exe", "arm64", "portable", std::string(64, 'e'),
                  "", ""},
    };
    const channel::ChannelExport exported = Export(record);
    // The order is 64bit, 32bit, arm64 whatever the order in the record, and it counts in the
    // comparison. The members for installing stand inside each architecture because the three
    // differ.
    const Json expected = Json::parse(R"({
        "64bit": {"url": "https://n.example/widget13-x64.exe", "hash": ")" +
                                      std::string(64, 'd') + R"(",
                  "installer": {"args": "/S"}},
        "32bit": {"url": "https://n.example/widget13-x86.zip", "hash": ")" +
                                      std::string(64, 'c') + R"("},
        "arm64": {"url": "https://n.example/widget13-arm64.exe", "hash": ")" +
                                      std::string(64, 'e') + R"(",
                  "bin": "widget13-arm64.exe",
                  "shortcuts": [["widget13-arm64.exe", "Widget"]]}})");
    const Json manifest = Parsed(exported);
    EXPECT_EQ(manifest.at("architecture"), expected);
    // A bin or installer at the top would speak for all architectures, which is wrong as soon as
    // they differ.
    EXPECT_FALSE(manifest.contains("installer"));
    EXPECT_FALSE(manifest.contains("bin"));
    // The portable program's file is renamed with each version: its bin follows.
    const Json autoupdate = Json::parse(R"({"architecture": {
        "64bit": {"url": "https://n.example/widget$cleanVersion-x64.exe"},
        "32bit": {"url": "https://n.example/widget$cleanVersion-x86.zip"},
        "arm64": {"url": "https://n.example/widget$cleanVersion-arm64.exe",
                  "bin": "widget$cleanVersion-arm64.exe",
                  "shortcuts": [["widget$cleanVersion-arm64.exe", "Widget"]]}}})");
    EXPECT_EQ(manifest.at("autoupdate"), autoupdate);
    EXPECT_FALSE(channel::HasErrors(exported.findings));

    const ChannelRead read = Read(exported.files);
    // Read follows the order of the manifest, so x64 comes first although the record began with
    // x86. The round trip still holds, as the export puts them in its own order again.
    ASSERT_EQ(read.facts.installers.size(), 3u);
    EXPECT_EQ(read.facts.installers[0].arch, "x64");
    EXPECT_EQ(read.facts.installers[0].type, "exe");
    EXPECT_EQ(read.facts.installers[1].type, "zip");
    EXPECT_EQ(read.facts.installers[2].type, "portable");
    ExpectRoundTrip(record);
}

TEST(ScoopAutoupdate, TheVersionInTheFileNameBecomesTheFirstVariableThatFits) {
    // The expected text is the whole address with the version replaced, or empty when no form of
    // the version fits. Forms are tried in a fixed order with $version first: for version 4 the
    // plain and the dotless form are the same text, and $version is what gets written. A fragment
    // such as #/dl.7z is carried over but not searched.
    const struct {
        const char* url;
        const char* version;
        const char* expected;
    } cases[] = {
        {"https://n.example/d/widget13-x64.exe", "1.3",
         "https://n.example/d/widget$cleanVersion-x64.exe"},
        {"https://n.example/d/widget-1.3.zip", "1.3", "https://n.example/d/widget-$version.zip"},
        {"https://n.example/d/app_2_0_1.zip", "2.0.1",
         "https://n.example/d/app_$underscoreVersion.zip"},
        {"https://n.example/d/app-2-0-1.zip", "2.0.1", "https://n.example/d/app-$dashVersion.zip"},
        {"https://n.example/d/app-1.0-rc1.zip", "1.0-rc1", "https://n.example/d/app-$version.zip"},
        // Not inside a longer number: "4" of "x64" is no version.
        {"https://n.example/d/app-x64-4.exe", "4", "https://n.example/d/app-x64-$version.exe"},
        {"https://n.example/d/app-x64.exe", "4", ""},
        // Only the file name: the version in a folder stays, and then there is none.
        {"https://n.example/v1.3/widget.exe", "1.3", ""},
        {"https://n.example/get?v=1.3", "1.3", ""},
        {"https://n.example/d/setup.exe?v=1.3#/dl.7z", "1.3", ""},
        {"https://n.example/d/setup-1.3.exe#/dl.7z", "1.3",
         "https://n.example/d/setup-$version.exe#/dl.7z"},
        {"https://n.example/d/widget.exe", "", ""},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(AutoupdateUrl(row.url, row.version), row.expected)
            << row.url << " " << row.version;
    }
}

TEST(ScoopReadBack, TextsWithJsonsSpecialCharactersRoundTripExactly) {
    ReleaseRecord record = NorthwindWidget();
    record.desc45 = "Say \"hi\" \\ back & <b>: #1 for €5";
    record.infoUrl = "https://northwind.example/a/b?x=1&y=\"2\"";
    // Without an address the licence is written as a plain string; with one, as in the golden
    // file, it is an object holding identifier and url.
    record.facts.licenseUrl = "";
    record.facts.license = "MIT";
    const channel::ChannelExport exported = Export(record);
    const std::string bytes = Bytes(exported);
    EXPECT_NE(bytes.find(R"("description": "Say \"hi\" \\ back & <b>: #1 for €5",)"),
              std::string::npos)
        << bytes;
    EXPECT_NE(bytes.find(R"("license": "MIT",)"), std::string::npos);
    // Looks just for the front of the address, as its quotes are escaped in the file. The exact
    // value is compared after reading it back.
    EXPECT_NE(bytes.find("https://northwind.example/a/b"), std::string::npos);

    const ChannelRead read = Read(exported.files);
    const auto value = [&](std::string_view key) {
        for (const auto& [k, v] : read.fields) {
            if (k == key) return v;
        }
        return std::string("<none>");
    };
    EXPECT_EQ(value("desc45"), record.desc45);
    EXPECT_EQ(value("info-url"), record.infoUrl);
    EXPECT_EQ(value("version"), "1.3");
    EXPECT_EQ(value("pad-xml-url"), record.padXmlUrl);
    EXPECT_EQ(read.facts.license, "MIT");
    EXPECT_TRUE(read.findings.empty());
    ExpectRoundTrip(record);
    ExpectRoundTrip(NorthwindWidget());
}

TEST(ScoopReadBack, TheWorkedExampleGivesItsFactsBack) {
    const ChannelRead read = Read({{kPath, ReadFixture("scoop/bucket/widget.json")}});
    // There is no name, because this manifest has neither bin nor shortcut to show one. The
    // identifier Shareware comes back as the type of the record, whereas MIT in the test before
    // went to facts.license.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"version", "1.3"},
        {"desc45", "Sort, tag and find your files"},
        {"info-url", "https://northwind.example/widget/"},
        {"type", "Shareware"},
        {"pad-xml-url", "https://northwind.example/widget/widget.xml"},
    };
    EXPECT_EQ(read.fields, fields);
    EXPECT_EQ(read.facts.licenseUrl, "https://northwind.example/widget/license.html");
    ReleaseRecord expected = NorthwindWidget();
    // A manifest has no place for the scope, so it is cleared in the expected installers before
    // they are compared.
    for (Installer& installer : expected.facts.installers) installer.scope = "";
    EXPECT_EQ(read.facts.installers, expected.facts.installers);
}

TEST(ScoopReadBack, ARealBucketManifestIsImported) {
    const std::string bytes = ReadFixture("scoop/azurestorageexplorer.json");
    const ChannelFiles files = {{"bucket/azurestorageexplorer.json", bytes}};
    ASSERT_TRUE(Recognises(files[0].path, bytes));
    const ChannelRead read = Read(files);
    // No type is expected: the licence CC-BY-4.0 is kept in facts.license, checked below. The
    // repository stores no PAD address either, so pad-xml-url is absent.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"name", "Azure Storage Explorer"},
        {"version", "1.41.0"},
        {"desc45", "Easily manage the contents of Azure storage account."},
        {"info-url", "https://azure.microsoft.com/en-us/features/storage-explorer/"},
    };
    EXPECT_EQ(read.fields, fields);
    EXPECT_EQ(read.facts.license, "CC-BY-4.0");
    const std::vector<Installer> installers = {Installer{
        "https://github.com/microsoft/AzureStorageExplorer/releases/download/v1.41.0/"
        "StorageExplorer-windows-x64.exe",
        "x64", "inno", "380e09264282cb0b1c84f2d13bfbbebd6d48d66f522414ecedaa544e8cf5003f", "", ""}};
    EXPECT_EQ(read.facts.installers, installers);
    EXPECT_TRUE(read.findings.empty());

    // The bucket's repository stores LF and checks out CR LF; as stored, only the line ends
    // are found.
    std::vector<std::string> rules;
    for (const Finding& f : CheckFiles(files)) rules.push_back(f.rule);
    EXPECT_EQ(rules, (std::vector<std::string>{"scoop/format"}));
}

TEST(ScoopReadBack, HostileOrMalformedManifestsAreRefusedNamingTheFile) {
    const std::string golden = ReadFixture("scoop/bucket/widget.json");
    // The reason has to occur somewhere in the message after the file name. The first row exceeds
    // the limit by the 15 bytes around its text. The second nests 100000 lists, enough to exhaust
    // the stack of a reader that recurses without a limit, so the depth has to be refused in time.
    // The others are small and have one member of the wrong kind, or are no object at all.
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"over 4 MiB", "{\"version\": \"" + std::string(channel::kMaxChannelFileBytes, 'a') + "\"}",
         "larger than 4 MiB"},
        {"deep nesting", "{\"notes\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "nests"},
        {"not JSON", "{\"version\": \"1.3\",", "is not JSON"},
        {"a list", "[]", "not a JSON object"},
        {"a number as version", "{\"version\": 13}", "version is not a text"},
        {"architecture a list", "{\"architecture\": []}", "architecture is not an object"},
        {"unknown architecture", "{\"architecture\": {\"ia64\": {\"url\": \"https://a/b\"}}}",
         "ia64"},
        {"url a number", "{\"url\": 5}", "url is neither"},
        {"license a number", "{\"license\": 5}", "license is neither"},
        {"args an object", "{\"url\": \"https://a/b.exe\", \"installer\": {\"args\": {}}}",
         "installer.args"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        try {
            // Reaching the next line means nothing was thrown. An exception other than
            // ChannelError, for instance one from the JSON library, is not caught and fails the
            // test.
            Read({{"bucket/evil.json", row.bytes}});
            ADD_FAILURE() << "read";
        } catch (const ChannelError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with("bucket/evil.json: ")) << message;
            EXPECT_NE(message.find(row.reason), std::string::npos) << message;
        }
        // The check reports the same bytes instead of throwing.
        EXPECT_NO_THROW(CheckFiles({{"bucket/evil.json", row.bytes}}));
    }
    // Nesting as deep as the limit is still a manifest.
    std::string deep = "{\"version\": \"1\", \"notes\": ";
    // 63 lists inside the outer object make 64 levels.
    deep += std::string(63, '[') + std::string(63, ']') + "}";
    EXPECT_NO_THROW(Read({{"bucket/deep.json", deep}}));
    // No file at all is refused as well, and so is the golden manifest under a name that does not
    // end in .json.
    EXPECT_THROW(Read({}), ChannelError);
    EXPECT_THROW(Read({{"bucket/widget.yaml", golden}}), ChannelError);
}

TEST(ScoopReadBack, RecognisesManifestsOnly) {
    const std::string golden = ReadFixture("scoop/bucket/widget.json");
    // A manifest needs a .json name in any letter case, with either kind of slash, and an object
    // with a version. A byte order mark and blanks ahead of the brace are skipped. The
    // release.json row shows that a version alone is not enough, and the list in package.json
    // fails although its element has one.
    EXPECT_TRUE(Recognises("bucket/widget.json", golden));
    EXPECT_TRUE(Recognises("C:\\b\\WIDGET.JSON", "\xEF\xBB\xBF \r\n{\"version\": \"1\"}"));
    EXPECT_FALSE(Recognises("Widget_1.3.release.json", "{\"version\": \"1\", \"installers\": []}"));
    EXPECT_FALSE(Recognises("widget.yaml", golden));
    EXPECT_FALSE(Recognises("package.json", "[{\"version\": \"1\"}]"));
    EXPECT_FALSE(Recognises("other.json", "{\"name\": \"x\"}"));
}

TEST(ScoopReadBack, HashFormsAndListsKeepWhatTheRecordCanHold) {
    const std::string sha(64, 'a');
    // One architecture for each case: lists of two with a sha256: prefix on the first hash, an
    // MD5, and a hash without an address.
    const ChannelRead read = Read({{"bucket/x.json", R"({"version": "1", "architecture": {
        "64bit": {"url": ["https://a.example/x64.zip", "https://a.example/extra.zip"],
                  "hash": ["sha256:)" + sha + R"(", ")" + sha +
                                                         R"("]},
        "32bit": {"url": "https://a.example/x86.zip", "hash": "md5:)" +
                                                         std::string(32, 'f') +
                                                         R"("},
        "arm64": {"hash": ")" + sha + R"("}}})"}});
    ASSERT_EQ(read.facts.installers.size(), 2u);  // an architecture without url is no installer
    EXPECT_EQ(read.facts.installers[0].url, "https://a.example/x64.zip");
    // The prefix is taken off, leaving the bare 64 digits. The MD5 below leaves the field blank,
    // since a record can hold nothing but a SHA-256 there, and a finding says so.
    EXPECT_EQ(read.facts.installers[0].sha256, sha);
    EXPECT_EQ(read.facts.installers[1].sha256, "");
    std::vector<std::string> rules;
    // Rule and text are enough here; the path is the same for all, as one file was read. The arm64
    // entry gives no finding.
    for (const Finding& f : read.findings) rules.push_back(f.rule + " " + f.text);
    EXPECT_EQ(rules, (std::vector<std::string>{
                         "scoop/not-kept architecture.64bit.url lists 2 values; only the first is "
                         "kept",
                         "scoop/not-kept architecture.64bit.hash lists 2 values; only the first "
                         "is kept",
                         "scoop/not-kept architecture.32bit.hash md5:" + std::string(32, 'f') +
                             " is not a SHA-256; fill installer.sha256"}));
}

// Manifests of every shape the export makes, for the schema's own validator (a separate test
// reads the folder).
TEST(ScoopSamples, EveryShapeTheExportMakesIsWrittenForTheSchemaCheck) {
    // The first record stays as it is, so the plain example is among the samples. The others are
    // changed one by one below.
    std::vector<ReleaseRecord> records(6, NorthwindWidget());
    records[1].facts.installers = {Installer{"https://n.example/w13.exe", "neutral", "portable",
                                             std::string(64, 'a'), "", ""}};
    // Three architectures of three types, so the members for installing have to stand inside each
    // architecture.
    records[2].facts.installers = {
        Installer{"https://n.example/w13.exe", "x64", "exe", std::string(64, 'a'), "/S /D", ""},
        Installer{"https://n.example/w13-x86.zip", "x86", "zip", std::string(64, 'b'), "", ""},
        Installer{"https://n.example/w13-a.exe", "arm64", "portable", std::string(64, 'c'), "",
                  ""}};
    // Both addresses call for an added fragment, and the msi one holds no version to replace.
    records[3].facts.installers = {
        Installer{"https://n.example/get?f=w", "x64", "msi", std::string(64, 'a'), "", ""},
        Installer{"https://n.example/w13-x86.exe", "x86", "nullsoft", std::string(64, 'b'), "",
                  ""}};
    // A licence without an address is written as a string, and without the PAD address there is no
    // checkver.
    records[4].facts.licenseUrl = "";
    records[4].facts.license = "GPL-3.0-or-later";
    records[4].padXmlUrl = "";
    records[5].facts.installers = {
        Installer{"https://n.example/w13.exe", "x64", "burn", std::string(64, 'a'), "/quiet", ""},
        Installer{"https://n.example/w13-x86.exe", "x86", "burn", std::string(64, 'b'), "/quiet",
                  ""}};
    // Relative to the directory the test runs in. An existing folder is no error, and samples from
    // an earlier run are overwritten.
    std::filesystem::create_directories("scoop-samples");
    for (std::size_t at = 0; at < records.size(); ++at) {
        const channel::ChannelExport exported = Export(records[at]);
        EXPECT_FALSE(channel::HasErrors(exported.findings)) << at;
        // Binary, because text mode on Windows would turn the CR LF of the manifest into CR CR LF.
        std::ofstream out("scoop-samples/sample" + std::to_string(at) + ".json", std::ios::binary);
        out << Bytes(exported);
        EXPECT_TRUE(out.good());
        ExpectRoundTrip(records[at]);
    }
}

}  // namespace
}  // namespace pregonix::scoop
