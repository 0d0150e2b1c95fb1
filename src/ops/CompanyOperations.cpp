/*
 * Reads and saves the company record through the store, and lets a missing or empty file stand for
 * the company fields' initial texts.
 */
#include "ops/CompanyOperations.h"

#include "ops/Fields.h"

namespace pregonix::app {

store::CompanyRead ReadCompanyInfo(const store::Folder& folder) {
    return store::GetCompanyFile(folder, CompanyInfoOf(InitialFieldTexts()));
}

bool HasCompanyInfo(const store::Folder& folder) {
    return store::FileExists(folder, store::kCompanyFileName) &&
           store::FileLength(folder, store::kCompanyFileName) != 0;
}

store::CompanyRead CompanyInfoAsStored(const store::Folder& folder) {
    if (!HasCompanyInfo(folder)) {
        // The full count goes with the initial texts, so they do not pass for a record cut short.
        return {CompanyInfoOf(InitialFieldTexts()), store::kCompanyFieldCount};
    }
    return store::DecodeCompany(store::ReadFileBytes(folder, store::kCompanyFileName));
}

void SaveCompanyInfo(const store::Folder& folder, const store::CompanyInfo& info) {
    store::SaveCompanyFile(folder, info);
}

}  // namespace pregonix::app
