#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/FileIo.h"
#include "store/ProgramRecord.h"

namespace pregonix::store {

// The program-information record of the earlier version, 1385 bytes; read only to convert it.
struct LegacyProgramRecord {
    std::string name, version, fileName, releaseDate, sizeBytes, sizeKB, sizeMB, replacesFile,
        programType, cost, platform, category, systemRequirements, primaryDownloadUrl,
        secondaryDownloadUrl, infoPageUrl, screenshotUrl, description70, description200,
        description500;
    std::int16_t status = 0;
    std::string reservedText1, reservedText2;
    std::int16_t reservedInt1 = 0, reservedInt2 = 0, reservedInt3 = 0;
};

inline constexpr std::size_t kLegacyRecordLength = 1385;
inline constexpr const char* kConversionTempName = "PIFile.tmp";

LegacyProgramRecord DecodeLegacyProgramRecord(std::string_view bytes);
std::string EncodeLegacyProgramRecord(const LegacyProgramRecord& record);

// Copies every old field whole, padding included, padded to the new width; new fields empty.
ProgramRecord ConvertLegacyRecord(const LegacyProgramRecord& old);

// Rewrites the old-format file in place as a current-format file, through "PIFile.tmp", and
// returns the converted record. The original stays untouched until the new file is complete.
ProgramRecord ConvertFile(const Folder& folder, std::string_view fileName);

}  // namespace pregonix::store
