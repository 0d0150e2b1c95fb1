#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/FileIo.h"

namespace pregonix::store {

// One version of one program, as stored in its program-information file. Every text member
// holds exactly its width in bytes, padding included.
struct ProgramRecord {
    std::string name, version, fileName, releaseDate, sizeBytes, sizeKB, sizeMB, replacesFile,
        programType, cost, platform, category, keywords, systemRequirements, primaryDownloadUrl,
        secondaryDownloadUrl, infoPageUrl, screenshotUrl, description45, description80,
        description250, description450, description2000, padHtmlUrl, padXmlUrl, spareText;
    std::int16_t status = 0;  // 1 retired, 0 active
    std::string reservedText1, reservedText2;
    std::int16_t reservedInt1 = 0, reservedInt2 = 0, reservedInt3 = 0;

    bool operator==(const ProgramRecord&) const = default;
};

inline constexpr std::size_t kProgramRecordLength = 5102;

// The record's text fields in file order, each named after its member.
enum class RecordText {
    name,
    version,
    fileName,
    releaseDate,
    sizeBytes,
    sizeKB,
    sizeMB,
    replacesFile,
    programType,
    cost,
    platform,
    category,
    keywords,
    systemRequirements,
    primaryDownloadUrl,
    secondaryDownloadUrl,
    infoPageUrl,
    screenshotUrl,
    description45,
    description80,
    description250,
    description450,
    description2000,
    padHtmlUrl,
    padXmlUrl,
    spareText,
};
inline constexpr std::size_t kRecordTextCount = static_cast<std::size_t>(RecordText::spareText) + 1;

// Width of the field in bytes: the longest text it keeps.
std::size_t TextWidth(RecordText field);
const std::string& TextOf(const ProgramRecord& record, RecordText field);
// The text as shown after loading: trimmed of blanks.
std::string ShownText(const ProgramRecord& record, RecordText field);
// Keeps the text untrimmed, cut or padded with blanks to the field's width.
void StoreText(ProgramRecord& record, RecordText field, std::string_view text);

// The record the program starts with: text fields of zero bytes, integers 0.
ProgramRecord EmptyProgramRecord();

std::string EncodeProgramRecord(const ProgramRecord& record);
// Bytes the file does not hold read as spaces in text fields and 0 in integers.
ProgramRecord DecodeProgramRecord(std::string_view bytes);

// Loading: record 1 of the file and the file's length (an old file is exactly 1385 bytes).
struct LoadedProgram {
    ProgramRecord record;
    std::uint64_t length = 0;
};
LoadedProgram ReadProgramFile(const Folder& folder, std::string_view fileName);

}  // namespace pregonix::store
