#include "app/AnnouncementFields.h"
#include "app/BuildSettings.h"
#include "app/MainWindow.h"
#include "app/PaneModes.h"
#include "compose/Announcements.h"
#include "store/FixedText.h"

namespace pregonix::app {

compose::AnnouncementFields AnnouncementFieldsOf(const WindowOps& window) {
    const auto text = [&](Field field) { return window.FieldText(field); };
    compose::AnnouncementFields f;
    f.appName = text(Field::appName);
    f.appVer = text(Field::appVer);
    f.appFileName = text(Field::appFileName);
    f.appRelease = text(Field::appRelease);
    f.appKB = text(Field::appKB);
    f.appOldFile = text(Field::appOldFile);
    f.appStatus = text(Field::appStatus);
    f.appCost = text(Field::appCost);
    f.appPlatform = text(Field::appPlatform);
    f.appCategory = text(Field::appCategory);
    f.appSysReq = text(Field::appSysReq);
    f.appPrimaryDL = text(Field::appPrimaryDL);
    f.appSecondaryDL = text(Field::appSecondaryDL);
    f.appInfoHTML = text(Field::appInfoHTML);
    f.appScreenShotDL = text(Field::appScreenShotDL);
    f.appPAD_HTML = text(Field::appPAD_HTML);
    f.appPAD_XML = text(Field::appPAD_XML);
    f.app45 = text(Field::app45);
    f.app80 = text(Field::app80);
    f.app250 = text(Field::app250);
    f.app450 = text(Field::app450);
    f.app2000 = text(Field::app2000);
    f.CoName = text(Field::CoName);
    f.CoAdd1 = text(Field::CoAdd1);
    f.CoAdd2 = text(Field::CoAdd2);
    f.CoPhone = text(Field::CoPhone);
    f.CoFax = text(Field::CoFax);
    f.CoURL = text(Field::CoURL);
    f.CoContact = text(Field::CoContact);
    f.CoEmail = text(Field::CoEmail);
    return f;
}

// The frame every format shares: refuse without a program, lock the other menus, cover the
// client area and put in fresh text.
void MainWindow::Compose(const std::function<std::string()>& compose) {
    if (store::TrimView(CurrentProgram).empty()) {
        ShowMessage("Select a program!", "Nothing to do", Icon::Information);
        return;
    }
    EnterPaneMode(window_, PaneMode::Announcement);
    ShowPaneOverClientArea(window_, Pane::Text1);
    window_.SetFieldText(Field::Text1, compose());
    // The pane no longer holds the notes, so "Close/Save notes" must not write it out.
    notesOpen_ = false;
}

void MainWindow::mu_mailcompose_Click() {
    Compose([&] { return compose::ComposeOwnFormat(AnnouncementFieldsOf(window_)); });
}

void MainWindow::mu_mailtoNewestShareware_Click() {
    Compose([&] {
        return compose::ComposeNewReleasesFormat(AnnouncementFieldsOf(window_),
                                                 settings::NewReleasesSiteName);
    });
}

void MainWindow::mu_mailtoSimtel_Click() {
    Compose([&] {
        return compose::ComposeUploadArchiveFormat(AnnouncementFieldsOf(window_),
                                                   settings::UploadArchiveName);
    });
}

// Tests nothing: the text stays in the hidden pane, and the titles come back whatever the
// program's status (the record items keep the state the status gave them).
void MainWindow::mu_emailclose_Click() {
    window_.SetPaneVisible(Pane::Text1, false);
    LeavePaneMode(window_, PaneMode::Announcement);
}

}  // namespace pregonix::app
