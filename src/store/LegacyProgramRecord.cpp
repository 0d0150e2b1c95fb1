/*
 * Turns a stored record of the earlier 1385-byte layout into a ProgramRecord and rewrites its file
 * in the current layout. One table of offsets drives both decoding and encoding, so the two
 * directions agree on where each text lies; the four integers are handled beside it. ConvertFile
 * chains the steps: read the start of the file, decode, widen each field, encode with the current
 * layout, replace the file. No state is kept between calls.
 */
#include "store/LegacyProgramRecord.h"

#include <array>

#include "store/FixedText.h"

namespace pregonix::store {

namespace {

// A text member and the bytes it occupies, counted from 0. The member pointer lets one loop serve
// every text field.
struct TextField {
    std::string LegacyProgramRecord::*member;
    std::size_t offset;
    std::size_t width;
};

// The rows join without a gap up to byte 1361, where description500 ends (861 + 500).
// reservedText1 starts at 1363 because the status integer takes the two bytes between.
constexpr std::array<TextField, 22> kTexts = {{
    {&LegacyProgramRecord::name, 0, 40},
    {&LegacyProgramRecord::version, 40, 12},
    {&LegacyProgramRecord::fileName, 52, 20},
    {&LegacyProgramRecord::releaseDate, 72, 8},
    {&LegacyProgramRecord::sizeBytes, 80, 10},
    {&LegacyProgramRecord::sizeKB, 90, 6},
    {&LegacyProgramRecord::sizeMB, 96, 5},
    {&LegacyProgramRecord::replacesFile, 101, 20},
    {&LegacyProgramRecord::programType, 121, 10},
    {&LegacyProgramRecord::cost, 131, 10},
    {&LegacyProgramRecord::platform, 141, 10},
    {&LegacyProgramRecord::category, 151, 20},
    {&LegacyProgramRecord::systemRequirements, 171, 20},
    {&LegacyProgramRecord::primaryDownloadUrl, 191, 100},
    {&LegacyProgramRecord::secondaryDownloadUrl, 291, 100},
    {&LegacyProgramRecord::infoPageUrl, 391, 100},
    {&LegacyProgramRecord::screenshotUrl, 491, 100},
    {&LegacyProgramRecord::description70, 591, 70},
    {&LegacyProgramRecord::description200, 661, 200},
    {&LegacyProgramRecord::description500, 861, 500},
    {&LegacyProgramRecord::reservedText1, 1363, 8},
    {&LegacyProgramRecord::reservedText2, 1371, 8},
}};

// Each integer takes two bytes; the last one, at 1383, ends exactly at the record length of 1385.
constexpr std::size_t kStatus = 1361, kReservedInt1 = 1379, kReservedInt2 = 1381,
                      kReservedInt3 = 1383;

}  // namespace

LegacyProgramRecord DecodeLegacyProgramRecord(std::string_view stored) {
    std::string bytes(stored.substr(0, kLegacyRecordLength));
    // Short input is filled up so that every offset lies inside the string; substr throws for an
    // offset past the end.
    bytes.resize(kLegacyRecordLength, ' ');
    LegacyProgramRecord record;
    for (const auto& f : kTexts) record.*f.member = bytes.substr(f.offset, f.width);
    record.status = ReadInt16(bytes, kStatus);
    record.reservedInt1 = ReadInt16(bytes, kReservedInt1);
    record.reservedInt2 = ReadInt16(bytes, kReservedInt2);
    record.reservedInt3 = ReadInt16(bytes, kReservedInt3);
    return record;
}

std::string EncodeLegacyProgramRecord(const LegacyProgramRecord& record) {
    std::string bytes(kLegacyRecordLength, ' ');
    for (const auto& f : kTexts) {
        // The new piece is as wide as the range it replaces, so later offsets stay valid.
        bytes.replace(f.offset, f.width, FixedAssign(record.*f.member, f.width));
    }
    WriteInt16(bytes, kStatus, record.status);
    WriteInt16(bytes, kReservedInt1, record.reservedInt1);
    WriteInt16(bytes, kReservedInt2, record.reservedInt2);
    WriteInt16(bytes, kReservedInt3, record.reservedInt3);
    return bytes;
}

// The widths must match the layout table of ProgramRecord. Each is at least the old width, so no
// text is cut: the 8-byte releaseDate gains two blanks to reach 10.
ProgramRecord ConvertLegacyRecord(const LegacyProgramRecord& old) {
    const auto widen = [](const std::string& text, std::size_t width) {
        return FixedAssign(text, width);
    };
    ProgramRecord r;
    r.name = widen(old.name, 50);
    r.version = widen(old.version, 12);
    r.fileName = widen(old.fileName, 50);
    r.releaseDate = widen(old.releaseDate, 10);
    r.sizeBytes = widen(old.sizeBytes, 10);
    r.sizeKB = widen(old.sizeKB, 6);
    r.sizeMB = widen(old.sizeMB, 5);
    r.replacesFile = widen(old.replacesFile, 50);
    r.programType = widen(old.programType, 50);
    r.cost = widen(old.cost, 10);
    r.platform = widen(old.platform, 50);
    r.category = widen(old.category, 100);
    r.keywords = widen("", 200);
    r.systemRequirements = widen(old.systemRequirements, 50);
    r.primaryDownloadUrl = widen(old.primaryDownloadUrl, 100);
    r.secondaryDownloadUrl = widen(old.secondaryDownloadUrl, 100);
    r.infoPageUrl = widen(old.infoPageUrl, 100);
    r.screenshotUrl = widen(old.screenshotUrl, 100);
    r.description45 = widen("", 45);
    // Old descriptions move to the next larger slot: 70 to 80, 200 to 250, 500 to 2000. The 45 and
    // 450 slots have no predecessor and are filled with blanks.
    r.description80 = widen(old.description70, 80);
    r.description250 = widen(old.description200, 250);
    r.description450 = widen("", 450);
    r.description2000 = widen(old.description500, 2000);
    r.padHtmlUrl = widen("", 100);
    r.padXmlUrl = widen("", 100);
    r.spareText = widen("", 1000);
    r.status = old.status;
    r.reservedText1 = widen(old.reservedText1, 8);
    r.reservedText2 = widen(old.reservedText2, 8);
    r.reservedInt1 = old.reservedInt1;
    r.reservedInt2 = old.reservedInt2;
    r.reservedInt3 = old.reservedInt3;
    return r;
}

// The caller must already know that the file is in the old format: the length is not checked here,
// and a current record would be decoded at the wrong offsets.
ProgramRecord ConvertFile(const Folder& folder, std::string_view fileName) {
    const FilePrefix old = ReadFilePrefix(folder, fileName, kLegacyRecordLength);
    ProgramRecord converted = ConvertLegacyRecord(DecodeLegacyProgramRecord(old.bytes));
    // Written whole to the temporary file, flushed, then renamed over the old file: there is no
    // moment in which only the temporary file holds the program.
    ReplaceFile(folder, fileName, EncodeProgramRecord(converted), kConversionTempName);
    return converted;
}

}  // namespace pregonix::store
