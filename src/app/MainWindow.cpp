/*
 * Carries the window's start-up, caption, field copy, message boxes and menu dispatch. Menu
 * choices enter through MenuClicked, which hands each command to its handler. Guarded wraps work
 * on files and turns a store::FileError into a message box and a false result, so a caller can
 * stop there.
 */
#include "app/MainWindow.h"

#include "store/FileError.h"
#include "store/FixedText.h"

namespace pregonix::app {

namespace {
constexpr int kMaxOuterWidth = 8565;
}

MainWindow::MainWindow(WindowOps& window, store::Folder folder)
    : window_(window), folder_(std::move(folder)) {}

// Puts both boxes at the same corner of the client area. The area is read once, so both moves use
// the same corner although GetCompanyData runs between them.
void MainWindow::Form_Load() {
    const Rect area = window_.ClientArea();
    window_.MovePane(Pane::CompanyBox, area.left, area.top);
    GetCompanyData();
    window_.MovePane(Pane::SiteBox, area.left, area.top);
}

void MainWindow::Form_Resize() {
    // Widths up to the limit are left alone. A width of 9000 becomes 8565, and a further resize
    // event then finds nothing to do.
    if (window_.OuterWidth() > kMaxOuterWidth) window_.SetOuterWidth(kMaxOuterWidth);
}

void MainWindow::UpdateMainCaption() {
    // Trimming drops the trailing blank that CurrentSite carries. With no program and no site
    // chosen, the caption is just " -> ".
    window_.SetCaption(store::Trim(CurrentProgram) + " -> " + store::Trim(CurrentSite));
}

void MainWindow::CopyField(Field field) {
    // An empty field is copied as well, so the earlier clipboard content is gone either way.
    const std::string text = window_.FieldText(field);
    window_.ClearClipboard();
    window_.SetClipboardText(text);
    window_.Minimize();
}

void MainWindow::FieldDoubleClicked(Field field) {
    // The site box fields and the text pane have no copy.
    if (field == Field::SiteTech || field == Field::SiteNick || field == Field::Text1) return;
    // Copying is the default: a new field that must not be copied has to join the test above.
    CopyField(field);
}

// `action` completes the sentence "Pregonix could not ...", so pass a verb phrase without a full
// stop. Exceptions of other types pass through to the caller, and steps that `work` finished
// before the failure are not undone.
bool MainWindow::Guarded(std::string_view action, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const store::FileError& error) {
        ShowMessage("Pregonix could not " + std::string(action) + ".\r\n\r\n" + error.file() +
                        ": " + error.reason(),
                    "", Icon::Critical);
        return false;
    }
}

void MainWindow::ShowMessage(std::string text, std::string title, Icon icon) {
    window_.ShowMessage(
        {std::move(text), std::move(title), Buttons::Ok, icon, DefaultButton::First});
}

Answer MainWindow::Ask(std::string text, std::string title, Icon icon,
                       DefaultButton defaultButton) {
    return window_.ShowMessage(
        {std::move(text), std::move(title), Buttons::YesNo, icon, defaultButton});
}

void MainWindow::MenuClicked(Menu menu) {
    switch (menu) {
        case Menu::mu_retrievePI:
            return mu_retrievePI_Click();
        case Menu::mu_savePI:
            return mu_savePI_Click();
        case Menu::mu_Retire:
            return mu_Retire_Click();
        case Menu::mu_reactivate:
            return mu_reactivate_Click();
        case Menu::mu_listwebs:
            return mu_listwebs_Click();
        case Menu::mu_listemails:
            return mu_listemails_Click();
        case Menu::mu_closeLists:
            return mu_closeLists_Click();
        case Menu::mu_mailcompose:
            return mu_mailcompose_Click();
        case Menu::mu_mailtoNewestShareware:
            return mu_mailtoNewestShareware_Click();
        case Menu::mu_mailtoSimtel:
            return mu_mailtoSimtel_Click();
        case Menu::mu_emailclose:
            return mu_emailclose_Click();
        case Menu::mu_history_success:
            return mu_history_success_Click();
        case Menu::mu_history_failure:
            return mu_history_failure_Click();
        case Menu::mu_history_show:
            return mu_history_show_Click();
        case Menu::mu_history_closerecord:
            return mu_history_closerecord_Click();
        case Menu::mu_maintWeb:
            return mu_maintWeb_Click();
        case Menu::mu_maintEmail:
            return mu_maintEmail_Click();
        case Menu::mu_maintEdit:
            return mu_maintEdit_Click();
        case Menu::mu_maintAdd:
            return mu_maintAdd_Click();
        case Menu::mu_maintClose:
            return mu_maintClose_Click();
        case Menu::mu_companyinfo:
            return mu_companyinfo_Click();
        case Menu::mu_opennotes:
            return mu_opennotes_Click();
        case Menu::mu_savenotes:
            return mu_savenotes_Click();
        case Menu::mu_helpContents:
            return mu_helpContents_Click();
        case Menu::mu_helpAbout:
            return mu_helpAbout_Click();
        // These titles have no command of their own. Company Info is a title too, but it runs a
        // command and so has its case above. An entry without a case also leaves the switch with
        // no effect.
        case Menu::mu_programs:
        case Menu::mu_selectsite:
        case Menu::mu_email:
        case Menu::mu_history:
        case Menu::mu_sitemaint:
        case Menu::mu_notes:
        case Menu::mu_help:
            return;
    }
}

}  // namespace pregonix::app
