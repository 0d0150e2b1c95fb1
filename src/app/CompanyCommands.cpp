#include "app/MainWindow.h"
#include "store/Company.h"

namespace pregonix::app {

namespace {

store::CompanyInfo CompanyTexts(const WindowOps& window) {
    store::CompanyInfo info;
    for (int i = 0; i < kCompanyFieldCount; ++i) info[i] = window.FieldText(CompanyField(i));
    return info;
}

}  // namespace

void MainWindow::GetCompanyData() {
    Guarded("read the company information", [&] {
        const store::CompanyRead read = store::GetCompanyFile(folder_, CompanyTexts(window_));
        for (int i = 0; i < kCompanyFieldCount; ++i) {
            window_.SetFieldText(CompanyField(i), read.info[i]);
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

void MainWindow::mu_companyinfo_Click() {
    window_.SetPaneVisible(Pane::CompanyBox, true);
}

void MainWindow::CompanySave_Click() {
    // On failure the box stays open, so nothing typed is lost.
    if (Guarded("save the company information",
                [&] { store::SaveCompanyFile(folder_, CompanyTexts(window_)); })) {
        window_.SetPaneVisible(Pane::CompanyBox, false);
    }
}

void MainWindow::CompanyClose_Click() {
    window_.SetPaneVisible(Pane::CompanyBox, false);
}

}  // namespace pregonix::app
