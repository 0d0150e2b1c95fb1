#pragma once

// The announcement layouts, one row each. The window's Email Editor items and the command
// line's `announce` words are made from these rows, so a new layout is an enumerator, a row and
// its composer (in Announcements.h and .cpp): the build refuses a layout without a row here, and
// the window's menu table refuses one whose item is missing.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compose/Announcements.h"

namespace pregonix::compose {

enum class AnnouncementLayout { Own, NewReleases, UploadArchive };
inline constexpr std::size_t kAnnouncementLayoutCount =
    static_cast<std::size_t>(AnnouncementLayout::UploadArchive) + 1;

struct LayoutRow {
    AnnouncementLayout layout;
    std::string_view name;  // what it is, in words
    std::string_view menu;  // the documented name of the Email Editor item that composes it
    std::string_view word;  // the command line's word for it: `announce NAME VERSION word`
    Composer compose = nullptr;
};

inline constexpr std::array<LayoutRow, kAnnouncementLayoutCount> kAnnouncementLayouts = {{
    {AnnouncementLayout::Own, "Pregonix format", "mu_mailcompose", "own", &ComposeOwnFormat},
    {AnnouncementLayout::NewReleases, "the new-releases site's letter", "mu_mailtoNewestShareware",
     "new-releases", &ComposeNewReleasesFormat},
    {AnnouncementLayout::UploadArchive, "the file archive's upload announcement", "mu_mailtoSimtel",
     "archive", &ComposeUploadArchiveFormat},
}};

namespace detail {
// (Whether each row has its composer is for the tests, which compose every row: a function's
// address is no constant under the sanitizers.)
constexpr bool LayoutRowsAreComplete() {
    for (std::size_t i = 0; i < kAnnouncementLayouts.size(); ++i) {
        const LayoutRow& row = kAnnouncementLayouts[i];
        if (row.layout != static_cast<AnnouncementLayout>(i) || row.name.empty() ||
            row.menu.empty() || row.word.empty()) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            const LayoutRow& other = kAnnouncementLayouts[j];
            if (other.word == row.word || other.menu == row.menu) return false;
        }
    }
    return true;
}
}  // namespace detail
static_assert(detail::LayoutRowsAreComplete(),
              "one full row per announcement layout, in the order of the enum, each with its own "
              "menu item and word");

constexpr const LayoutRow& RowOf(AnnouncementLayout layout) {
    return kAnnouncementLayouts[static_cast<std::size_t>(layout)];
}

// The layout the command line's word names, or nothing for a word no row has.
constexpr std::optional<AnnouncementLayout> LayoutOfWord(std::string_view word) {
    for (const LayoutRow& row : kAnnouncementLayouts) {
        if (row.word == word) return row.layout;
    }
    return std::nullopt;
}

// Every row's word, in the table's order.
inline std::vector<std::string> LayoutWords() {
    std::vector<std::string> words;
    for (const LayoutRow& row : kAnnouncementLayouts) words.emplace_back(row.word);
    return words;
}

}  // namespace pregonix::compose
