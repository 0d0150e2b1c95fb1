/*
 * Turns the company texts into the bytes of company.dat and back, and fills the file on first use.
 * SaveCompanyFile and CompanyFile both take their bytes from EncodeCompany, so a write alone and
 * one made with other files agree.
 */
#include "store/Company.h"

#include "store/FixedText.h"
#include "store/LineFile.h"

namespace pregonix::store {

namespace {

bool NeedsQuotes(std::string_view text) {
    // Only a leading quote matters: 5" is written as it stands, while "A" becomes """A""".
    return text.find(',') != std::string_view::npos || text.starts_with('"') ||
           text.starts_with(' ') || text.ends_with(' ') ||
           text.find_first_of("\r\n") != std::string_view::npos;
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        out += ch;
        if (ch == '"') out += '"';
    }
    out += '"';
    return out;
}

}  // namespace

std::string EncodeCompany(const CompanyInfo& info) {
    std::string bytes;
    for (const auto& text : info) bytes += WriteLine(NeedsQuotes(text) ? Quote(text) : text);
    return bytes;
}

CompanyRead DecodeCompany(std::string_view bytes) {
    CompanyRead read;
    FieldReader reader(bytes, /*doubledQuotes=*/true);
    // The count is tested first and keeps the index inside the array; anything after the last
    // field stays unread.
    while (read.fieldsFound < kCompanyFieldCount && !reader.AtEnd()) {
        read.info[read.fieldsFound++] = reader.ReadField();
    }
    return read;
}

CompanyRead GetCompanyFile(const Folder& folder, const CompanyInfo& initial) {
    EnsureFileExists(folder, kCompanyFileName);
    // A file just created has length 0 too, so both cases take this path.
    if (FileLength(folder, kCompanyFileName) == 0) SaveCompanyFile(folder, initial);
    return DecodeCompany(ReadFileBytes(folder, kCompanyFileName));
}

void SaveCompanyFile(const Folder& folder, const CompanyInfo& info) {
    ReplaceFile(folder, kCompanyFileName, EncodeCompany(info));
}

FileReplacement CompanyFile(const CompanyInfo& info) {
    return {kCompanyFileName, EncodeCompany(info)};
}

}  // namespace pregonix::store
