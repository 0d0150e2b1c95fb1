#include "ui/Layout.h"

#include <array>

namespace pregonix::ui {

namespace {

using app::Field;
constexpr Container kClient = Container::ClientArea;
constexpr Container kCompany = Container::CompanyBox;
constexpr Container kSite = Container::SiteBox;

constexpr std::array<FieldLayout, 35> kFields = {{
    {Field::appName, kClient, 120, {1920, 120, 2415, 285}, false},
    {Field::appVer, kClient, 4440, {5160, 120, 1335, 285}, false},
    {Field::appFileName, kClient, 120, {1920, 360, 2415, 285}, false},
    {Field::appRelease, kClient, 4440, {5160, 360, 1335, 285}, false},
    {Field::appBytes, kClient, 120, {1920, 720, 975, 285}, false},
    {Field::appKB, kClient, 3240, {3720, 720, 615, 285}, false},
    {Field::appMB, kClient, 4440, {4920, 720, 615, 285}, false},
    {Field::appOldFile, kClient, 5640, {6480, 720, 1815, 285}, false},
    {Field::appStatus, kClient, 120, {1920, 1080, 2415, 285}, false},
    {Field::appCost, kClient, 4440, {4920, 1080, 615, 285}, false},
    {Field::appPlatform, kClient, 5640, {6480, 1080, 1815, 285}, false},
    {Field::appCategory, kClient, 120, {1920, 1320, 2415, 285}, false},
    {Field::appSysReq, kClient, 5640, {6480, 1320, 1815, 285}, false},
    {Field::appKeywords, kClient, 120, {1920, 1680, 6375, 285}, false},
    {Field::appPrimaryDL, kClient, 120, {1920, 2040, 6375, 285}, false},
    {Field::appSecondaryDL, kClient, 120, {1920, 2280, 6375, 285}, false},
    {Field::appInfoHTML, kClient, 120, {1920, 2520, 6375, 285}, false},
    {Field::appScreenShotDL, kClient, 120, {1920, 2760, 6375, 285}, false},
    {Field::appPAD_HTML, kClient, 120, {1920, 3000, 6375, 285}, false},
    {Field::appPAD_XML, kClient, 120, {1920, 3240, 6375, 285}, false},
    {Field::app45, kClient, 120, {1920, 3600, 6375, 285}, false},
    {Field::app80, kClient, 120, {1920, 3840, 6375, 285}, false},
    {Field::app250, kClient, 120, {1920, 4200, 6375, 525}, true},
    {Field::app450, kClient, 120, {1920, 4680, 6375, 525}, true},
    {Field::app2000, kClient, 120, {1920, 5160, 6375, 615}, true},
    {Field::CoName, kCompany, 120, {1080, 720, 2775, 285}, false},
    {Field::CoAdd1, kCompany, 120, {1080, 960, 2775, 285}, false},
    {Field::CoAdd2, kCompany, 120, {1080, 1200, 2775, 285}, false},
    {Field::CoPhone, kCompany, 120, {1080, 1440, 2775, 285}, false},
    {Field::CoFax, kCompany, 120, {1080, 1680, 2775, 285}, false},
    {Field::CoURL, kCompany, 120, {1080, 1920, 2775, 285}, false},
    {Field::CoContact, kCompany, 120, {1080, 2160, 2775, 285}, false},
    {Field::CoEmail, kCompany, 120, {1080, 2400, 2775, 285}, false},
    {Field::SiteTech, kSite, 120, {1440, 600, 3735, 285}, false},
    {Field::SiteNick, kSite, 120, {1440, 960, 3735, 285}, false},
}};

using app::MainWindow;
constexpr std::array<ButtonLayout, 5> kButtons = {{
    {"CompanySave", "Save", kCompany, {1080, 360, 975, 255}, &MainWindow::CompanySave_Click},
    {"CompanyClose", "Close", kCompany, {2880, 360, 975, 255}, &MainWindow::CompanyClose_Click},
    {"SiteSave", "Save", kSite, {1440, 240, 975, 255}, &MainWindow::SiteSave_Click},
    {"SiteDelete", "Delete", kSite, {2760, 240, 975, 255}, &MainWindow::SiteDelete_Click},
    {"SiteClose", "Close", kSite, {4200, 240, 975, 255}, &MainWindow::SiteClose_Click},
}};

}  // namespace

std::span<const FieldLayout> FieldLayouts() {
    return kFields;
}
std::span<const ButtonLayout> ButtonLayouts() {
    return kButtons;
}

}  // namespace pregonix::ui
