#include "window/Menus.h"

#include <array>
#include <utility>

#include "compose/AnnouncementLayouts.h"
#include "ops/BuildSettings.h"
#include "window/WindowController.h"

namespace pregonix::app {

namespace {

using C = WindowController;
constexpr MenuKind kTitle = MenuKind::Title;
constexpr MenuKind kItem = MenuKind::Item;
constexpr MenuKind kSeparator = MenuKind::Separator;
constexpr PaneModes kAll = PaneModes::All();
constexpr PaneModes AllBut(PaneMode mode) {
    return PaneModes::AllBut(mode);
}

// What the Email Editor item of this documented name runs: composing the layout whose row in
// compose::kAnnouncementLayouts names it (nothing when no row does).
template <std::size_t... I>
constexpr Command ComposeCommandOf(std::string_view name, std::index_sequence<I...>) {
    Command found = nullptr;
    ((compose::kAnnouncementLayouts[I].menu == name
          ? static_cast<void>(found = &C::ComposeLayout<static_cast<AnnouncementLayout>(I)>)
          : static_cast<void>(0)),
     ...);
    return found;
}
constexpr Command ComposeCommand(std::string_view name) {
    return ComposeCommandOf(name, std::make_index_sequence<compose::kAnnouncementLayoutCount>());
}
constexpr MenuEntry ComposeItem(Menu menu, std::string_view name, std::string_view caption,
                                char accessKey) {
    return {menu, name, caption, accessKey, kItem, ComposeCommand(name)};
}

// The menu bar, once. A new command is one row here and one function of the controller; new
// items of the Programs menu go after a separator at its end, so the menus keep their places.
constexpr std::array<MenuEntry, kMenuCount> kMenus = {{
    {Menu::mu_programs, "mu_programs", "Programs", 'P', kTitle, nullptr, kAll},
    {Menu::mu_retrievePI, "mu_retrievePI", "Retrieve Program Information", 'R', kItem,
     &C::ShowProgramFiles},
    {Menu::mu_savePI,
     "mu_savePI",
     "Save Program Information",
     'S',
     kItem,
     &C::SaveProgram,
     {},
     false,
     "Ctrl+S"},
    {Menu::space1, "space1", "", 0, kSeparator},
    {Menu::mu_Retire, "mu_Retire", "Retire this Program", 't', kItem, &C::RetireProgram},
    {Menu::mu_reactivate, "mu_reactivate", "Reactivate this Program", 'a', kItem,
     &C::ReactivateProgram},
    {Menu::space2, "space2", "", 0, kSeparator},
    {Menu::mu_importPAD, "mu_importPAD", "Import PAD File...", 'I', kItem, &C::ImportPadFile},
    {Menu::mu_exportPAD, "mu_exportPAD", "Export PAD File...", 'E', kItem, &C::ExportPadFile},
    {Menu::mu_checkPAD, "mu_checkPAD", "Check PAD File", 'C', kItem, &C::CheckPadFile},
    {Menu::mu_releaseSizes, "mu_releaseSizes", "Sizes From Release File...", 'z', kItem,
     &C::TakeReleaseSizes},
    {Menu::space3, "space3", "", 0, kSeparator},
    {Menu::mu_releaseFacts, "mu_releaseFacts", "Release Facts...", 'F', kItem,
     &C::EditReleaseFacts},
    {Menu::mu_releaseChannels, "mu_releaseChannels", "Release Channels...", 'h', kItem,
     &C::ShowReleaseChannels},

    {Menu::mu_selectsite, "mu_selectsite", "Select Site", 'S', kTitle, nullptr,
     AllBut(PaneMode::SubmissionList), true},
    {Menu::mu_listwebs, "mu_listwebs", "Website Form Submissions", 'W', kItem,
     &C::ShowPendingWebSites},
    {Menu::mu_listemails, "mu_listemails", "Email Submissions", 'E', kItem,
     &C::ShowPendingMailSites},
    {Menu::mu_closeLists, "mu_closeLists", "Close Site List", 'C', kItem, &C::CloseSiteList},

    {Menu::mu_email, "mu_email", "Email Editor", 'E', kTitle, nullptr,
     AllBut(PaneMode::Announcement), true},
    ComposeItem(Menu::mu_mailcompose, "mu_mailcompose", "Compose Pregonix Format", 'P'),
    ComposeItem(Menu::mu_mailtoNewestShareware, "mu_mailtoNewestShareware",
                settings::NewReleasesCaption, 'F'),
    ComposeItem(Menu::mu_mailtoSimtel, "mu_mailtoSimtel", settings::UploadArchiveCaption, 'a'),
    {Menu::mu_emailclose, "mu_emailclose", "Close Mail Window", 'C', kItem, &C::CloseAnnouncement},

    {Menu::mu_history, "mu_history", "History", 'i', kTitle, nullptr,
     AllBut(PaneMode::DistributionRecord)},
    {Menu::mu_history_success,
     "mu_history_success",
     "Record Success",
     'S',
     kItem,
     &C::RecordSuccess,
     {},
     true},
    {Menu::mu_history_failure,
     "mu_history_failure",
     "Record Failure / Pass",
     'F',
     kItem,
     &C::RecordFailure,
     {},
     true},
    {Menu::mu_history_show, "mu_history_show", "Display Record", 'D', kItem,
     &C::ShowDistributionRecord},
    {Menu::mu_history_closerecord, "mu_history_closerecord", "Close Record", 'C', kItem,
     &C::CloseDistributionRecord},

    {Menu::mu_sitemaint, "mu_sitemaint", "Maintain Site Lists", 'M', kTitle, nullptr,
     AllBut(PaneMode::MaintenanceList)},
    {Menu::mu_maintWeb, "mu_maintWeb", "Web Site List", 'W', kItem, &C::MaintainWebList},
    {Menu::mu_maintEmail, "mu_maintEmail", "Email List", 'E', kItem, &C::MaintainMailList},
    {Menu::mu_maintEdit, "mu_maintEdit", "Edit Site", 'd', kItem, &C::EditSite},
    {Menu::mu_maintAdd, "mu_maintAdd", "Add Site", 'A', kItem, &C::AddSite},
    {Menu::mu_maintClose, "mu_maintClose", "Close Site Editor", 'C', kItem, &C::CloseMaintenance},

    {Menu::mu_companyinfo, "mu_companyinfo", "Company Info", 'C', kTitle, &C::ShowCompanyInfo,
     kAll},

    {Menu::mu_notes, "mu_notes", "Notes", 'N', kTitle, nullptr, AllBut(PaneMode::Notes)},
    {Menu::mu_opennotes, "mu_opennotes", "Open Notes", 'O', kItem, &C::OpenNotes},
    {Menu::mu_savenotes, "mu_savenotes", "Close/Save notes", 'C', kItem, &C::SaveNotes},

    {Menu::mu_help, "mu_help", "Help", 'H', kTitle},
    {Menu::mu_helpContents, "mu_helpContents", "Contents", 'C', kItem, &C::ShowHelpContents},
    {Menu::mu_helpAbout, "mu_helpAbout", "About", 'A', kItem, &C::ShowAbout},
}};

constexpr bool RowsFollowTheEnum() {
    for (std::size_t i = 0; i < kMenus.size(); ++i) {
        if (kMenus[i].menu != static_cast<Menu>(i) || kMenus[i].name.empty()) return false;
    }
    return kMenus.front().kind == MenuKind::Title;
}
static_assert(RowsFollowTheEnum(), "one row per menu entry, in the order of the Menu enum");

// Every announcement layout is composed by an Email Editor item of its own. (That the item runs
// the layout's composer, and that every item runs something, is for the tests: a member
// function's address is no constant under the sanitizers.)
constexpr bool EveryLayoutHasItsItem() {
    for (const compose::LayoutRow& layout : compose::kAnnouncementLayouts) {
        int items = 0;
        for (const MenuEntry& row : kMenus) {
            if (row.name != layout.menu) continue;
            if (row.kind != MenuKind::Item) return false;
            ++items;
        }
        if (items != 1) return false;
    }
    return true;
}
static_assert(
    EveryLayoutHasItsItem(),
    "every announcement layout needs its item in the Email Editor menu, named by its row");

constexpr char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Every title and item has a key that occurs in its caption; no two titles share one, nor do
// two items of one menu, so that each is reached by one key press (keys are case-blind).
constexpr bool AccessKeysAreUnique() {
    for (std::size_t i = 0; i < kMenus.size(); ++i) {
        const MenuEntry& row = kMenus[i];
        if (row.kind == MenuKind::Separator) {
            if (row.accessKey != 0) return false;
            continue;
        }
        if (AccessKeyIndex(row.caption, row.accessKey) == std::string_view::npos) return false;
        // Against the rows before it of the same level: every title, or the items since its
        // own title.
        for (std::size_t j = i; j-- > 0;) {
            const MenuEntry& other = kMenus[j];
            if (row.kind == MenuKind::Item && other.kind == MenuKind::Title) break;
            if (other.kind != row.kind) continue;
            if (Lower(other.accessKey) == Lower(row.accessKey)) return false;
        }
    }
    return true;
}
static_assert(AccessKeysAreUnique(),
              "every menu row needs an access key from its caption, unique in its menu");

}  // namespace

std::span<const MenuEntry, kMenuCount> MenuEntries() {
    return kMenus;
}

const MenuEntry& EntryOf(Menu menu) {
    return kMenus[static_cast<std::size_t>(menu)];
}

}  // namespace pregonix::app
