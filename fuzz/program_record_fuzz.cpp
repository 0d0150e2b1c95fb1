// Program records and old records from arbitrary bytes: decoding never fails, encoding gives
// exactly one record back, and the conversion always yields a whole current record.
#include "FuzzInput.h"
#include "store/LegacyProgramRecord.h"
#include "store/ProgramRecord.h"

using namespace pregonix::store;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = AsText(data, size);

    const ProgramRecord record = DecodeProgramRecord(bytes);
    const std::string encoded = EncodeProgramRecord(record);
    FUZZ_CHECK(encoded.size() == kProgramRecordLength);
    if (bytes.size() >= kProgramRecordLength) {
        FUZZ_CHECK(encoded == bytes.substr(0, kProgramRecordLength));
    }
    FUZZ_CHECK(DecodeProgramRecord(encoded) == record);

    // Shown texts stored again show the same.
    ProgramRecord taken = record;
    for (std::size_t i = 0; i < kRecordTextCount; ++i) {
        const auto field = static_cast<RecordText>(i);
        StoreText(taken, field, ShownText(record, field));
        FUZZ_CHECK(ShownText(taken, field) == ShownText(record, field));
        FUZZ_CHECK(TextOf(taken, field).size() == TextWidth(field));
    }
    FUZZ_CHECK(taken.status == record.status && taken.reservedInt3 == record.reservedInt3);

    const LegacyProgramRecord old = DecodeLegacyProgramRecord(bytes);
    const ProgramRecord converted = ConvertLegacyRecord(old);
    FUZZ_CHECK(EncodeProgramRecord(converted).size() == kProgramRecordLength);
    FUZZ_CHECK(converted.status == old.status);
    FUZZ_CHECK(converted.name.substr(0, 40) == old.name);
    if (bytes.size() >= kLegacyRecordLength) {
        FUZZ_CHECK(EncodeLegacyProgramRecord(old) == bytes.substr(0, kLegacyRecordLength));
    }
    return 0;
}
