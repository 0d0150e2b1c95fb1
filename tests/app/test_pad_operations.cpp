// PAD files into and out of the fields: what an import sets and reports, what an export writes
// and keeps, and the same through the window's commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppTest.h"
#include "ops/PadOperations.h"
#include "ops/ProgramOperations.h"

#include "store/FixedText.h"

namespace pregonix::testing {
namespace {

using app::Field;
using app::PadProblemKind;
namespace fs = std::filesystem;

// Reads a fixture in binary mode, so CR LF pairs and UTF-16 bytes arrive unchanged; tests below
// compare whole files byte for byte. A missing file gives an empty string, which records a failure
// naming the fixture but does not stop the test.
std::string Fixture(const std::string& name) {
    std::ifstream file(fs::path(PREGONIX_PAD_FIXTURES) / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    EXPECT_FALSE(bytes.str().empty()) << name;
    return bytes.str();
}

// Kind and path must both match exactly, so a false answer rules out this one pair and says
// nothing about other problems with the same element.
bool HasProblem(const app::PadImport& import, PadProblemKind kind, std::string_view path) {
    for (const app::PadProblem& p : import.problems) {
        if (p.kind == kind && p.path == path) return true;
    }
    return false;
}

// The preview's row about this field (its label, or a PAD path) that says `says`, if any.
const app::FindingRow* PreviewRow(const std::vector<app::FindingRow>& rows, std::string_view field,
                                  std::string_view says) {
    // The field is compared whole but the problem text only in part. That keeps "Name", the
    // company's label, from matching the "Program Name" row, and lets a few words stand for a
    // longer message.
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const app::FindingRow& row) {
        return row.field == field && row.problem.find(says) != std::string::npos;
    });
    // The pointer leads into the caller's vector and is good only while that vector stands
    // unchanged. Callers assert that it is not null before they read through it.
    return it == rows.end() ? nullptr : &*it;
}

TEST(PadImport, AFullFileFillsEveryMappedFieldAsTheWindowStoresIt) {
    const app::PadImport import = app::ReadPadImport(Fixture("full-3.11.xml"));
    EXPECT_EQ(import.texts[Field::appName], "Tidy Clocks");
    EXPECT_EQ(import.texts[Field::appVer], "3.2.1");
    // PAD holds the release date as separate month, day and year elements; the import joins them
    // into one text, year first.
    EXPECT_EQ(import.texts[Field::appRelease], "2026-07-04");
    EXPECT_EQ(import.texts[Field::appFileName], "tidyclk321.zip");
    EXPECT_EQ(import.texts[Field::appOldFile], "tidyclk320.zip");
    EXPECT_EQ(import.texts[Field::appBytes], "2359296");
    // An ampersand cannot stand bare in XML text, so the import must hand over the decoded
    // character.
    EXPECT_EQ(import.texts[Field::appCategory], "Desktop::Clocks & Alarms");
    // Field texts are Windows-1252, one byte a character: 0xC9 is the capital E with an acute
    // accent. The letter g ends the hex escape here; the euro literal below is split because the
    // digits after it would be read as part of the escape.
    EXPECT_EQ(import.texts[Field::CoAdd1], "12 Rue de l'\xC9glise");
    // One field holds the whole contact, built from the first name "Jean Marc" and the last name
    // "Dubois".
    EXPECT_EQ(import.texts[Field::CoContact], "Jean Marc Dubois");
    EXPECT_EQ(import.texts[Field::CoPhone], "+1 514 555 0100");
    // Multi-line in the window: CR LF between the lines; "\x80" is the euro sign.
    EXPECT_NE(import.texts[Field::app250].find("\x80"
                                               "22.95"),
              std::string::npos);
    // PAD keeps the 450 description on one line, whatever the window's field allows; the
    // import joins its lines as an export would.
    EXPECT_EQ(import.texts[Field::app450].substr(0, 73),
              "Tidy Clocks puts the time of every city you care about on your desktop. A");
    // Unlike the 450 description, this one keeps its lines, and the blank line between paragraphs
    // survives as two CR LF pairs.
    EXPECT_NE(import.texts[Field::app2000].find("desktop.\r\n\r\n- Alarms"), std::string::npos);
    EXPECT_FALSE(app::HasUnstorable(import));
    // What Pregonix has no field for is kept, and said so.
    EXPECT_TRUE(
        HasProblem(import, PadProblemKind::NotMapped, "Northwind_Extension/Northwind_Build"));
    EXPECT_TRUE(HasProblem(import, PadProblemKind::NotMapped, "Company_Info/City_Town"));
    // The counterpart to the two checks above: an element that has a field must not be reported as
    // unmapped.
    EXPECT_FALSE(HasProblem(import, PadProblemKind::NotMapped, "Program_Info/Program_Name"));
    // The import carries the file's own bytes along, not a rewritten document, so a later save can
    // store exactly what was read.
    EXPECT_EQ(import.kept, Fixture("full-3.11.xml"));
}

TEST(PadImport, WhatDoesNotFitIsCutOrReplacedAndSaidSo) {
    const app::PadImport unicode = app::ReadPadImport(Fixture("unicode-4.0-utf16.xml"));
    // This is the summary of the per-element problems: one character that Windows-1252 lacks is
    // enough to make it true.
    EXPECT_TRUE(app::HasUnstorable(unicode));
    EXPECT_TRUE(HasProblem(unicode, PadProblemKind::Unstorable, "Company_Info/Company_Name"));
    // Only the character that cannot be stored becomes a question mark; the rest of the name is
    // kept.
    EXPECT_EQ(unicode.texts[Field::CoName], "?mega Labs");
    EXPECT_TRUE(
        HasProblem(unicode, PadProblemKind::TooLong, "Program_Descriptions/English/Char_Desc_45"));
    // The cut is made at the field's size and not at a word. The file's text has 49 characters, so
    // the last four, "view", go and the space before them stays as the 45th.
    EXPECT_EQ(unicode.texts[Field::app45].size(), 45u);

    const app::PadImport indented = app::ReadPadImport(Fixture("indented-windows-1252.xml"));
    EXPECT_EQ(indented.texts[Field::appName], "Brew Timer");
    EXPECT_EQ(indented.texts[Field::app45], "Times your coffee to the second");
    EXPECT_EQ(indented.texts[Field::appRelease], "2001-03-09");
    // The size is taken over as the text the file has, thousands comma included; it is not parsed
    // into a number.
    EXPECT_EQ(indented.texts[Field::appBytes], "266,752");
}

TEST(PadImport, ChangedFieldsAreTheProgramAndCompanyFieldsThatDiffer) {
    const app::PadImport import = app::ReadPadImport(Fixture("full-3.11.xml"));
    // Starting from a copy makes the two sets equal, so each difference found later comes from one
    // of the three assignments below.
    app::FieldTexts current = import.texts;
    EXPECT_TRUE(app::ChangedFields(import.texts, current).empty());
    current[Field::appCost] = "9.95";
    current[Field::CoName] = "Someone Else";
    current[Field::Text1] = "the text pane is no field of a record";
    // The vectors are compared in order as well as content, so the program's field has to come
    // before the company's. Text1 differs too but must be left out.
    EXPECT_EQ(app::ChangedFields(import.texts, current),
              (std::vector<Field>{Field::appCost, Field::CoName}));
}

TEST(PadExport, AnImportedFileWrittenBackKeepsWhatPregonixHasNoFieldFor) {
    const std::string original = Fixture("full-3.11.xml");
    app::PadImport import = app::ReadPadImport(original);
    import.texts[Field::appVer] = "3.2.2";
    import.texts[Field::appRelease] = "08/15/2026";
    // The original goes in as the base document: field values are written into it, and whatever no
    // field covers stays where it was.
    const std::string exported = app::ExportPad(import.texts, original);
    const pad::PadRead back = pad::ReadPad(exported);
    EXPECT_EQ(back.values.at("Program_Info/Program_Version"), "3.2.2");
    // The date typed as 08/15/2026 is split month first into three elements, and the month keeps
    // its leading zero.
    EXPECT_EQ(back.values.at("Program_Info/Program_Release_Month"), "08");
    EXPECT_EQ(back.values.at("Program_Info/Program_Release_Day"), "15");
    EXPECT_EQ(back.values.at("Program_Info/Program_Release_Year"), "2026");
    EXPECT_EQ(back.values.at("Northwind_Extension/Northwind_Build"), "8841");
    // The values read back are UTF-8, where the accented e takes the two bytes C3 A9, unlike the
    // single-byte texts of the fields.
    EXPECT_EQ(back.values.at("Program_Descriptions/French/Keywords"),
              "horloge, r\xC3\xA9veil, fuseau");
    // The contact is split at its last word: "Jean Marc Dubois" gives "Dubois" as the last name
    // and everything before it as the first.
    EXPECT_EQ(back.values.at("Company_Info/Contact_Info/Contact_First_Name"), "Jean Marc");
    EXPECT_EQ(back.values.at("Company_Info/Contact_Info/Contact_Last_Name"), "Dubois");
    // The export puts its own name and version in the editor element, even when the rest of the
    // document came from elsewhere.
    EXPECT_EQ(back.values.at("MASTER_PAD_VERSION_INFO/MASTER_PAD_EDITOR"), "Pregonix 2.1");
    // The 450-character description is one line in PAD.
    EXPECT_EQ(back.values.at("Program_Descriptions/English/Char_Desc_450").find('\n'),
              std::string::npos);
}

TEST(PadExport, AFreshFileFillsTheAuthorAndEveryEmailFromTheContact) {
    app::FieldTexts texts;
    texts[Field::appName] = "Widget";
    texts[Field::appVer] = "1.2";
    texts[Field::CoContact] = "Jo Ann Smith";
    texts[Field::CoEmail] = "jo@acme.example";
    // An empty second argument means there is no document to build on, so the export starts a new
    // one in the 3.11 format.
    const pad::PadRead back = pad::ReadPad(app::ExportPad(texts, ""));
    EXPECT_EQ(back.version, "3.11");
    EXPECT_EQ(back.values.at("Company_Info/Contact_Info/Author_First_Name"), "Jo Ann");
    EXPECT_EQ(back.values.at("Company_Info/Contact_Info/Author_Last_Name"), "Smith");
    for (const char* email :
         {"Company_Info/Contact_Info/Author_Email", "Company_Info/Support_Info/Sales_Email",
          "Company_Info/Support_Info/Support_Email", "Company_Info/Support_Info/General_Email"}) {
        // One address fills four elements. A missing element makes at() throw, which fails the
        // test just as a wrong address would.
        EXPECT_EQ(back.values.at(email), "jo@acme.example") << email;
    }
    // Every element of the format is there, empty where Pregonix knows nothing.
    for (const pad::Path& path : pad::Pad311Paths()) EXPECT_TRUE(back.values.count(path)) << path;
}

TEST(PadCheckOfExport, FindingsNameTheFieldTheyComeFrom) {
    app::FieldTexts texts;
    texts[Field::appName] = "Widget";
    texts[Field::appVer] = "1.2";
    texts[Field::appStatus] = "shareware";
    // The check takes the same texts and base document as the export, so it judges the file that
    // would be written, here against version 3.11.
    const std::vector<app::FormatFinding> findings =
        app::CheckPadExport(texts, "", pad::PadVersion::V311);
    EXPECT_TRUE(app::HasErrors(findings));
    bool typeNamed = false;
    for (const app::FormatFinding& f : findings) {
        if (f.element == "Program_Info/Program_Type") {
            // The flag is assigned, not accumulated: if several findings concern this element, the
            // last one decides. With no such finding it stays false and the test fails.
            typeNamed = f.field == Field::appStatus && f.value == "shareware";
        }
        // The name is filled in properly, so a finding about it would mean that the check
        // complains without cause.
        EXPECT_NE(f.element, "Program_Info/Program_Name") << f.message;
    }
    EXPECT_TRUE(typeNamed);
}

// Runs the PAD commands against the fake window. Tests queue the files and answers the user would
// give, then call the command, which takes them as it asks.
class PadWindow : public AppTest {
  protected:
    fs::path WriteOutside(const std::string& name, const std::string& bytes) {
        const fs::path path = outside.path() / name;
        // The stream is a temporary, so it is closed and its bytes are on disk by the end of this
        // statement, before a command opens the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Kept apart from the program folder, so files made here never show up in the folder listings
    // the tests compare.
    TempFolder outside;
};

TEST_F(PadWindow, ImportPreviewsThenFillsTheFieldsAndSaveKeepsTheDocument) {
    window.chosenFiles.push_back(WriteOutside("tidy.xml", Fixture("full-3.11.xml")));
    window.answers.push_back(app::Answer::No);  // Cancel
    app.ImportPadFile();
    EXPECT_TRUE(window.messages.empty()) << "the preview is the findings table, not a box";
    // The front element is read next, which an empty list does not have; hence an assertion that
    // ends the test.
    ASSERT_EQ(window.findingsAsked.size(), 1u);
    const FakeWindow::FindingsQuestion& preview = window.findingsAsked.front();
    EXPECT_EQ(preview.title, "Import PAD File");
    EXPECT_EQ(preview.acceptCaption, "Import");
    const std::vector<app::FindingRow>& rows = preview.rows;
    ASSERT_NE(PreviewRow(rows, "Program Name", "changes"), nullptr);
    // A "changes" row carries the new value, the one the field will hold after the import.
    EXPECT_EQ(PreviewRow(rows, "Program Name", "changes")->value, "Tidy Clocks");
    ASSERT_NE(PreviewRow(rows, "Name", "changes"), nullptr);
    EXPECT_EQ(PreviewRow(rows, "Name", "changes")->value, "Northwind Softworks");
    // What no field holds is listed one element a row, with its value.
    ASSERT_NE(PreviewRow(rows, "Company_Info/City_Town", "no field"), nullptr);
    EXPECT_EQ(PreviewRow(rows, "Company_Info/City_Town", "no field")->value,
              "Montr\xE9"
              "al");
    // A mapped element must not appear among those that have no field.
    EXPECT_EQ(PreviewRow(rows, "Program Name", "no field"), nullptr);
    EXPECT_EQ(window.field(Field::appName), "");  // cancelled: nothing changed

    // The file written for the cancelled import is still there and is chosen again; only the
    // answer differs this time.
    window.chosenFiles.push_back(outside.path() / "tidy.xml");
    window.answers.push_back(app::Answer::Yes);  // Import
    app.ImportPadFile();
    EXPECT_EQ(window.field(Field::appName), "Tidy Clocks");
    EXPECT_EQ(window.field(Field::CoName), "Northwind Softworks");
    EXPECT_TRUE(window.isVisible(app::Pane::CompanyBox)) << "the company facts differ";
    EXPECT_EQ(folder.Listing(), "company.dat\n") << "nothing is written before Save";

    window.answers.push_back(app::Answer::Yes);
    app.SaveProgram();
    // No field was edited after the import, so the document stored beside the program record must
    // equal the imported file byte for byte. Its name is made from the program's name and version.
    EXPECT_EQ(folder.Read("Tidy Clocks_3.2.1.pad.xml"), Fixture("full-3.11.xml"));
    EXPECT_TRUE(folder.Exists("Tidy Clocks_3.2.1._PI"));
    EXPECT_EQ(FailuresSince(), 0u);
}

// A text cut to its field and characters Windows-1252 lacks are each a row of the preview,
// with the value as the file has it; unscripted, the preview cancels and nothing changes.
TEST_F(PadWindow, ThePreviewNamesWhatIsCutOrReplaced) {
    window.chosenFiles.push_back(WriteOutside("omega.xml", Fixture("unicode-4.0-utf16.xml")));
    app.ImportPadFile();
    ASSERT_EQ(window.findingsAsked.size(), 1u);
    const std::vector<app::FindingRow>& rows = window.findingsAsked.front().rows;
    const app::FindingRow* cut = PreviewRow(rows, "45 Byte Description", "will be cut");
    ASSERT_NE(cut, nullptr);
    EXPECT_NE(cut->problem.find("45 characters"), std::string::npos) << cut->problem;
    // The row shows the whole text from the file, so the user can see what the cut to 45
    // characters will drop.
    EXPECT_EQ(cut->value, "Fly through your photos with a pixel-perfect view");
    // The company name has two rows, one for the replaced character and one for the change; the
    // words searched for tell them apart.
    const app::FindingRow* replaced = PreviewRow(rows, "Name", "Windows-1252 cannot hold");
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->value, "?mega Labs");
    ASSERT_NE(PreviewRow(rows, "Name", "changes"), nullptr) << "and the change itself";
    // No answer was queued for this import, so the preview must be counted as one question without
    // a script.
    EXPECT_EQ(window.unscriptedQuestions, 1);
    EXPECT_EQ(window.field(Field::CoName), app::InitialFieldTexts()[Field::CoName]);
    // A cancelled import must also let go of the document, or a later save could store a file the
    // user turned down.
    EXPECT_FALSE(app.HoldsImportedPad());
}

TEST_F(PadWindow, ABadFileIsRefusedWithItsReasonAndChangesNothing) {
    for (const char* name : {"malformed.xml", "not-pad.xml"}) {
        SCOPED_TRACE(name);
        // Cleared on each turn so that the count of one below belongs to this file alone.
        window.messages.clear();
        window.chosenFiles.push_back(WriteOutside(name, Fixture(name)));
        app.ImportPadFile();
        ASSERT_EQ(window.messages.size(), 1u);
        EXPECT_EQ(window.lastMessage().icon, app::Icon::Critical);
        EXPECT_EQ(window.field(Field::appName), "");
    }
    window.chosenFiles.push_back(std::nullopt);  // a cancelled dialog does nothing
    app.ImportPadFile();
    EXPECT_EQ(folder.Listing(), "company.dat\n");
}

TEST_F(PadWindow, CheckShowsTheFindingsAndGoesToTheChosenField) {
    window.field(Field::appName) = "Widget";
    window.field(Field::appVer) = "1.2";
    window.field(Field::appStatus) = "shareware";
    // The first check runs with nothing chosen, only to learn which row is about the type.
    window.findingChosen.reset();
    app.CheckPadFile();
    ASSERT_EQ(window.findingsShown.size(), 1u);
    std::size_t typeRow = 0;
    const auto& rows = window.findingsShown.front();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Errors carry the bare label, while warnings have "(warning) " in front, so this matches
        // an error row only.
        if (rows[r].field == "Type") typeRow = r;
    }
    // The index starts at zero, so a missing "Type" row would go unnoticed in the loop; comparing
    // the value catches that.
    ASSERT_EQ(rows[typeRow].value, "shareware");
    // The choice is a row index. It holds for the second check because the fields have not changed
    // in between. From here on only the index is used, since the second check may add to the list
    // that the rows refer into.
    window.findingChosen = typeRow;
    app.CheckPadFile();
    EXPECT_EQ(window.focused, Field::appStatus);
}

TEST_F(PadWindow, ExportAsksWhenTheCheckFindsErrorsAndWritesWhereChosen) {
    window.field(Field::appName) = "Widget";
    window.field(Field::appVer) = "1.2";
    window.answers.push_back(app::Answer::No);  // go back: the findings show
    app.ExportPadFile();
    EXPECT_EQ(window.findingsShown.size(), 1u);
    // The question comes before the file dialog, so going back never asks for a target.
    EXPECT_TRUE(window.fileDialogs.empty());

    const fs::path target = outside.path() / "widget.xml";
    window.answers.push_back(app::Answer::Yes);  // export anyway
    window.chosenFiles.push_back(target);
    app.ExportPadFile();
    // Asserted first, because the next step reads the file.
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(pad::ReadPad(outside.Read("widget.xml")).values.at("Program_Info/Program_Name"),
              "Widget");
    EXPECT_EQ(FailuresSince(), 0u);
}

// Another program's PAD file imported over a loaded version takes nothing of it: the fields
// the file does not set start from the blank form, and the record from a blank one.
TEST_F(PadWindow, ImportOverALoadedVersionStartsFromTheBlankForm) {
    // None of these three fields is set by the file imported below, so any of these texts found
    // afterwards would have leaked from Widget.
    window.field(Field::appFileName) = "widget11.zip";
    window.field(Field::appSysReq) = "Lots of RAM";
    window.field(Field::appPAD_HTML) = "http://widget.example/pad.html";
    SaveAs("Widget", "1.1");
    window.answers.push_back(app::Answer::Yes);
    app.RetireProgram();
    Load("Widget_1.1._PI");

    window.chosenFiles.push_back(WriteOutside("brew.xml", Fixture("indented-windows-1252.xml")));
    window.answers.push_back(app::Answer::Yes);  // Import
    app.ImportPadFile();
    EXPECT_EQ(window.field(Field::appName), "Brew Timer");
    EXPECT_EQ(window.field(Field::appFileName), "file name");
    EXPECT_EQ(window.field(Field::appSysReq), "8 MB RAM, Mouse");
    EXPECT_EQ(window.field(Field::appPAD_HTML), "http://www (PAD html file)");
    // The reset is shown as a change as well: the user sees that "widget11.zip" will give way to
    // the initial text.
    ASSERT_NE(PreviewRow(window.findingsAsked.back().rows, "File Name", "changes"), nullptr);
    EXPECT_EQ(PreviewRow(window.findingsAsked.back().rows, "File Name", "changes")->value,
              "file name");

    window.answers.push_back(app::Answer::Yes);
    app.SaveProgram();
    // Read back from disk, since the window's fields could look right while the record still
    // carried Widget's retired status.
    const store::ProgramRecord saved = app::LoadProgram(folder.path(), "Brew Timer_1.0._PI").record;
    EXPECT_EQ(saved.status, app::kActive) << "Widget 1.1 is retired, Brew Timer is not";
    EXPECT_EQ(store::ShownText(saved, store::RecordText::fileName), "file name");

    // The initial text is no fact: the export leaves the file as it was, without a file name.
    const fs::path target = outside.path() / "brew-out.xml";
    window.answers.push_back(app::Answer::Yes);  // export in spite of the check's errors
    window.chosenFiles.push_back(target);
    app.ExportPadFile();
    const pad::Values values = pad::ReadPad(outside.Read("brew-out.xml")).values;
    // The element must be absent, not just empty. A document that was imported gains no element
    // for an initial text, whereas a fresh export lists every element of the format.
    EXPECT_FALSE(values.contains("Program_Info/File_Info/Filename_Versioned"));
    EXPECT_FALSE(values.contains("Program_Info/Program_System_Requirements"));
    EXPECT_EQ(FailuresSince(), 0u);
}

// The file's version is saved already: the import starts from its saved fields, as the command
// line's does, so that what the file lacks (the PAD html address) is not lost.
TEST_F(PadWindow, ImportOfASavedVersionStartsFromItsSavedFields) {
    window.field(Field::appPAD_HTML) = "http://cafebits.example/pad.html";
    window.field(Field::appSysReq) = "Any PC";
    SaveAs("Brew Timer", "1.0");
    // Without this reset Widget would be saved with Brew Timer's address and requirements, and the
    // test could pass on those leftovers.
    window.fields = app::InitialFieldTexts();
    SaveAs("Widget", "1.1");
    // Widget is the loaded version when the import runs, so the saved fields must be found by the
    // name and version in the file, not by what the window shows.
    Load("Widget_1.1._PI");

    window.chosenFiles.push_back(WriteOutside("brew.xml", Fixture("indented-windows-1252.xml")));
    window.answers.push_back(app::Answer::Yes);
    app.ImportPadFile();
    EXPECT_EQ(window.field(Field::appName), "Brew Timer");
    EXPECT_EQ(window.field(Field::appPAD_HTML), "http://cafebits.example/pad.html");
    EXPECT_EQ(window.field(Field::appSysReq), "Any PC");
}

// Cut, a name or version would name another version; a control character could not be
// exported. Either refuses the whole file with a message, and the window keeps its fields.
TEST_F(PadWindow, ALongVersionOrAControlCharacterRefusesTheImport) {
    std::string longVersion = Fixture("full-3.11.xml");
    // The new version has 13 characters, one more than the field takes. If the fixture lost the
    // old version, find() would give npos and replace() would throw, so the case cannot pass
    // unnoticed.
    longVersion.replace(longVersion.find("3.2.1"), 5, "2.0.0-beta.10");
    std::string control = Fixture("full-3.11.xml");
    // The character reference follows the five letters of "World", which is why the message names
    // character 6, counted from one.
    control.replace(control.find("World clocks"), 5, "World&#x1b;");
    const std::pair<std::string, std::string> cases[] = {
        {longVersion, "Version \"2.0.0-beta.10\" is longer than the Version field's 12 characters"},
        {control,
         "Program_Descriptions/English/Char_Desc_45 holds the control character U+001B at "
         "character 6"}};
    const app::FieldTexts before = window.fields;
    for (const auto& [bytes, words] : cases) {
        window.messages.clear();
        window.chosenFiles.push_back(WriteOutside("refused.xml", bytes));
        app.ImportPadFile();
        ASSERT_EQ(window.messages.size(), 1u) << words;
        EXPECT_EQ(window.lastMessage().icon, app::Icon::Critical);
        EXPECT_NE(window.lastMessage().text.find(words), std::string::npos)
            << window.lastMessage().text;
        // All the fields are compared, so even a partly applied import would fail here.
        EXPECT_EQ(window.fields, before);
        EXPECT_FALSE(app.HoldsImportedPad());
    }
}

// A new form's initial texts are no facts: the export writes none of them, and the check says
// which fields still hold theirs.
TEST_F(PadWindow, AFreshFormExportsNoInitialTextAndTheCheckNamesEachField) {
    // Only name and version are typed; the other fields keep their initial texts.
    TypeProgram("Widget", "1.2");
    app.CheckPadFile();
    ASSERT_EQ(window.findingsShown.size(), 1u);
    const std::vector<app::FindingRow>& rows = window.findingsShown.front();
    for (const app::FindingRow& wanted :
         {app::FindingRow{"(warning) File Name", "still holds its initial text", "file name"},
          app::FindingRow{"(warning) 250 Byte Description", "still holds its initial text",
                          "250 byte description"},
          app::FindingRow{"(warning) Date", "still holds its initial text", "release"},
          app::FindingRow{"(warning) Name", "still holds its initial text", "Text2"},
          app::FindingRow{"(warning) Contact", "still holds its initial text", "Text8"}}) {
        // Whole rows are compared: label with its warning mark, message and value.
        EXPECT_NE(std::find(rows.begin(), rows.end(), wanted), rows.end()) << wanted.field;
    }

    const fs::path target = outside.path() / "widget.xml";
    window.answers.push_back(app::Answer::Yes);
    window.chosenFiles.push_back(target);
    app.ExportPadFile();
    const pad::Values values = pad::ReadPad(outside.Read("widget.xml")).values;
    for (const auto& [path, value] : values) {
        for (const app::FieldRow& row : app::FieldRows()) {
            // Empty initial texts are skipped, because elements left empty on purpose would
            // otherwise match them.
            if (!pad::SingleLine(row.initial).empty()) {
                // Both sides are joined to one line first, since an initial text could otherwise
                // escape notice through a mere difference in line breaks.
                EXPECT_NE(pad::SingleLine(value), pad::SingleLine(row.initial)) << path;
            }
        }
    }
    EXPECT_EQ(values.at("Program_Info/Program_Name"), "Widget");
    // The element is written but empty: the company's initial text has been left out.
    EXPECT_EQ(values.at("Company_Info/Company_Name"), "");
}

TEST_F(PadWindow, SizesComeFromTheChosenReleaseFile) {
    window.chosenFiles.push_back(
        WriteOutside("widget12.zip", std::string(3 * 1024 * 1024 / 2, 'z')));
    app.TakeReleaseSizes();
    // Half of 3 * 1024 * 1024 is 1572864 bytes. Divided by 1024 that is 1536 KB, and by 1024 again
    // 1.5 MB, shown with two decimals.
    EXPECT_EQ(window.field(Field::appBytes), "1572864");
    EXPECT_EQ(window.field(Field::appKB), "1536");
    EXPECT_EQ(window.field(Field::appMB), "1.50");
    // Only the file's name goes into the field, not the folder it was chosen from.
    EXPECT_EQ(window.field(Field::appFileName), "widget12.zip");
}

TEST_F(PadWindow, AReleaseFileWhoseNameHoldsAControlCharacterChangesNoField) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows file names cannot hold control characters";
#else
    window.chosenFiles.push_back(WriteOutside("widget\x1B[2J.zip", "z"));
    app.TakeReleaseSizes();
    // "widget" takes the first six places, so the escape character is at position 7.
    EXPECT_TRUE(OneFailureNaming(window, "", "U+001B at position 7"));
    // The name is refused before anything is filled in: the sizes, which could have been taken,
    // also keep their initial texts.
    EXPECT_EQ(window.field(Field::appFileName), "file name");
    EXPECT_EQ(window.field(Field::appBytes), "size bytes");
#endif
}

}  // namespace
}  // namespace pregonix::testing
