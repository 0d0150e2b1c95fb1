#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "store/FileIo.h"

namespace pregonix::store {

inline constexpr const char* kCompanyFileName = "company.dat";
inline constexpr std::size_t kCompanyFieldCount = 8;

// Name, Address 1, Address 2, Phone, Fax, Homepage, Contact, Email: the lines of company.dat.
using CompanyInfo = std::array<std::string, kCompanyFieldCount>;

// Eight lines, each the text and CR LF. A text that the plain line rule would not give back
// (a comma, a leading double quote, blanks at either end) is written in double quotes, with any
// quote inside doubled; every other text is written exactly as it stands.
std::string EncodeCompany(const CompanyInfo& info);

struct CompanyRead {
    CompanyInfo info;
    std::size_t fieldsFound = 0;  // fewer than 8: the rest read as empty
};
// Reads the fields back by the line file's field rule, with "" inside quotes as one quote.
CompanyRead DecodeCompany(std::string_view bytes);

// Creates company.dat from `initial` when it is missing or empty, then reads it.
CompanyRead GetCompanyFile(const Folder& folder, const CompanyInfo& initial);
void SaveCompanyFile(const Folder& folder, const CompanyInfo& info);
// What SaveCompanyFile writes, for a change that writes it with other files.
FileReplacement CompanyFile(const CompanyInfo& info);

}  // namespace pregonix::store
