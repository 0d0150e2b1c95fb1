// pad import, export and check on the command line, against the window-free operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CliTesting.h"
#include "TempFolder.h"
#include "app/CompanyOperations.h"
#include "app/PadOperations.h"
#include "app/ProgramOperations.h"

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;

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

}  // namespace
}  // namespace pregonix::testing
