#pragma once

#include <optional>

#include "compose/AnnouncementLayouts.h"
#include "window/Menus.h"

namespace pregonix::testing {

// The Email Editor item that composes the layout: the menu row of the documented name the
// layout's row gives, or nothing when the menu has none.
inline std::optional<app::Menu> ItemOf(const compose::LayoutRow& layout) {
    for (const app::MenuEntry& entry : app::MenuEntries()) {
        if (entry.name == layout.menu) return entry.menu;
    }
    return std::nullopt;
}

}  // namespace pregonix::testing
