#include "ops/PadOperations.h"
#include "ops/ProgramOperations.h"
#include "store/FixedText.h"
#include "window/PaneModes.h"
#include "window/WindowController.h"

namespace pregonix::app {

void WindowController::RefreshProgramFiles() {
    std::vector<std::string> files;
    if (Guarded("list the program files", [&] { files = ListProgramFiles(folder_); })) {
        window_.ShowProgramFiles(files);
    }
}

void WindowController::ShowProgramFiles() {
    window_.SetPaneVisible(Pane::File1, true);
}

void WindowController::LoadSelectedProgram() {
    const std::string selected = window_.SelectedFileName();
    if (selected.empty()) return;
    Guarded("load the program information", [&] {
        LoadedProgram loaded = LoadProgram(folder_, selected);
        while (loaded.oldFormat) {
            const Answer answer =
                Ask("This file is in the old format. Do you wish to convert it to the new format?",
                    "Convert file to version 2 format?", Icon::None, DefaultButton::First);
            // No abandons the load: nothing read from the old file reaches the window or
            // the current record, so no later Save can write it back.
            if (answer != Answer::Yes) return;
            {
                const store::FolderLock lock = LockFolder();
                currentRecord_ = ConvertProgramFile(folder_, selected);
            }
            loaded = LoadProgram(folder_, selected);
        }
        currentRecord_ = std::move(loaded.record);
        const FieldTexts texts = ShownProgramTexts(currentRecord_);
        for (const FieldRow& fieldRow : FieldRows()) {
            if (fieldRow.stored) window_.SetFieldText(fieldRow.field, texts[fieldRow.field]);
        }
        ApplyProgramStatus(window_, currentRecord_.status);
        currentProgram_ = ProgramTextOf(currentRecord_);
        // A PAD file imported into the fields the load replaced is not this version's.
        importedPad_.clear();
        importedRecord_.reset();
        ShowCaption();
    });
}

void WindowController::HideProgramFiles() {
    window_.SetPaneVisible(Pane::File1, false);
}

void WindowController::SaveProgram() {
    WriteProgram(/*confirmOverwrite=*/true);
}

bool WindowController::WriteProgram(bool confirmOverwrite) {
    bool written = false;
    Guarded("save the program information", [&] {
        const FieldTexts texts = RecordFieldTexts();
        const std::string file = ProgramFileOf(texts);
        if (confirmOverwrite && HoldsProgram(folder_, file) &&
            Ask("Save changes?", "Confirm", Icon::Question, DefaultButton::Second) != Answer::Yes) {
            return;
        }
        std::optional<std::string> refusal;
        {
            const store::FolderLock lock = LockFolder();
            // A new version must not take over another version's history.
            if (!HoldsProgram(folder_, file)) {
                refusal =
                    SharedHistoryRefusal(folder_, texts[Field::appName], texts[Field::appVer]);
            }
            if (!refusal) {
                // An imported document is kept with the record, in the same change.
                std::vector<store::FileReplacement> alongside;
                if (!importedPad_.empty()) alongside.push_back(KeptPadFile(file, importedPad_));
                currentRecord_ = app::SaveProgram(folder_, importedRecord_.value_or(currentRecord_),
                                                  texts, std::move(alongside));
            }
        }
        if (refusal) {
            ShowMessage(*refusal, "Save Program Information", Icon::Critical);
            return;
        }
        importedPad_.clear();
        importedRecord_.reset();
        written = true;
        RefreshProgramFiles();
    });
    return written;
}

void WindowController::WriteStatus(std::int16_t status, bool askFirst) {
    const bool retire = status == kRetired;
    Guarded(retire ? "retire the program" : "reactivate the program", [&] {
        const FieldTexts texts = RecordFieldTexts();
        const std::string file = ProgramFileOf(texts);
        // The status goes into the record in hand, so it must be written to that record's own
        // file: a fresh window holds no record at all, and after Widget 1.1 was loaded and 1.2
        // typed, Widget_1.2._PI would get Widget 1.1's fields.
        if (currentRecord_ == store::EmptyProgramRecord()) {
            ShowMessage("Select a program!", "Nothing to do", Icon::Information);
            return;
        }
        if (RecordFileOf(currentRecord_) != file) {
            const std::string program = ProgramTextOf(currentRecord_);
            const std::string named =
                store::Trim(texts[Field::appName]) + " " + store::Trim(texts[Field::appVer]);
            ShowMessage("The name and version fields name " + named + ", not " + program +
                            ", the program loaded.\r\n\r\nLoad " + named + " first, or put " +
                            program + " back into the name and version fields.",
                        retire ? "Retire this Program" : "Reactivate this Program", Icon::Critical);
            return;
        }
        if (askFirst && HoldsProgram(folder_, file) &&
            Ask("Lock out further submissions?", "Retire (lock) record", Icon::Question,
                DefaultButton::First) != Answer::Yes) {
            return;
        }
        {
            const store::FolderLock lock = LockFolder();
            currentRecord_ = WriteProgramStatus(folder_, file, currentRecord_, status);
        }
        ApplyProgramStatus(window_, status);
    });
}

void WindowController::RetireProgram() {
    WriteStatus(kRetired, /*askFirst=*/true);
}

void WindowController::ReactivateProgram() {
    WriteStatus(kActive, /*askFirst=*/false);
}

}  // namespace pregonix::app
