/*
 * Describes the whole menu bar as one compile-time table that ties each Menu value to its name,
 * caption, kind and, where it has one, the WindowController function to run. EntryOf uses the enum
 * value as the row index, so the rows must follow the enum, which the static_assert enforces. The
 * pane mode sets agree with the title arrays in PaneModes.cpp, and the rows whose last value is
 * true are the four entries of kStatusMenus there. Change both places together.
 */
#include "app/Menus.h"

#include <array>

#include "app/BuildSettings.h"
#include "app/WindowController.h"

namespace pregonix::app {

namespace {

using C = WindowController;
constexpr MenuKind kTitle = MenuKind::Title;
constexpr MenuKind kItem = MenuKind::Item;
// A separator has an empty caption and no command, yet it needs its own enum value and name,
// because rows are found by position.
constexpr MenuKind kSeparator = MenuKind::Separator;
// Carried by Programs and Company Info, the two titles that all five pane modes disable.
constexpr PaneModes kAll = PaneModes::All();
// For a title that stays usable in its own mode. Select Site carries
// AllBut(PaneMode::SubmissionList): it is disabled in the other four modes but not while the site
// list is shown, so Close Site List stays within reach.
constexpr PaneModes AllBut(PaneMode mode) {
    return PaneModes::AllBut(mode);
}

// The menu bar, once. A new command is one row here and one function of the controller; new
// items of the Programs menu go after a separator at its end, so the menus keep their places.
constexpr std::array<MenuEntry, kMenuCount> kMenus = {{
    {Menu::mu_programs, "mu_programs", "Programs", kTitle, nullptr, kAll},
    {Menu::mu_retrievePI, "mu_retrievePI", "Retrieve Program Information", kItem,
     &C::ShowProgramFiles},
    {Menu::mu_savePI, "mu_savePI", "Save Program Information", kItem, &C::SaveProgram},
    {Menu::space1, "space1", "", kSeparator},
    {Menu::mu_Retire, "mu_Retire", "Retire this Program", kItem, &C::RetireProgram},
    {Menu::mu_reactivate, "mu_reactivate", "Reactivate this Program", kItem, &C::ReactivateProgram},
    {Menu::space2, "space2", "", kSeparator},
    {Menu::mu_importPAD, "mu_importPAD", "Import PAD File...", kItem, &C::ImportPadFile},
    {Menu::mu_exportPAD, "mu_exportPAD", "Export PAD File...", kItem, &C::ExportPadFile},
    {Menu::mu_checkPAD, "mu_checkPAD", "Check PAD File", kItem, &C::CheckPadFile},
    {Menu::mu_releaseSizes, "mu_releaseSizes", "Sizes From Release File...", kItem,
     &C::TakeReleaseSizes},

    {Menu::mu_selectsite, "mu_selectsite", "Select Site", kTitle, nullptr,
     AllBut(PaneMode::SubmissionList), true},
    {Menu::mu_listwebs, "mu_listwebs", "Website Form Submissions", kItem, &C::ShowPendingWebSites},
    {Menu::mu_listemails, "mu_listemails", "Email Submissions", kItem, &C::ShowPendingMailSites},
    {Menu::mu_closeLists, "mu_closeLists", "Close Site List", kItem, &C::CloseSiteList},

    {Menu::mu_email, "mu_email", "Email Editor", kTitle, nullptr, AllBut(PaneMode::Announcement),
     true},
    {Menu::mu_mailcompose, "mu_mailcompose", "Compose Pregonix Format", kItem,
     &C::ComposeOwnAnnouncement},
    {Menu::mu_mailtoNewestShareware, "mu_mailtoNewestShareware", settings::NewReleasesCaption,
     kItem, &C::ComposeNewReleasesAnnouncement},
    {Menu::mu_mailtoSimtel, "mu_mailtoSimtel", settings::UploadArchiveCaption, kItem,
     &C::ComposeUploadArchiveAnnouncement},
    {Menu::mu_emailclose, "mu_emailclose", "Close Mail Window", kItem, &C::CloseAnnouncement},

    {Menu::mu_history, "mu_history", "History", kTitle, nullptr,
     AllBut(PaneMode::DistributionRecord)},
    {Menu::mu_history_success,
     "mu_history_success",
     "Record Success",
     kItem,
     &C::RecordSuccess,
     {},
     true},
    {Menu::mu_history_failure,
     "mu_history_failure",
     "Record Failure / Pass",
     kItem,
     &C::RecordFailure,
     {},
     true},
    {Menu::mu_history_show, "mu_history_show", "Display Record", kItem, &C::ShowDistributionRecord},
    {Menu::mu_history_closerecord, "mu_history_closerecord", "Close Record", kItem,
     &C::CloseDistributionRecord},

    {Menu::mu_sitemaint, "mu_sitemaint", "Maintain Site Lists", kTitle, nullptr,
     AllBut(PaneMode::MaintenanceList)},
    {Menu::mu_maintWeb, "mu_maintWeb", "Web Site List", kItem, &C::MaintainWebList},
    {Menu::mu_maintEmail, "mu_maintEmail", "Email List", kItem, &C::MaintainMailList},
    {Menu::mu_maintEdit, "mu_maintEdit", "Edit Site", kItem, &C::EditSite},
    {Menu::mu_maintAdd, "mu_maintAdd", "Add Site", kItem, &C::AddSite},
    {Menu::mu_maintClose, "mu_maintClose", "Close Site Editor", kItem, &C::CloseMaintenance},

    {Menu::mu_companyinfo, "mu_companyinfo", "Company Info", kTitle, &C::ShowCompanyInfo, kAll},

    {Menu::mu_notes, "mu_notes", "Notes", kTitle, nullptr, AllBut(PaneMode::Notes)},
    {Menu::mu_opennotes, "mu_opennotes", "Open Notes", kItem, &C::OpenNotes},
    {Menu::mu_savenotes, "mu_savenotes", "Close/Save notes", kItem, &C::SaveNotes},

    {Menu::mu_help, "mu_help", "Help", kTitle},
    {Menu::mu_helpContents, "mu_helpContents", "Contents", kItem, &C::ShowHelpContents},
    {Menu::mu_helpAbout, "mu_helpAbout", "About", kItem, &C::ShowAbout},
}};

// Compares each row's enum value with its index. If the rows of mu_savePI and space1 were swapped,
// the check would fail at index 2. The test for an empty name catches rows missing at the end,
// which the array would otherwise fill with default values.
constexpr bool RowsFollowTheEnum() {
    for (std::size_t i = 0; i < kMenus.size(); ++i) {
        if (kMenus[i].menu != static_cast<Menu>(i) || kMenus[i].name.empty()) return false;
    }
    // Items hold no link to their title and simply follow it, so an item before the first title
    // would belong to no menu.
    return kMenus.front().kind == MenuKind::Title;
}
static_assert(RowsFollowTheEnum(), "one row per menu entry, in the order of the Menu enum");

}  // namespace

// The span refers to a table with static storage, so it stays valid for the whole run.
std::span<const MenuEntry, kMenuCount> MenuEntries() {
    return kMenus;
}

// `menu` must be an enumerator that has a row, as its value is the index: mu_savePI gives
// kMenus[2].
const MenuEntry& EntryOf(Menu menu) {
    return kMenus[static_cast<std::size_t>(menu)];
}

}  // namespace pregonix::app
