// company.dat: arbitrary bytes never break the reader, and any eight texts survive a save and
// a read.
#include "FuzzInput.h"
#include "store/Company.h"

using namespace pregonix::store;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = AsText(data, size);
    const CompanyRead read = DecodeCompany(bytes);
    FUZZ_CHECK(read.fieldsFound <= kCompanyFieldCount);

    const auto parts = SplitInput(bytes, kCompanyFieldCount);
    CompanyInfo info;
    for (std::size_t i = 0; i < kCompanyFieldCount; ++i) info[i] = parts[i];
    const CompanyRead back = DecodeCompany(EncodeCompany(info));
    FUZZ_CHECK(back.fieldsFound == kCompanyFieldCount);
    FUZZ_CHECK(back.info == info);
    return 0;
}
