#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ops/AnnouncementOperations.h"
#include "ops/BuildSettings.h"
#include "ops/HistoryOperations.h"
#include "ops/SiteLists.h"
#include "store/FileIo.h"
#include "store/FolderLock.h"
#include "store/ProgramRecord.h"
#include "window/WindowOps.h"

namespace pregonix::app {

// What closing the window would lose, in the order closing saves it.
enum class UnsavedWork { Program, Notes, CompanyInfo, Site };

// The state of the one window and one handler per command or control event. A handler reads
// the window, calls a window-free operation, and shows the result; it reaches the screen only
// through WindowOps and the disk only through the operations.
class WindowController {
  public:
    WindowController(WindowOps& window, store::Folder folder);

    // Settings that differ from the defaults: how long a command that writes waits for another
    // writer (the command line, another window) to let go of the folder before it gives up and
    // changes nothing; and the program Help > Contents starts on pregonix.hlp (empty: the
    // built-in guide instead).
    void SetLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }
    void UseHelpViewer(std::string program) { helpViewer_ = std::move(program); }

    // The state of the run, as the commands leave it.
    SiteList Venue() const { return venue_; }
    bool SubmitMode() const { return submitMode_; }
    const std::string& CurrentProgram() const { return currentProgram_; }
    const std::string& CurrentSite() const { return currentSite_; }
    const store::ProgramRecord& CurrentRecord() const { return currentRecord_; }
    const std::string& EditedSiteTech() const { return editedSiteTech_; }
    bool NotesOpen() const { return notesOpen_; }
    // True while an imported PAD file waits to be kept beside the program's next save.
    bool HoldsImportedPad() const { return !importedPad_.empty(); }

    // For tests that start a command from a state without the files behind it: as if this
    // program had been loaded (name, one blank, version; its record as given), this site
    // picked, the site box opened on this address, or this list shown.
    void AssumeLoadedProgram(std::string nameVersion) { currentProgram_ = std::move(nameVersion); }
    void AssumeLoadedRecord(store::ProgramRecord record) { currentRecord_ = std::move(record); }
    void AssumePickedSite(std::string address) { currentSite_ = std::move(address); }
    void AssumeSiteBoxOn(std::string address) { editedSiteTech_ = std::move(address); }
    void AssumeSiteList(SiteList list, bool forSubmission) {
        venue_ = list;
        submitMode_ = forSubmission;
    }

    // Start-up, size and caption
    void StartUp();
    void KeepWidthLimit();
    void ShowCaption();

    // Program catalogue
    void RefreshProgramFiles();
    void ShowProgramFiles();
    void LoadSelectedProgram();
    void HideProgramFiles();
    void SaveProgram();
    void RetireProgram();
    void ReactivateProgram();

    // PAD files and the release file
    void ImportPadFile();
    void ExportPadFile();
    void CheckPadFile();
    void TakeReleaseSizes();
    // The loaded version's release facts and installers, in their dialog.
    void EditReleaseFacts();
    void ShowReleaseChannels();

    // A double-click on a field: puts its text on the clipboard and minimises the window, for
    // the fields that copy.
    void CopyField(Field field);

    // Company information
    void LoadCompanyInfo();
    void ShowCompanyInfo();
    void SaveCompanyInfo();
    void CloseCompanyInfo();

    // Site list maintenance
    void MaintainWebList();
    void MaintainMailList();
    void ShowMaintenanceList();
    void AddSite();
    void EditSite();
    void SaveSite();
    void DeleteSite();
    void CloseSiteBox();
    void CloseMaintenance();

    // Submission site picker and past successes
    void ShowPendingWebSites();
    void ShowPendingMailSites();
    void PickSite();
    void CloseSiteList();
    void ShowPastSuccesses();

    // Outcomes and the distribution record
    void RecordSuccess();
    void RecordFailure();
    void ShowDistributionRecord();
    void CloseDistributionRecord();

    // Announcements: the Email Editor item of each row of compose::kAnnouncementLayouts runs
    // ComposeLayout<its layout>.
    template <AnnouncementLayout layout>
    void ComposeLayout() {
        Compose(layout);
    }
    void CloseAnnouncement();

    // Notes
    void OpenNotes();
    void SaveNotes();

    // Closing the window
    // The edits closing now would lose, each kind once.
    std::vector<UnsavedWork> UnsavedWorkOnClose() const;
    // Asks Save / Discard / Cancel when closing would lose work; true when the window may close.
    bool CloseRequested();

    // Help
    void ShowHelpContents();
    void ShowAbout();

    // Runs the command of a menu row (titles that only open a menu do nothing), through Handle.
    void RunMenuCommand(Menu menu);

    // Every event of the window reaches its handler through here: whatever error escapes the
    // handler's own guards is shown as one message, and the window goes on with what it holds.
    void Handle(const std::function<void()>& handler);

    const store::Folder& folder() const { return folder_; }

  private:
    // Runs `work`; any error stops it and reaches the user as one message box saying what could
    // not be done, the file and the reason (or that it is an internal error). Returns false when
    // it failed.
    bool Guarded(std::string_view action, const std::function<void()>& work);
    // The folder lock for one write, taken inside Guarded so that a busy folder fails the
    // command like any file error. Never held while a question waits for the user.
    store::FolderLock LockFolder() const { return store::FolderLock(folder_, lockWait_); }
    void ShowMessage(std::string text, std::string title, Icon icon);
    Answer Ask(std::string text, std::string title, Icon icon, DefaultButton defaultButton);

    // The program and company fields as the window holds them now, unsaved edits included.
    FieldTexts RecordFieldTexts() const;
    bool RefuseWithoutProgram();
    // Saves the program fields, asking first before an existing file is replaced when
    // `confirmOverwrite`; true when the record was written.
    bool WriteProgram(bool confirmOverwrite);
    void WriteStatus(std::int16_t status, bool askFirst);
    void Compose(AnnouncementLayout layout);
    void Record(Outcome outcome, std::string_view title);
    void StartSubmission(SiteList list);
    void StartMaintenance(SiteList list, std::string_view caption);

    WindowOps& window_;
    store::Folder folder_;

    SiteList venue_ = SiteList::Web;  // the site list in use; set by every list command
    bool submitMode_ = false;         // true while the site list serves submission
    std::string currentProgram_;      // name, one blank, version, as loaded
    std::string currentSite_;         // address of the picked site, with its trailing blank
    store::ProgramRecord currentRecord_ = store::EmptyProgramRecord();
    std::string editedSiteTech_;  // address of the site open in the site box
    std::string editedSiteNick_;  // its name, as the box was opened (empty for a new site)
    bool notesOpen_ = false;      // the text pane holds the notes, as opened
    // An imported PAD file's bytes, kept beside the program when it is next saved, and the
    // record that save starts from (the saved version the file names, or a blank one), so that
    // nothing of the version loaded before, its status say, goes into it.
    std::string importedPad_;
    std::optional<store::ProgramRecord> importedRecord_;
    std::chrono::milliseconds lockWait_ = store::kLockWait;
    std::string helpViewer_ = settings::HelpViewer;
};

}  // namespace pregonix::app
