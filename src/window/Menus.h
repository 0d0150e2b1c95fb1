#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace pregonix::app {

class WindowController;

// Every row of the menu bar, left to right and top to bottom: titles, their items and the
// separator lines between items. Each is described once, by its row in MenuEntries().
enum class Menu {
    mu_programs,
    mu_retrievePI,
    mu_savePI,
    space1,
    mu_Retire,
    mu_reactivate,
    space2,
    mu_importPAD,
    mu_exportPAD,
    mu_checkPAD,
    mu_releaseSizes,
    space3,
    mu_releaseFacts,
    mu_releaseChannels,
    mu_selectsite,
    mu_listwebs,
    mu_listemails,
    mu_closeLists,
    mu_email,
    mu_mailcompose,
    mu_mailtoNewestShareware,
    mu_mailtoSimtel,
    mu_emailclose,
    mu_history,
    mu_history_success,
    mu_history_failure,
    mu_history_show,
    mu_history_closerecord,
    mu_sitemaint,
    mu_maintWeb,
    mu_maintEmail,
    mu_maintEdit,
    mu_maintAdd,
    mu_maintClose,
    mu_companyinfo,
    mu_notes,
    mu_opennotes,
    mu_savenotes,
    mu_help,
    mu_helpContents,
    mu_helpAbout,
};
inline constexpr std::size_t kMenuCount = static_cast<std::size_t>(Menu::mu_helpAbout) + 1;

// The panes that cover the client area; while one is shown, every title but its own and Help
// is disabled.
enum class PaneMode { SubmissionList, MaintenanceList, DistributionRecord, Announcement, Notes };

class PaneModes {
  public:
    constexpr PaneModes() = default;
    constexpr PaneModes(std::initializer_list<PaneMode> modes) {
        for (const PaneMode mode : modes) bits_ |= Bit(mode);
    }
    static constexpr PaneModes All() {
        return {PaneMode::SubmissionList, PaneMode::MaintenanceList, PaneMode::DistributionRecord,
                PaneMode::Announcement, PaneMode::Notes};
    }
    static constexpr PaneModes AllBut(PaneMode mode) {
        PaneModes modes = All();
        modes.bits_ &= static_cast<std::uint8_t>(~Bit(mode));
        return modes;
    }
    constexpr bool Has(PaneMode mode) const { return (bits_ & Bit(mode)) != 0; }

  private:
    static constexpr std::uint8_t Bit(PaneMode mode) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(mode));
    }
    std::uint8_t bits_ = 0;
};

enum class MenuKind { Title, Item, Separator };

// What a menu row runs: a command of the window's controller, or nothing (a title that only
// opens its menu, a separator).
using Command = void (WindowController::*)();

struct MenuEntry {
    Menu menu;
    std::string_view name;  // the documented name, e.g. "mu_savePI"
    std::string_view caption;
    // The letter of the caption that Alt (on a title) or the bare key (in an open menu) chooses;
    // the first occurrence of it, in this case if there is one, is the one underlined.
    char accessKey;
    MenuKind kind;
    Command run = nullptr;
    PaneModes disabledBy = {};   // titles only: the pane modes that disable it while shown
    bool followsStatus = false;  // enabled only while the loaded program is active
    // A key that runs the item from anywhere in the window, in Qt's portable form ("Ctrl+S");
    // the menu shows it beside the caption.
    std::string_view shortcut = {};
};

// The rows, indexed by Menu.
std::span<const MenuEntry, kMenuCount> MenuEntries();
const MenuEntry& EntryOf(Menu menu);

// Where the access key falls in the caption: its first occurrence in the same case, else in
// either case; npos for a separator.
constexpr std::size_t AccessKeyIndex(std::string_view caption, char key) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (key == 0) return std::string_view::npos;
    if (const std::size_t exact = caption.find(key); exact != std::string_view::npos) return exact;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (lower(caption[i]) == lower(key)) return i;
    }
    return std::string_view::npos;
}

inline std::string_view MenuName(Menu menu) {
    return EntryOf(menu).name;
}

}  // namespace pregonix::app
