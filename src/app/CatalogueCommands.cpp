/*
 * Loads, saves, retires and reactivates program records. A click in the file list reads a record
 * into CurrentRecord and from there into the window; saving goes the other way, laying the
 * window's texts over a copy of CurrentRecord. The file written is named from the name and version
 * fields as the window shows them, not from the file that was loaded, so editing either can send
 * the next write to a different file.
 */
#include "app/MainWindow.h"
#include "app/PaneModes.h"
#include "store/FileNames.h"
#include "store/LegacyProgramRecord.h"

namespace pregonix::app {

namespace {
// Whether the file already holds a program: Save and Retire ask before writing over one.
bool HoldsProgram(const store::Folder& folder, const std::string& file) {
    // An empty file counts as no program, so it is written over without a question.
    return store::FileExists(folder, file) && store::FileLength(folder, file) != 0;
}
}  // namespace

store::WindowTexts MainWindow::ProgramTexts() const {
    store::WindowTexts texts;
    for (int i = 0; i < kProgramFieldCount; ++i) texts[i] = window_.FieldText(ProgramField(i));
    return texts;
}

void MainWindow::mu_retrievePI_Click() {
    window_.SetPaneVisible(Pane::File1, true);
}

void MainWindow::File1_Click() {
    const std::string selected = window_.SelectedFileName();
    if (selected.empty()) return;
    Guarded("load the program information", [&] {
        store::LoadedProgram loaded = store::ReadProgramFile(folder_, selected);
        while (loaded.length == store::kLegacyRecordLength) {
            const Answer answer =
                Ask("This file is in the old format. Do you wish to convert it to the new format?",
                    "Convert file to version 2 format?", Icon::None, DefaultButton::First);
            // No abandons the load: nothing read from the old file reaches the window or
            // CurrentRecord, so no later Save can write it back.
            if (answer != Answer::Yes) return;
            CurrentRecord = store::ConvertFile(folder_, selected);
            // Read back after converting, so the window is filled from what is on disk; the loop
            // then tests the new length.
            loaded = store::ReadProgramFile(folder_, selected);
        }
        CurrentRecord = loaded.record;
        const store::WindowTexts texts = store::FillWindowTexts(CurrentRecord);
        for (int i = 0; i < kProgramFieldCount; ++i) {
            window_.SetFieldText(ProgramField(i), texts[i]);
        }
        ApplyProgramStatus(window_, CurrentRecord.status);
        // Name and version joined by one blank. Two empty fields give " ", which the composers and
        // history commands trim and treat as no program selected.
        CurrentProgram = texts[0] + " " + texts[1];
        UpdateMainCaption();
    });
}

void MainWindow::File1_DblClick() {
    window_.SetPaneVisible(Pane::File1, false);
}

void MainWindow::mu_savePI_Click() {
    Guarded("save the program information", [&] {
        const store::WindowTexts texts = ProgramTexts();
        const std::string file = store::ProgramFileName(texts[0], texts[1]);
        if (HoldsProgram(folder_, file) &&
            Ask("Save changes?", "Confirm", Icon::Question, DefaultButton::Second) != Answer::Yes) {
            return;
        }
        // The edits go into a copy that replaces CurrentRecord only after the write, so an
        // exception while saving leaves CurrentRecord as it was.
        store::ProgramRecord record = CurrentRecord;
        store::TakeWindowTexts(record, texts);
        store::ReplaceFile(folder_, file, store::EncodeProgramRecord(record));
        CurrentRecord = std::move(record);
        window_.RefreshFiles();
    });
}

void MainWindow::WriteStatus(std::int16_t status, bool askFirst) {
    Guarded(status == 1 ? "retire the program" : "reactivate the program", [&] {
        const std::string file = store::ProgramFileName(window_.FieldText(Field::appName),
                                                        window_.FieldText(Field::appVer));
        if (askFirst && HoldsProgram(folder_, file) &&
            Ask("Lock out further submissions?", "Retire (lock) record", Icon::Question,
                DefaultButton::First) != Answer::Yes) {
            return;
        }
        // Only the status differs from CurrentRecord: texts edited in the window but not yet saved
        // are not written here.
        store::ProgramRecord record = CurrentRecord;
        record.status = status;
        store::ReplaceFile(folder_, file, store::EncodeProgramRecord(record));
        CurrentRecord = std::move(record);
        ApplyProgramStatus(window_, status);
    });
}

void MainWindow::mu_Retire_Click() {
    WriteStatus(1, /*askFirst=*/true);
}

void MainWindow::mu_reactivate_Click() {
    WriteStatus(0, /*askFirst=*/false);
}

}  // namespace pregonix::app
