/*
 * Fills the company box from the company file and saves it back. Loading touches only the box's
 * own fields and reports a file with too few lines; saving collects the current field texts and
 * hides the box only if the write succeeded, while closing hides it without saving.
 */
#include "app/CompanyOperations.h"
#include "app/WindowController.h"

namespace pregonix::app {

void WindowController::LoadCompanyInfo() {
    Guarded("read the company information", [&] {
        const store::CompanyRead read = ReadCompanyInfo(folder_);
        FieldTexts texts;
        PutCompanyInfo(texts, read.info);
        // texts has a slot for fields outside the box too, but only the company ones were filled
        // from the file, so the rest must not reach the window.
        for (const FieldSpec& spec : FieldSpecs()) {
            if (spec.in == Container::CompanyBox)
                window_.SetFieldText(spec.field, texts[spec.field]);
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
    if (Guarded("save the company information",
                [&] { app::SaveCompanyInfo(folder_, CompanyInfoOf(RecordFieldTexts())); })) {
        window_.SetPaneVisible(Pane::CompanyBox, false);
    }
}

void WindowController::CloseCompanyInfo() {
    window_.SetPaneVisible(Pane::CompanyBox, false);
}

}  // namespace pregonix::app
