/*
 * Reads and saves the company file; a read also hands the store the company values from the
 * initial field texts.
 */
#include "app/CompanyOperations.h"

#include "app/Fields.h"

namespace pregonix::app {

store::CompanyRead ReadCompanyInfo(const store::Folder& folder) {
    return store::GetCompanyFile(folder, CompanyInfoOf(InitialFieldTexts()));
}

void SaveCompanyInfo(const store::Folder& folder, const store::CompanyInfo& info) {
    store::SaveCompanyFile(folder, info);
}

}  // namespace pregonix::app
