#pragma once

#include "store/Company.h"
#include "store/FileIo.h"

// The company record without a window; errors are store::FileError, naming the file and why.
namespace pregonix::app {

// The record as company.dat holds it; a missing or empty file is first written with the company
// fields' initial texts. Fewer than eight lines read the rest as empty (see fieldsFound).
store::CompanyRead ReadCompanyInfo(const store::Folder& folder);
// Whether company.dat holds a record, so that reading it writes nothing.
bool HasCompanyInfo(const store::Folder& folder);
// The same without writing: the initial texts when company.dat is missing or empty.
store::CompanyRead CompanyInfoAsStored(const store::Folder& folder);
void SaveCompanyInfo(const store::Folder& folder, const store::CompanyInfo& info);

}  // namespace pregonix::app
