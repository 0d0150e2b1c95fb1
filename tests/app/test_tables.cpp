// The field and menu tables against facts written out here on their own, and the refusals of
// every command that needs a loaded program, as one table.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AppTest.h"
#include "LayoutItems.h"
#include "compose/AnnouncementLayouts.h"
#include "store/FixedText.h"
#include "window/PaneModes.h"

namespace pregonix::testing {
namespace {

using app::Field;
using app::Menu;
using app::PaneMode;

// The set holds views of the names, not copies, so it relies on the table's texts outliving the
// loop.
TEST(FieldTable, NamesAreUnique) {
    std::set<std::string_view> names;
    for (const app::FieldRow& fieldRow : app::FieldRows()) {
        // insert reports false in second when the name is already there, so a duplicate fails at
        // its own row and prints the name, where the size check below would only show that the
        // counts differ.
        EXPECT_TRUE(names.insert(fieldRow.name).second) << fieldRow.name;
    }
    EXPECT_EQ(names.size(), app::FieldRows().size());
}

// Each program field, the record member it is kept in, and its limit.
struct Stored {
    Field field;
    // A pointer to member, so that one loop can read a different string of the record for each
    // row, as record.*s.member.
    std::string store::ProgramRecord::*member;
    int limit;
};
// Written out by hand and not taken from the field table, so a wrong limit or member there shows
// up. A new program field needs a row here, or its limit and member go unchecked.
const Stored kStored[] = {
    {Field::appName, &store::ProgramRecord::name, 50},
    {Field::appVer, &store::ProgramRecord::version, 12},
    {Field::appFileName, &store::ProgramRecord::fileName, 50},
    {Field::appRelease, &store::ProgramRecord::releaseDate, 10},
    {Field::appBytes, &store::ProgramRecord::sizeBytes, 10},
    {Field::appKB, &store::ProgramRecord::sizeKB, 6},
    {Field::appMB, &store::ProgramRecord::sizeMB, 5},
    {Field::appOldFile, &store::ProgramRecord::replacesFile, 50},
    {Field::appStatus, &store::ProgramRecord::programType, 50},
    {Field::appCost, &store::ProgramRecord::cost, 10},
    {Field::appPlatform, &store::ProgramRecord::platform, 50},
    {Field::appCategory, &store::ProgramRecord::category, 100},
    {Field::appKeywords, &store::ProgramRecord::keywords, 200},
    {Field::appSysReq, &store::ProgramRecord::systemRequirements, 50},
    {Field::appPrimaryDL, &store::ProgramRecord::primaryDownloadUrl, 100},
    {Field::appSecondaryDL, &store::ProgramRecord::secondaryDownloadUrl, 100},
    {Field::appInfoHTML, &store::ProgramRecord::infoPageUrl, 100},
    {Field::appScreenShotDL, &store::ProgramRecord::screenshotUrl, 100},
    {Field::app45, &store::ProgramRecord::description45, 45},
    {Field::app80, &store::ProgramRecord::description80, 80},
    {Field::app250, &store::ProgramRecord::description250, 250},
    {Field::app450, &store::ProgramRecord::description450, 450},
    {Field::app2000, &store::ProgramRecord::description2000, 2000},
    {Field::appPAD_HTML, &store::ProgramRecord::padHtmlUrl, 100},
    {Field::appPAD_XML, &store::ProgramRecord::padXmlUrl, 100},
};

// Goes one way and back: texts by field into a record, then the record into shown texts. The
// expected values come from the store's own FixedAssign and Trim, so this tests which member and
// which limit a field gets, not how those two functions work.
TEST(FieldTable, EveryProgramFieldIsKeptInItsOwnRecordMemberAtItsLimit) {
    app::FieldTexts texts;
    for (const Stored& s : kStored)
        texts[s.field] = " text of " + std::string(app::FieldName(s.field));
    const store::ProgramRecord record = app::WithProgramTexts(store::EmptyProgramRecord(), texts);
    for (const Stored& s : kStored) {
        SCOPED_TRACE(app::FieldName(s.field));
        EXPECT_EQ(app::FieldLimit(s.field), s.limit);
        EXPECT_EQ(record.*s.member, store::FixedAssign(texts[s.field], s.limit));
    }
    // Shown again trimmed, and nothing outside the program fields.
    const app::FieldTexts shown = app::ShownProgramTexts(record);
    // Walks the whole field table, not just kStored. A field without a row there was given no text
    // above, so this also fails if ShownProgramTexts puts something into a field the record does
    // not keep.
    for (const app::FieldRow& fieldRow : app::FieldRows()) {
        const std::size_t limit = static_cast<std::size_t>(app::FieldLimit(fieldRow.field));
        EXPECT_EQ(shown[fieldRow.field],
                  store::Trim(store::FixedAssign(texts[fieldRow.field], limit)))
            << fieldRow.name;
    }
    // A limit of 0 is the answer for a field that is not kept in the program record; three such
    // fields are sampled.
    for (const Field f : {Field::CoName, Field::SiteTech, Field::Text1}) {
        EXPECT_EQ(app::FieldLimit(f), 0) << app::FieldName(f);
    }
}

// Each field holds its own name as its text, so whatever arrives in a company line or an
// announcement member tells which field it was taken from.
TEST(FieldTable, CompanyLinesAndAnnouncementFieldsFollowTheirFields) {
    app::FieldTexts texts;
    for (const app::FieldRow& fieldRow : app::FieldRows())
        texts[fieldRow.field] = std::string(fieldRow.name);
    const store::CompanyInfo info = app::CompanyInfoOf(texts);
    // kCompanyFields is indexed by line, so it needs an entry for each line of CompanyInfo, in the
    // same order.
    for (std::size_t line = 0; line < info.size(); ++line) {
        EXPECT_EQ(info[line], app::FieldName(kCompanyFields[line]));
    }
    const compose::AnnouncementFields f = app::AnnouncementFieldsOf(texts);
    EXPECT_EQ(f.appSysReq, "appSysReq");
    EXPECT_EQ(f.appPAD_XML, "appPAD_XML");
    EXPECT_EQ(f.app2000, "app2000");
    EXPECT_EQ(f.CoEmail, "CoEmail");
    // Starts without texts, so a match below can come only from PutCompanyInfo.
    app::FieldTexts back;
    app::PutCompanyInfo(back, info);
    for (const Field f2 : kCompanyFields) EXPECT_EQ(back[f2], texts[f2]);
}

TEST(MenuTable, NamesAndKindsAreInMenuOrder) {
    const std::vector<std::string> titles = {"mu_programs", "mu_selectsite", "mu_email",
                                             "mu_history",  "mu_sitemaint",  "mu_companyinfo",
                                             "mu_notes",    "mu_help"};
    // Titles are collected in table order, so the one comparison after the loop catches a missing,
    // an extra and a moved title. mu_companyinfo is the one title that runs a command itself,
    // hence its exception in the check.
    std::vector<std::string> seen;
    for (const app::MenuEntry& entry : app::MenuEntries()) {
        if (entry.kind == app::MenuKind::Title) seen.emplace_back(entry.name);
        // Every item runs a command; separators and the titles that open a menu run none.
        EXPECT_EQ(entry.run != nullptr,
                  entry.kind == app::MenuKind::Item || entry.menu == Menu::mu_companyinfo)
            << entry.name;
    }
    EXPECT_EQ(seen, titles);
    EXPECT_EQ(app::EntryOf(Menu::space1).kind, app::MenuKind::Separator);
}

// Each pane mode disables every title but its own and Help.
TEST(MenuTable, EachPaneModeDisablesEveryTitleButItsOwnAndHelp) {
    // A pane mode without a row here is not tested, so a new mode needs one with the title that
    // stays enabled.
    struct Case {
        PaneMode mode;
        Menu own;
    };
    const Case cases[] = {{PaneMode::SubmissionList, Menu::mu_selectsite},
                          {PaneMode::MaintenanceList, Menu::mu_sitemaint},
                          {PaneMode::DistributionRecord, Menu::mu_history},
                          {PaneMode::Announcement, Menu::mu_email},
                          {PaneMode::Notes, Menu::mu_notes}};
    for (const Case& c : cases) {
        // A new window for each mode, so that titles disabled by one mode cannot affect the next.
        FakeWindow window;
        app::EnterPaneMode(window, c.mode);
        for (const app::MenuEntry& entry : app::MenuEntries()) {
            const bool title = entry.kind == app::MenuKind::Title;
            // Items and separators stay enabled in these modes. In Notes, for example, mu_notes
            // and mu_help stay on and the other six of the eight titles go off.
            const bool kept = !title || entry.menu == c.own || entry.menu == Menu::mu_help;
            EXPECT_EQ(window.menu(entry.menu), kept) << entry.name;
        }
        app::LeavePaneMode(window, c.mode);
        // Leaving has to enable the whole menu again, whichever mode was entered.
        for (const app::MenuEntry& entry : app::MenuEntries()) EXPECT_TRUE(window.menu(entry.menu));
    }
}

// A command that needs a loaded program refuses without one and changes nothing.
struct Guarded {
    // Becomes the test's name, so it must be unique among the rows and hold only letters, digits
    // and underscores. Only the pointer is kept: the text must live as long as the rows.
    const char* name;
    Menu menu;
    app::Message refusal;
};
const app::Message kSelectAProgram{"Select a program!", "Nothing to do", app::Buttons::Ok,
                                   app::Icon::Information, app::DefaultButton::First};
// Every announcement layout's item among them, from the layout table.
std::vector<Guarded> GuardedCommands() {
    // The refusal is part of the row because ShowDistributionRecord has its own: lower case, with
    // an empty second text and no icon.
    std::vector<Guarded> rows = {
        {"ShowPendingWebSites", Menu::mu_listwebs, kSelectAProgram},
        {"ShowPendingMailSites", Menu::mu_listemails, kSelectAProgram},
        {"RecordSuccess", Menu::mu_history_success, kSelectAProgram},
        {"RecordFailure", Menu::mu_history_failure, kSelectAProgram},
        {"ShowDistributionRecord",
         Menu::mu_history_show,
         {"select a program", "", app::Buttons::Ok, app::Icon::None, app::DefaultButton::First}},
    };
    for (const compose::LayoutRow& layout : compose::kAnnouncementLayouts) {
        // value() throws for a layout without a menu item, so such a layout cannot drop out of the
        // cases unnoticed. data() passes on a bare pointer, which relies on the layout's name
        // ending in a null character.
        rows.push_back({layout.menu.data(), testing::ItemOf(layout).value(), kSelectAProgram});
    }
    return rows;
}

// AppTest is the fixture already, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class NoProgramLoaded : public AppTest, public ::testing::WithParamInterface<Guarded> {};

TEST_P(NoProgramLoaded, RefusesAndChangesNothing) {
    // An empty name and names of blanks alone all count as no program loaded.
    for (const char* program : {"", " ", "   "}) {
        // The window is shared by the three rounds, and each round expects exactly one message.
        window.messages.clear();
        app.AssumeLoadedProgram(program);
        app.AssumePickedSite("http://a.example/ ");
        // Taken after the setup calls and right before the command, so a difference can only come
        // from the command.
        const std::string listing = folder.Listing();
        app.RunMenuCommand(GetParam().menu);
        EXPECT_EQ(window.messages, std::vector<app::Message>{GetParam().refusal});
        EXPECT_EQ(folder.Listing(), listing);
        // With both panes hidden and the whole menu enabled, no pane mode was entered before the
        // refusal.
        EXPECT_FALSE(window.isVisible(app::Pane::List1));
        EXPECT_FALSE(window.isVisible(app::Pane::Text1));
        for (const app::MenuEntry& entry : app::MenuEntries()) EXPECT_TRUE(window.menu(entry.menu));
        EXPECT_EQ(app.CurrentSite(), "http://a.example/ ");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGuardedCommand, NoProgramLoaded,
                         ::testing::ValuesIn(GuardedCommands()),
                         [](const ::testing::TestParamInfo<Guarded>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace pregonix::testing
