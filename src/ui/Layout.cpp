/*
 * Tabulates the buttons of the two boxes, pairing each one's place with the controller method its
 * click runs.
 */
#include "ui/Layout.h"

#include <array>

#include "window/WindowController.h"

namespace pregonix::ui {

namespace {

constexpr app::Container kCompany = app::Container::CompanyBox;
constexpr app::Container kSite = app::Container::SiteBox;

using C = app::WindowController;
// Rects are left, top, width and height in twips from the box's corner: left 1080 is pixel 72.
constexpr std::array<ButtonLayout, 5> kButtons = {{
    {"CompanySave", "Save", kCompany, {1080, 360, 975, 255}, &C::SaveCompanyInfo},
    {"CompanyClose", "Close", kCompany, {2880, 360, 975, 255}, &C::CloseCompanyInfo},
    {"SiteSave", "Save", kSite, {1440, 240, 975, 255}, &C::SaveSite},
    {"SiteDelete", "Delete", kSite, {2760, 240, 975, 255}, &C::DeleteSite},
    {"SiteClose", "Close", kSite, {4200, 240, 975, 255}, &C::CloseSiteBox},
}};

}  // namespace

std::span<const ButtonLayout> ButtonLayouts() {
    // The span stays valid after the return, as the array is static.
    return kButtons;
}

}  // namespace pregonix::ui
