#include <string>
#include <vector>

#include "ops/CompanyOperations.h"
#include "ops/NotesOperations.h"
#include "store/FileError.h"
#include "window/WindowController.h"

namespace pregonix::app {

namespace {

std::string_view WhatIsLost(UnsavedWork work) {
    switch (work) {
        case UnsavedWork::Program:
            return "the program information";
        case UnsavedWork::Notes:
            return "the notes";
        case UnsavedWork::CompanyInfo:
            return "the company information";
        case UnsavedWork::Site:
            return "the site being edited";
    }
    return "";
}

std::string CloseQuestion(const std::vector<UnsavedWork>& lost) {
    std::string named;
    for (std::size_t i = 0; i < lost.size(); ++i) {
        if (i > 0) named += i + 1 == lost.size() ? " and " : ", ";
        named += WhatIsLost(lost[i]);
    }
    return "Your changes to " + named + " are not saved.\r\n\r\nSave them before Pregonix closes?";
}

}  // namespace

std::vector<UnsavedWork> WindowController::UnsavedWorkOnClose() const {
    std::vector<UnsavedWork> lost;
    // A loaded (or saved) record is compared as it would be stored, so that blanks the record
    // trims away are no change; before anything is loaded, the blank form is the reference.
    const FieldTexts shown = RecordFieldTexts();
    const bool loaded = !(currentRecord_ == store::EmptyProgramRecord());
    const FieldTexts reference = loaded ? ShownProgramTexts(currentRecord_) : InitialFieldTexts();
    const FieldTexts now =
        loaded ? ShownProgramTexts(WithProgramTexts(currentRecord_, shown)) : shown;
    for (const FieldRow& fieldRow : FieldRows()) {
        if (fieldRow.stored && now[fieldRow.field] != reference[fieldRow.field]) {
            lost.push_back(UnsavedWork::Program);
            break;
        }
    }
    // A file that cannot be read now cannot vouch for the text: it counts as unsaved.
    if (notesOpen_) {
        try {
            if (window_.FieldText(Field::Text1) != ReadNotes(folder_)) {
                lost.push_back(UnsavedWork::Notes);
            }
        } catch (const store::FileError&) {
            lost.push_back(UnsavedWork::Notes);
        }
    }
    if (window_.PaneVisible(Pane::CompanyBox)) {
        try {
            FieldTexts stored;
            PutCompanyInfo(stored, CompanyInfoAsStored(folder_).info);
            for (const FieldRow& fieldRow : FieldRows()) {
                if (fieldRow.in == Container::CompanyBox &&
                    shown[fieldRow.field] != stored[fieldRow.field]) {
                    lost.push_back(UnsavedWork::CompanyInfo);
                    break;
                }
            }
        } catch (const store::FileError&) {
            lost.push_back(UnsavedWork::CompanyInfo);
        }
    }
    if (window_.PaneVisible(Pane::SiteBox) &&
        (window_.FieldText(Field::SiteTech) != editedSiteTech_ ||
         window_.FieldText(Field::SiteNick) != editedSiteNick_)) {
        lost.push_back(UnsavedWork::Site);
    }
    return lost;
}

bool WindowController::CloseRequested() {
    const std::vector<UnsavedWork> lost = UnsavedWorkOnClose();
    if (lost.empty()) return true;
    const Answer answer =
        window_.ShowMessage({CloseQuestion(lost), "Unsaved changes", Buttons::SaveDiscardCancel,
                             Icon::Question, DefaultButton::First});
    if (answer == Answer::Discard) return true;
    if (answer != Answer::Save) return false;
    for (const UnsavedWork work : lost) {
        switch (work) {
            case UnsavedWork::Program:
                // The user has just said to save: no second question before the file is
                // replaced.
                WriteProgram(/*confirmOverwrite=*/false);
                break;
            case UnsavedWork::Notes:
                SaveNotes();
                break;
            case UnsavedWork::CompanyInfo:
                SaveCompanyInfo();
                break;
            case UnsavedWork::Site:
                SaveSite();
                break;
        }
    }
    // Each save that failed has said why in its own box and left its work in place; the window
    // closes only when nothing would be lost any more.
    return UnsavedWorkOnClose().empty();
}

}  // namespace pregonix::app
