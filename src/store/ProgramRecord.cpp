/*
 * Maps a ProgramRecord to and from its 5102 stored bytes. A single table gives each text field its
 * member, offset and width; encoding, decoding and the access by RecordText all go through it, so
 * a layout change is made there. The status, reserved texts and reserved integers lie behind the
 * table's range and have their own constants. Reading a file decodes its start and passes the file
 * length along, which lets a caller recognise the old format.
 */
#include "store/ProgramRecord.h"

#include "store/FixedText.h"

namespace pregonix::store {

namespace {

// Where one text member lies in the stored record; offsets count from 0.
struct TextField {
    std::string ProgramRecord::*member;
    std::size_t offset;
    std::size_t width;
};

// The text fields in file order, indexed by RecordText.
constexpr std::array<TextField, kRecordTextCount> kTexts = {{
    {&ProgramRecord::name, 0, 50},
    {&ProgramRecord::version, 50, 12},
    {&ProgramRecord::fileName, 62, 50},
    {&ProgramRecord::releaseDate, 112, 10},
    {&ProgramRecord::sizeBytes, 122, 10},
    {&ProgramRecord::sizeKB, 132, 6},
    {&ProgramRecord::sizeMB, 138, 5},
    {&ProgramRecord::replacesFile, 143, 50},
    {&ProgramRecord::programType, 193, 50},
    {&ProgramRecord::cost, 243, 10},
    {&ProgramRecord::platform, 253, 50},
    {&ProgramRecord::category, 303, 100},
    {&ProgramRecord::keywords, 403, 200},
    {&ProgramRecord::systemRequirements, 603, 50},
    {&ProgramRecord::primaryDownloadUrl, 653, 100},
    {&ProgramRecord::secondaryDownloadUrl, 753, 100},
    {&ProgramRecord::infoPageUrl, 853, 100},
    {&ProgramRecord::screenshotUrl, 953, 100},
    {&ProgramRecord::description45, 1053, 45},
    {&ProgramRecord::description80, 1098, 80},
    {&ProgramRecord::description250, 1178, 250},
    {&ProgramRecord::description450, 1428, 450},
    {&ProgramRecord::description2000, 1878, 2000},
    {&ProgramRecord::padHtmlUrl, 3878, 100},
    {&ProgramRecord::padXmlUrl, 3978, 100},
    {&ProgramRecord::spareText, 4078, 1000},
}};

// The text block must end where the status begins: 4078 + 1000 = 5078.
static_assert(kTexts.back().offset + kTexts.back().width == 5078);
// Catches a row missing from the table, which would leave the last entry without a member. Two
// swapped rows in the middle would still pass, so keep the order of RecordText by hand.
static_assert(kTexts[static_cast<std::size_t>(RecordText::spareText)].member ==
              &ProgramRecord::spareText);

const TextField& LayoutOf(RecordText field) {
    return kTexts[static_cast<std::size_t>(field)];
}

// From here the record runs without gaps: status 5078, texts 5080 and 5088, integers 5096, 5098
// and 5100, ending at 5102.
constexpr std::size_t kStatus = 5078;
constexpr TextField kReserved1{&ProgramRecord::reservedText1, 5080, 8};
constexpr TextField kReserved2{&ProgramRecord::reservedText2, 5088, 8};
constexpr std::size_t kReservedInt1 = 5096, kReservedInt2 = 5098, kReservedInt3 = 5100;

// Replaces a range by text of the same width, so the string keeps its length and the fields can be
// written in any order.
void Put(std::string& bytes, const ProgramRecord& record, const TextField& f) {
    bytes.replace(f.offset, f.width, FixedAssign(record.*f.member, f.width));
}

// The bytes must already have the full record length; otherwise the member could come out shorter
// than its width.
void Get(std::string_view bytes, ProgramRecord& record, const TextField& f) {
    record.*f.member = std::string(bytes.substr(f.offset, f.width));
}

}  // namespace

// Zero bytes are not blanks: this record compares unequal to one whose texts are filled with
// spaces.
ProgramRecord EmptyProgramRecord() {
    ProgramRecord record;
    for (const auto& f : kTexts) record.*f.member = std::string(f.width, '\0');
    record.reservedText1 = std::string(kReserved1.width, '\0');
    record.reservedText2 = std::string(kReserved2.width, '\0');
    return record;
}

std::string EncodeProgramRecord(const ProgramRecord& record) {
    std::string bytes(kProgramRecordLength, ' ');
    for (const auto& f : kTexts) Put(bytes, record, f);
    WriteInt16(bytes, kStatus, record.status);
    Put(bytes, record, kReserved1);
    Put(bytes, record, kReserved2);
    WriteInt16(bytes, kReservedInt1, record.reservedInt1);
    WriteInt16(bytes, kReservedInt2, record.reservedInt2);
    WriteInt16(bytes, kReservedInt3, record.reservedInt3);
    return bytes;
}

ProgramRecord DecodeProgramRecord(std::string_view stored) {
    // A short file: text reads as spaces, integers as 0.
    std::string bytes(stored.substr(0, kProgramRecordLength));
    // The real length is noted before padding, because afterwards filled bytes look like stored
    // ones.
    const std::size_t held = bytes.size();
    bytes.resize(kProgramRecordLength, ' ');
    for (const std::size_t at : {kStatus, kReservedInt1, kReservedInt2, kReservedInt3}) {
        for (std::size_t b = at; b < at + 2; ++b) {
            // Two padding spaces would read as 8224 (0x2020), so missing integer bytes become
            // zero. With 5079 bytes held, the status keeps its first byte and only the second is
            // zeroed.
            if (b >= held) bytes[b] = '\0';
        }
    }
    ProgramRecord record;
    for (const auto& f : kTexts) Get(bytes, record, f);
    record.status = ReadInt16(bytes, kStatus);
    Get(bytes, record, kReserved1);
    Get(bytes, record, kReserved2);
    record.reservedInt1 = ReadInt16(bytes, kReservedInt1);
    record.reservedInt2 = ReadInt16(bytes, kReservedInt2);
    record.reservedInt3 = ReadInt16(bytes, kReservedInt3);
    return record;
}

std::size_t TextWidth(RecordText field) {
    return LayoutOf(field).width;
}

// The reference points into the record, so it must not outlive it.
const std::string& TextOf(const ProgramRecord& record, RecordText field) {
    return record.*LayoutOf(field).member;
}

std::string ShownText(const ProgramRecord& record, RecordText field) {
    return Trim(TextOf(record, field));
}

// Going through the field's width keeps the rule that each text member has its exact stored size.
void StoreText(ProgramRecord& record, RecordText field, std::string_view text) {
    const TextField& f = LayoutOf(field);
    record.*f.member = FixedAssign(text, f.width);
}

// Decodes with the current layout whatever the length is; for an old file of 1385 bytes only the
// length is meaningful, and ConvertFile supplies the record.
LoadedProgram ReadProgramFile(const Folder& folder, std::string_view fileName) {
    const FilePrefix prefix = ReadFilePrefix(folder, fileName, kProgramRecordLength);
    return {DecodeProgramRecord(prefix.bytes), prefix.length};
}

}  // namespace pregonix::store
