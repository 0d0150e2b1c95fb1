#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/WindowOps.h"
#include "store/FileIo.h"
#include "store/ProgramRecord.h"

namespace pregonix::app {

// The application state of the one window and one handler per command or control event. The
// handlers reach the screen only through WindowOps and the disk only through the store layer;
// each reads the files it needs afresh.
class MainWindow {
  public:
    MainWindow(WindowOps& window, store::Folder folder);

    // Application state, for the whole run.
    std::string venue;            // "web" or "mail": the site list in use
    std::int16_t SubmitMode = 0;  // -1 while the site list serves submission
    std::string CurrentProgram;   // name, one blank, version, as loaded
    std::string CurrentSite;      // address of the picked site, with its trailing blank
    store::ProgramRecord CurrentRecord = store::EmptyProgramRecord();
    std::string EditedSiteTech;  // address of the site open in the site box

    // Start-up, size and caption
    void Form_Load();
    void Form_Resize();
    void UpdateMainCaption();

    // Company information
    void GetCompanyData();
    void mu_companyinfo_Click();
    void CompanySave_Click();
    void CompanyClose_Click();

    // Program catalogue
    void mu_retrievePI_Click();
    void File1_Click();
    void File1_DblClick();
    void mu_savePI_Click();
    void mu_Retire_Click();
    void mu_reactivate_Click();

    // Field copy: one handler per field, all sharing CopyField.
    void CopyField(Field field);
    void appName_DblClick() { CopyField(Field::appName); }
    void appVer_DblClick() { CopyField(Field::appVer); }
    void appFileName_DblClick() { CopyField(Field::appFileName); }
    void appRelease_DblClick() { CopyField(Field::appRelease); }
    void appBytes_DblClick() { CopyField(Field::appBytes); }
    void appKB_DblClick() { CopyField(Field::appKB); }
    void appMB_DblClick() { CopyField(Field::appMB); }
    void appOldFile_DblClick() { CopyField(Field::appOldFile); }
    void appStatus_DblClick() { CopyField(Field::appStatus); }
    void appCost_DblClick() { CopyField(Field::appCost); }
    void appPlatform_DblClick() { CopyField(Field::appPlatform); }
    void appCategory_DblClick() { CopyField(Field::appCategory); }
    void appSysReq_DblClick() { CopyField(Field::appSysReq); }
    void appKeywords_dblclick() { CopyField(Field::appKeywords); }
    void appPrimaryDL_DblClick() { CopyField(Field::appPrimaryDL); }
    void appSecondaryDL_DblClick() { CopyField(Field::appSecondaryDL); }
    void appInfoHTML_DblClick() { CopyField(Field::appInfoHTML); }
    void appScreenShotDL_DblClick() { CopyField(Field::appScreenShotDL); }
    void appPAD_HTML_dblclick() { CopyField(Field::appPAD_HTML); }
    void appPAD_XML_dblclick() { CopyField(Field::appPAD_XML); }
    void app45_DblClick() { CopyField(Field::app45); }
    void app80_dblclick() { CopyField(Field::app80); }
    void app250_DblClick() { CopyField(Field::app250); }
    void app450_DblClick() { CopyField(Field::app450); }
    void app2000_dblclick() { CopyField(Field::app2000); }
    void CoName_DblClick() { CopyField(Field::CoName); }
    void CoAdd1_DblClick() { CopyField(Field::CoAdd1); }
    void CoAdd2_DblClick() { CopyField(Field::CoAdd2); }
    void CoPhone_DblClick() { CopyField(Field::CoPhone); }
    void CoFax_DblClick() { CopyField(Field::CoFax); }
    void CoURL_DblClick() { CopyField(Field::CoURL); }
    void CoContact_DblClick() { CopyField(Field::CoContact); }
    void CoEmail_DblClick() { CopyField(Field::CoEmail); }
    // The double-click handler of a field by its enum; no-op for fields without one.
    void FieldDoubleClicked(Field field);

    // Site list maintenance
    void mu_maintWeb_Click();
    void mu_maintEmail_Click();
    void PopSiteList();
    void mu_maintAdd_Click();
    void mu_maintEdit_Click();
    void SiteSave_Click();
    void SiteDelete_Click();
    void SiteClose_Click();
    void mu_maintClose_Click();

    // Submission site picker and past-submission check
    void mu_listwebs_Click();
    void mu_listemails_Click();
    void PopDistList();
    void List1_DblClick();
    void mu_closeLists_Click();
    void CheckPast();

    // Outcome recording and distribution record
    void mu_history_success_Click();
    void mu_history_failure_Click();
    void mu_history_show_Click();
    void mu_history_closerecord_Click();

    // Announcements
    void mu_mailcompose_Click();
    void mu_mailtoNewestShareware_Click();
    void mu_mailtoSimtel_Click();
    void mu_emailclose_Click();

    // Notes
    void mu_opennotes_Click();
    void mu_savenotes_Click();
    bool NotesOpen() const { return notesOpen_; }

    // Help
    void mu_helpContents_Click();
    void mu_helpAbout_Click();

    // Runs a menu command by its menu entry (titles without a command of their own do nothing).
    void MenuClicked(Menu menu);

    const store::Folder& folder() const { return folder_; }

  private:
    // Runs `work`; a file failure stops it and reaches the user as one message box naming the
    // file and the reason. Returns false when it failed.
    bool Guarded(std::string_view action, const std::function<void()>& work);
    void ShowMessage(std::string text, std::string title, Icon icon);
    Answer Ask(std::string text, std::string title, Icon icon, DefaultButton defaultButton);

    store::WindowTexts ProgramTexts() const;
    void WriteStatus(std::int16_t status, bool askFirst);
    void Compose(const std::function<std::string()>& compose);
    void RecordOutcome(std::string_view outcome, std::string_view title);
    void StartSubmission(std::string_view list);
    void StartMaintenance(std::string_view list, std::string_view caption);

    WindowOps& window_;
    store::Folder folder_;
    bool notesOpen_ = false;
};

}  // namespace pregonix::app
