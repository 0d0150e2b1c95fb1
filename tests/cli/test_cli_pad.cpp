// pad import, export and check on the command line, against the window-free operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "AppWorld.h"
#include "CliTesting.h"
#include "TempFolder.h"
#include "ops/CompanyOperations.h"
#include "ops/PadOperations.h"
#include "ops/ProgramOperations.h"
#include "text/Control.h"
#include "text/Cp1252.h"

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;
using app::Field;

constexpr std::string_view kPadVersion = "MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION";
constexpr std::string_view kEditor = "MASTER_PAD_VERSION_INFO/MASTER_PAD_EDITOR";

std::string Fixture(const std::string& name) {
    std::ifstream file(fs::path(PREGONIX_PAD_FIXTURES) / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class CliPad : public ::testing::Test {
  protected:
    std::string Place(const std::string& name) {
        const fs::path path = outside.path() / name;
        std::ofstream(path, std::ios::binary) << Fixture(name);
        return path.string();
    }
    CliResult Run(std::vector<std::string> arguments, const std::string& input = "") {
        return RunOn(folder.path(), std::move(arguments), input);
    }
    // Writes a PAD file of the test's own beside the folder.
    std::string PlaceBytes(const std::string& name, const std::string& bytes) {
        const fs::path path = outside.path() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    TempFolder folder;
    TempFolder outside;
};

TEST_F(CliPad, ImportCreatesTheVersionItNamesAndKeepsTheFile) {
    const std::string file = Place("full-3.11.xml");
    const CliResult dry = Run({"pad", "import", file, "--dry-run"});
    EXPECT_EQ(dry.code, 0) << dry.err;
    EXPECT_NE(dry.out.find("name: Tidy Clocks\n"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("kept in the document: Northwind_Extension/Northwind_Build: 8841"),
              std::string::npos);
    EXPECT_EQ(folder.Listing(), "");

    const CliResult done = Run({"pad", "import", file, "--company"});
    EXPECT_EQ(done.code, 0) << done.err;
    EXPECT_EQ(folder.Read("Tidy Clocks_3.2.1.pad.xml"), Fixture("full-3.11.xml"));
    const app::LoadedProgram loaded = app::LoadProgram(folder.path(), "Tidy Clocks_3.2.1._PI");
    const app::PadImport expected = app::ReadPadImport(Fixture("full-3.11.xml"));
    const app::FieldTexts shown = app::ShownProgramTexts(loaded.record);
    for (const app::FieldRow& fieldRow : app::FieldRows()) {
        if (fieldRow.stored) {
            EXPECT_EQ(shown[fieldRow.field], expected.texts[fieldRow.field]) << fieldRow.name;
        }
    }
    EXPECT_EQ(app::CompanyInfoAsStored(folder.path()).info[0], "Northwind Softworks");

    // Exported again, the kept document comes back with the saved values in it.
    const CliResult exported = Run({"pad", "export", "Tidy Clocks", "3.2.1"});
    EXPECT_EQ(exported.code, 0);
    const pad::PadRead back = pad::ReadPad(exported.out);
    EXPECT_EQ(back.values.at("Northwind_Extension/Northwind_Build"), "8841");
    EXPECT_EQ(back.values.at("Program_Info/Program_Name"), "Tidy Clocks");

    // A new version takes the kept document along.
    EXPECT_EQ(Run({"new-version", "Tidy Clocks", "3.2.1", "3.3"}).code, 0);
    EXPECT_EQ(folder.Read("Tidy Clocks_3.3.pad.xml"), Fixture("full-3.11.xml"));
}

TEST_F(CliPad, CharactersWindows1252LacksAreRefusedUnlessReplaced) {
    const std::string file = Place("unicode-4.0-utf16.xml");
    const CliResult refused = Run({"pad", "import", file, "--company"});
    EXPECT_EQ(refused.code, 65);
    EXPECT_NE(refused.err.find("--replace-unstorable"), std::string::npos) << refused.err;
    EXPECT_EQ(folder.Listing(), "");
    const CliResult replaced = Run({"pad", "import", file, "Pixel", "10", "--replace-unstorable"});
    EXPECT_EQ(replaced.code, 0) << replaced.err;
    EXPECT_TRUE(folder.Exists("Pixel_10._PI"));
    EXPECT_TRUE(folder.Exists("Pixel_10.pad.xml"));
}

TEST_F(CliPad, BadFilesAreRefusedAndWriteNothing) {
    EXPECT_EQ(Run({"pad", "import", Place("malformed.xml")}).code, 65);
    EXPECT_EQ(Run({"pad", "import", Place("not-pad.xml")}).code, 65);
    EXPECT_EQ(Run({"pad", "import", (outside.path() / "missing.xml").string()}).code, 66);
    EXPECT_EQ(Run({"pad", "check", "--file", Place("malformed.xml")}).code, 65);
    EXPECT_EQ(folder.Listing(), "");
}

TEST_F(CliPad, CheckExitsOneOnAnErrorAndListsTheFindings) {
    const std::string file = Place("full-3.11.xml");
    const CliResult check = Run({"pad", "check", "--file", file});
    // The 450-character description runs over two lines, which PAD does not allow.
    EXPECT_EQ(check.code, 1) << check.out << check.err;
    EXPECT_NE(check.out.find("error\tdesc450\tholds a line break"), std::string::npos) << check.out;
    const nlohmann::json list =
        nlohmann::json::parse(Run({"--json", "pad", "check", "--file", file}).out);
    ASSERT_TRUE(list.is_array());
    EXPECT_EQ(list.at(0).at("severity"), "error");
    // Each finding names the rule it breaks, for tools that match on it.
    EXPECT_EQ(list.at(0).at("path"), "Program_Descriptions/English/Char_Desc_450");
    EXPECT_EQ(list.at(0).at("rule"), "pad.line-break");

    // The same file imported and checked as export would write it: the lines are joined.
    ASSERT_EQ(Run({"pad", "import", file}).code, 0);
    const CliResult exported = Run({"pad", "check", "Tidy Clocks", "3.2.1"});
    EXPECT_EQ(exported.out.find("Char_Desc_450"), std::string::npos) << exported.out;
    EXPECT_EQ(exported.out.find("desc450"), std::string::npos) << exported.out;
}

// A file beside the output whose name the export's temporary copy once had is another
// program's, and stays as it is.
TEST_F(CliPad, ExportLeavesAFileNamedLikeItsTemporaryCopyAlone) {
    ASSERT_EQ(Run({"pad", "import", Place("full-3.11.xml")}).code, 0);
    outside.Write("out.xml.tmp", "someone else's");
    const std::string out = (outside.path() / "out.xml").string();
    const CliResult exported = Run({"pad", "export", "Tidy Clocks", "3.2.1", "-o", out});
    EXPECT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(outside.Read("out.xml.tmp"), "someone else's");
    EXPECT_EQ(outside.Listing(), "full-3.11.xml\nout.xml\nout.xml.tmp\n");
}

// A fixture with one element's text replaced, e.g. a version the record cannot hold.
std::string WithElement(std::string bytes, const std::string& element, const std::string& text) {
    const std::string open = "<" + element + ">";
    const std::size_t start = bytes.find(open);
    EXPECT_NE(start, std::string::npos) << element;
    const std::size_t end = bytes.find("</" + element + ">", start);
    return bytes.replace(start + open.size(), end - start - open.size(), text);
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The elements an export fills from a field that PAD keeps on one line.
bool IsOneLineFieldElement(std::string_view path) {
    static const std::set<std::string, std::less<>> paths = [] {
        std::set<std::string, std::less<>> built = {
            "Program_Info/Program_Release_Month", "Program_Info/Program_Release_Day",
            "Program_Info/Program_Release_Year", "Company_Info/Contact_Info/Contact_First_Name",
            "Company_Info/Contact_Info/Contact_Last_Name"};
        for (const app::FieldRow& row : app::FieldRows()) {
            if (!row.pad.empty()) built.emplace(row.pad);
        }
        built.erase("Program_Descriptions/English/Char_Desc_2000");
        return built;
    }();
    return paths.contains(path);
}

// What the export of a field the author did not change holds: the document's own value, whole,
// with its lines joined only where PAD wants one line and the document runs it over several.
std::string AsTheDocumentHasIt(std::string_view path, const std::string& value) {
    const std::string single = pad::SingleLine(value);
    return IsOneLineFieldElement(path) && single != Trimmed(value) ? single : value;
}

// Imports a PAD file, then exports the version unchanged; the export must hold every element as
// the file does (values cut or turned into "?" for the record included) and add nothing but
// the editor's name: no initial text of a field, no element the file lacked.
struct RoundTrip {
    std::string name;
    std::string fixture;
    std::vector<std::string> options;
};

// A failing row is named by its test; its bytes would say nothing.
[[maybe_unused]] void PrintTo(const RoundTrip& row, std::ostream* out) {
    *out << row.name;
}

class CliPadRoundTrip : public CliPad, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(CliPadRoundTrip, ChangesNoElementTheAuthorDidNotEdit) {
    const RoundTrip& row = GetParam();
    const std::string original = Fixture(row.fixture);
    std::vector<std::string> import = {"pad", "import", Place(row.fixture)};
    import.insert(import.end(), row.options.begin(), row.options.end());
    const CliResult imported = Run(import);
    ASSERT_EQ(imported.code, 0) << imported.err;
    const app::PadImport named = app::ReadPadImport(original);
    const CliResult exported =
        Run({"pad", "export", text::Cp1252ToUtf8(named.texts[Field::appName]),
             text::Cp1252ToUtf8(named.texts[Field::appVer])});
    ASSERT_EQ(exported.code, 0) << exported.err;

    const pad::Values before = pad::ReadPad(original).values;
    const pad::Values after = pad::ReadPad(exported.out).values;
    for (const auto& [path, value] : before) {
        ASSERT_TRUE(after.contains(path)) << path;
        if (path == kPadVersion) {
            EXPECT_EQ(after.at(path), "3.11");
        } else if (path == kEditor) {
            EXPECT_EQ(after.at(path), "Pregonix 2.1");
        } else {
            EXPECT_EQ(after.at(path), AsTheDocumentHasIt(path, value)) << path;
        }
    }
    for (const auto& [path, value] : after) {
        EXPECT_TRUE(before.contains(path) || path == kEditor) << "added " << path << ": " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pad, CliPadRoundTrip,
    ::testing::Values(
        RoundTrip{"Full311", "full-3.11.xml", {}},
        RoundTrip{"Full311WithCompany", "full-3.11.xml", {"--company"}},
        RoundTrip{"IndentedWindows1252", "indented-windows-1252.xml", {}},
        RoundTrip{"IndentedWindows1252WithCompany", "indented-windows-1252.xml", {"--company"}},
        RoundTrip{"Unicode40Replaced", "unicode-4.0-utf16.xml", {"--replace-unstorable"}},
        RoundTrip{"Unicode40ReplacedWithCompany",
                  "unicode-4.0-utf16.xml",
                  {"--company", "--replace-unstorable"}},
        // Values longer than their record fields (OS list, requirements, keywords, the 45
        // description, a 250 description wrapped on indented lines), a contact whose last name
        // has a blank, a day without its zero, CDATA, entities and character references.
        RoundTrip{"LongValues", "long-values-3.11.xml", {}},
        RoundTrip{"LongValuesWithCompany", "long-values-3.11.xml", {"--company"}},
        RoundTrip{"NoCompanyBlock", "no-company-1.15.xml", {}},
        RoundTrip{"NoCompanyBlockWithCompany", "no-company-1.15.xml", {"--company"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(CliPad, ImportKeepsTheWholeTextOfWhatItCutsForTheRecord) {
    const CliResult imported = Run({"pad", "import", Place("long-values-3.11.xml"), "--company"});
    ASSERT_EQ(imported.code, 0) << imported.err;
    const app::LoadedProgram loaded = app::LoadProgram(folder.path(), "Ledger Lark_4.10.2._PI");
    const app::FieldTexts shown = app::ShownProgramTexts(loaded.record);
    EXPECT_EQ(shown[Field::appPlatform], "WinXP,Win7 x32,Win7 x64,Windows 8,WinVista,WinVist");
    // Wrapped on indented lines in the file, the 250 description fits its field whole.
    EXPECT_EQ(shown[Field::app250],
              "Ledger Lark keeps the books of a household or a small business: its accounts, "
              "budgets that add up, invoices with your own logo, and reports your accountant can "
              "read at once. It imports bank statements in OFX, QIF and CSV and never sends data.");
    // The layout's indentation is no part of the 2000 description; a list's own indent is.
    EXPECT_TRUE(shown[Field::app2000].starts_with(
        "Ledger Lark keeps the books of a household or a small business.\r\n\r\nFeatures:\r\n"
        "  - accounts, budgets and savings goals\r\n"))
        << shown[Field::app2000];
    EXPECT_NE(imported.out.find("too long: platform (Program_Info/Program_OS_Support): cut at 50"),
              std::string::npos)
        << imported.out;
    EXPECT_EQ(imported.out.find("desc250 (Program_Descriptions/English/Char_Desc_250)"),
              std::string::npos)
        << imported.out;
}

// Only what the author changes after the import is written over the document's values.
TEST_F(CliPad, AnExportWritesTheFieldsTheAuthorChangedAndOnlyThose) {
    ASSERT_EQ(Run({"pad", "import", Place("long-values-3.11.xml"), "--company"}).code, 0);
    ASSERT_EQ(Run({"set", "Ledger Lark", "4.10.2", "platform=WinXP,Win7 x64",
                   "requirements=1 GB RAM", "release=2025-12-01", "desc45=Books that add up"})
                  .code,
              0);
    ASSERT_EQ(Run({"company", "contact=Mary Ann Smith"}).code, 0);
    const CliResult exported = Run({"pad", "export", "Ledger Lark", "4.10.2"});
    ASSERT_EQ(exported.code, 0) << exported.err;
    const pad::Values before = pad::ReadPad(Fixture("long-values-3.11.xml")).values;
    const pad::Values after = pad::ReadPad(exported.out).values;
    const std::map<std::string, std::string> changed = {
        {"Program_Info/Program_OS_Support", "WinXP,Win7 x64"},
        {"Program_Info/Program_System_Requirements", "1 GB RAM"},
        {"Program_Info/Program_Release_Month", "12"},
        {"Program_Info/Program_Release_Day", "01"},
        {"Program_Info/Program_Release_Year", "2025"},
        {"Program_Descriptions/English/Char_Desc_45", "Books that add up"},
        {"Company_Info/Contact_Info/Contact_First_Name", "Mary Ann"},
        {"Company_Info/Contact_Info/Contact_Last_Name", "Smith"},
        {std::string(kPadVersion), "3.11"},
        {std::string(kEditor), "Pregonix 2.1"}};
    for (const auto& [path, value] : before) {
        const auto edited = changed.find(path);
        EXPECT_EQ(after.at(path),
                  edited != changed.end() ? edited->second : AsTheDocumentHasIt(path, value))
            << path;
    }
    EXPECT_EQ(after.size(), before.size());
}

// A name or version cut to its field would name another version: never cut, refused.
struct LongKey {
    std::string name;
    std::string element;
    std::string value;
    std::vector<std::string> options;
    std::string message;
};

[[maybe_unused]] void PrintTo(const LongKey& row, std::ostream* out) {
    *out << row.name;
}

class CliPadLongKey : public CliPad, public ::testing::WithParamInterface<LongKey> {};

TEST_P(CliPadLongKey, IsRefusedNamingTheFieldAndItsLimit) {
    const LongKey& row = GetParam();
    // The version the cut would have replaced.
    ASSERT_EQ(Run({"set", "Tidy Clocks", "2.0.0-beta.1", "desc45=The first beta", "--create"}).code,
              0);
    const auto before = FolderBytes(folder.path());
    std::vector<std::string> import = {
        "pad", "import",
        PlaceBytes("beta.xml", WithElement(WithElement(Fixture("full-3.11.xml"), "Program_Version",
                                                       "2.0.0-beta.1"),
                                           row.element, row.value))};
    import.insert(import.end(), row.options.begin(), row.options.end());
    const CliResult result = Run(import);
    EXPECT_EQ(result.code, 65) << result.out << result.err;
    EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
    EXPECT_EQ(FolderBytes(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Pad, CliPadLongKey,
    ::testing::Values(
        LongKey{"VersionOf13",
                "Program_Version",
                "2.0.0-beta.10",
                {},
                "version \"2.0.0-beta.10\" is longer than the version field's 12 characters"},
        LongKey{"VersionOf13DryRun",
                "Program_Version",
                "2.0.0-beta.10",
                {"--dry-run"},
                "version \"2.0.0-beta.10\" is longer than the version field's 12 characters"},
        LongKey{"VersionOf13UnderAnotherName",
                "Program_Version",
                "\n    2.0.0-beta.10\n  ",
                {"Tidy Clocks", "2.0.0-beta.1"},
                "version \"2.0.0-beta.10\" is longer than the version field's 12 characters"},
        LongKey{
            "NameOf51",
            "Program_Name",
            std::string(51, 'N'),
            {},
            "name \"" + std::string(51, 'N') + "\" is longer than the name field's 50 characters"}),
    [](const auto& info) { return info.param.name; });

// A control character in a PAD file is refused with its element and place; a NUL is not XML.
struct ControlInFile {
    std::string name;
    std::string element;
    std::string text;
    std::string path;
    std::string problem;
};

[[maybe_unused]] void PrintTo(const ControlInFile& row, std::ostream* out) {
    *out << row.name;
}

class CliPadControl : public CliPad, public ::testing::WithParamInterface<ControlInFile> {};

TEST_P(CliPadControl, IsRefusedOnImportAndAnErrorOfTheCheck) {
    const ControlInFile& row = GetParam();
    const std::string file =
        PlaceBytes("control.xml", WithElement(Fixture("full-3.11.xml"), row.element, row.text));
    const CliResult imported = Run({"pad", "import", file});
    EXPECT_EQ(imported.code, 65) << imported.out;
    EXPECT_NE(imported.err.find(row.path + ": " + row.problem), std::string::npos) << imported.err;
    EXPECT_EQ(folder.Listing(), "");

    const CliResult check = Run({"pad", "check", "--file", file});
    EXPECT_EQ(check.code, 1) << check.out << check.err;
    EXPECT_NE(check.out.find("\t" + row.problem + "\t"), std::string::npos) << check.out;
    // Shown, the value holds no control character that a terminal would obey.
    EXPECT_FALSE(pad::ValueControlCharacter(check.out).has_value()) << check.out;
}

INSTANTIATE_TEST_SUITE_P(
    Pad, CliPadControl,
    ::testing::Values(ControlInFile{"EscapeByReference", "Char_Desc_45", "Clocks &#x1b;[31mred",
                                    "Program_Descriptions/English/Char_Desc_45",
                                    "holds the control character U+001B at character 8"},
                      ControlInFile{"RawByteInAnExtension", "Northwind_Build",
                                    "88\x01"
                                    "41",
                                    "Northwind_Extension/Northwind_Build",
                                    "holds the control character U+0001 at character 3"},
                      ControlInFile{"BellInTheLongDescription", "Char_Desc_2000", "Ring\tring &#7;",
                                    "Program_Descriptions/English/Char_Desc_2000",
                                    "holds the control character U+0007 at character 11"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CliPad, AReferenceToNulIsNotXmlNotAnEmptyField) {
    const std::string file = PlaceBytes(
        "zero-reference.xml", WithElement(Fixture("full-3.11.xml"), "Char_Desc_45", "&#0;x"));
    const CliResult imported = Run({"pad", "import", file});
    EXPECT_EQ(imported.code, 65);
    EXPECT_NE(imported.err.find("a character reference to U+0000"), std::string::npos)
        << imported.err;
    EXPECT_EQ(Run({"pad", "check", "--file", file}).code, 65);
    EXPECT_EQ(folder.Listing(), "");
}

// A record that holds a control character (written before such text was refused) is never
// written as a character reference no XML reader takes.
TEST_F(CliPad, ARecordWithAControlCharacterIsNotExportedAndTheCheckSaysWhy) {
    app::FieldTexts texts;
    texts[Field::appName] = "Widget";
    texts[Field::appVer] = "1.2";
    texts[Field::app45] =
        "a\x01"
        "b";
    app::SaveProgram(folder.path(), store::EmptyProgramRecord(), texts);
    const CliResult exported = Run({"pad", "export", "Widget", "1.2"});
    EXPECT_EQ(exported.code, 65) << exported.out;
    EXPECT_EQ(exported.out.find("&#"), std::string::npos) << exported.out;
    EXPECT_NE(exported.err.find("U+0001"), std::string::npos) << exported.err;
    const CliResult check = Run({"pad", "check", "Widget", "1.2"});
    EXPECT_EQ(check.code, 1);
    EXPECT_NE(check.out.find("error\tdesc45\tholds the control character U+0001 at character 2"),
              std::string::npos)
        << check.out;
}

// The initial texts are what a new record starts with, not facts: they are never exported.
TEST_F(CliPad, AnExportWritesNoInitialTextAndTheCheckNamesEachField) {
    // A fresh document: company.dat holds the company fields' initial texts.
    ASSERT_EQ(
        Run({"set", "Widget", "1.2", "--create", "file=file name", "desc45=45 byte description"})
            .code,
        0);
    const CliResult exported = Run({"pad", "export", "Widget", "1.2"});
    ASSERT_EQ(exported.code, 0) << exported.err;
    const pad::Values values = pad::ReadPad(exported.out).values;
    for (const app::FieldRow& row : app::FieldRows()) {
        const std::string initial = pad::SingleLine(row.initial);
        if (initial.empty()) continue;
        for (const auto& [path, value] : values) {
            EXPECT_NE(pad::SingleLine(value), initial) << path << " holds " << row.name << "'s";
        }
    }
    EXPECT_EQ(values.at("Company_Info/Company_Name"), "");
    EXPECT_EQ(values.at("Company_Info/Contact_Info/Author_Email"), "");

    const CliResult check = Run({"pad", "check", "Widget", "1.2"});
    for (const std::string line :
         {"warning\tfile\tstill holds its initial text\tfile name",
          "warning\tdesc45\tstill holds its initial text\t45 byte description",
          "warning\tcompany name\tstill holds its initial text\tText2",
          "warning\tcompany email\tstill holds its initial text\tText9"}) {
        EXPECT_NE(check.out.find(line + "\n"), std::string::npos) << line << "\n" << check.out;
    }
}

// The window's Check and Export and the command line's see one saved version alike: the saved
// program and the company record in company.dat, never an unsaved edit of the company box.
TEST(PadWindowAndCommandLine, GiveTheSameFindingsAndBytesForOneSavedVersion) {
    AppWorld world;
    TempFolder outside;
    const fs::path file = outside.path() / "ledger.xml";
    std::ofstream(file, std::ios::binary) << Fixture("long-values-3.11.xml");
    const auto cli = [&](std::vector<std::string> arguments) {
        return RunOn(world.folder.path(), std::move(arguments));
    };
    ASSERT_EQ(cli({"pad", "import", file.string(), "--company"}).code, 0);
    ASSERT_EQ(cli({"set", "Ledger Lark", "4.10.2", "type=shareware", "file=file name"}).code, 0);
    ASSERT_TRUE(world.Load("Ledger Lark_4.10.2._PI"));
    // The company box still shows what it showed at start-up, and the user types into it.
    world.window.field(Field::CoEmail) = "not an address";

    world.window.findingChosen.reset();
    world.app.CheckPadFile();
    ASSERT_EQ(world.window.findingsShown.size(), 1u) << world.window.lastMessage().text;
    const CliResult check = cli({"--json", "pad", "check", "Ledger Lark", "4.10.2"});
    EXPECT_EQ(check.code, 1);
    std::vector<app::FindingRow> expected;
    for (const nlohmann::json& finding : nlohmann::json::parse(check.out)) {
        const std::string path = finding.at("path");
        const std::string key = finding.at("field");
        std::string subject = text::Utf8ToCp1252Replacing(path);
        if (!key.empty()) {
            const auto field =
                app::FieldKeyed(key, path.starts_with("Company_Info") ? app::Container::CompanyBox
                                                                      : app::Container::ClientArea);
            EXPECT_TRUE(field.has_value()) << key;
            subject = std::string(app::FieldRowOf(*field).label);
        }
        expected.push_back({(finding.at("severity") == "warning" ? "(warning) " : "") + subject,
                            text::Utf8ToCp1252Replacing(finding.at("problem").get<std::string>()),
                            text::Utf8ToCp1252Replacing(finding.at("value").get<std::string>())});
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(world.window.findingsShown.front(), expected);

    const fs::path target = outside.path() / "exported.xml";
    world.window.answers.push_back(app::Answer::Yes);  // export in spite of the errors
    world.window.chosenFiles.push_back(target);
    world.app.ExportPadFile();
    std::ifstream written(target, std::ios::binary);
    std::ostringstream bytes;
    bytes << written.rdbuf();
    EXPECT_EQ(bytes.str(), cli({"pad", "export", "Ledger Lark", "4.10.2"}).out);
}

}  // namespace
}  // namespace pregonix::testing
