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
inline constexpr std::size_t kWindowFieldCount = 25;

// The record the program starts with: text fields of zero bytes, integers 0.
ProgramRecord EmptyProgramRecord();

std::string EncodeProgramRecord(const ProgramRecord& record);
// Bytes the file does not hold read as spaces in text fields and 0 in integers.
ProgramRecord DecodeProgramRecord(std::string_view bytes);

// The 25 window texts, in the order of the record's first 25 fields (appName ... appPAD_XML).
using WindowTexts = std::array<std::string, kWindowFieldCount>;

// Each field trimmed, as the window shows them after loading.
WindowTexts FillWindowTexts(const ProgramRecord& record);
// Takes the texts untrimmed (cut or padded to each width), empties spareText, keeps status and
// the reserved fields.
void TakeWindowTexts(ProgramRecord& record, const WindowTexts& texts);

// Width of window field i (its character limit in the window).
std::size_t WindowFieldWidth(std::size_t i);

// Loading: record 1 of the file and the file's length (an old file is exactly 1385 bytes).
struct LoadedProgram {
    ProgramRecord record;
    std::uint64_t length = 0;
};
LoadedProgram ReadProgramFile(const Folder& folder, std::string_view fileName);

}  // namespace pregonix::store
