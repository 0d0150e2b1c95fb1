#include "ops/CompanyOperations.h"
#include "window/WindowController.h"

namespace pregonix::app {

void WindowController::LoadCompanyInfo() {
    Guarded("read the company information", [&] {
        // Only a missing or empty company.dat is written, and only then is the lock taken, so
        // that a window opening while the command line writes does not wait. The lock is let
        // go before the notice below waits for the user.
        const store::CompanyRead read = [&] {
            if (HasCompanyInfo(folder_)) return CompanyInfoAsStored(folder_);
            const store::FolderLock lock = LockFolder();
            return ReadCompanyInfo(folder_);
        }();
        FieldTexts texts;
        PutCompanyInfo(texts, read.info);
        for (const FieldRow& fieldRow : FieldRows()) {
            if (fieldRow.in == Container::CompanyBox)
                window_.SetFieldText(fieldRow.field, texts[fieldRow.field]);
        }
        if (read.fieldsFound < store::kCompanyFieldCount) {
            // The file is left as it is until the user saves.
            ShowMessage(std::string(store::kCompanyFileName) + " holds only " +
                            std::to_string(read.fieldsFound) +
                            " of its 8 lines; the missing company fields are shown empty.",
                        "", Icon::Information);
        }
    });
}

void WindowController::ShowCompanyInfo() {
    window_.SetPaneVisible(Pane::CompanyBox, true);
}

void WindowController::SaveCompanyInfo() {
    // On failure the box stays open, so nothing typed is lost.
    if (Guarded("save the company information", [&] {
            const store::FolderLock lock = LockFolder();
            app::SaveCompanyInfo(folder_, CompanyInfoOf(RecordFieldTexts()));
        })) {
        window_.SetPaneVisible(Pane::CompanyBox, false);
    }
}

void WindowController::CloseCompanyInfo() {
    window_.SetPaneVisible(Pane::CompanyBox, false);
}

}  // namespace pregonix::app
