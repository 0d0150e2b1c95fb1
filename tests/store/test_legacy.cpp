// The 1385-byte record of the earlier version and its conversion in place.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FaultInjection.h"
#include "StoreTesting.h"
#include "TempFolder.h"
#include "store/FileError.h"
#include "store/LegacyProgramRecord.h"
#include "store/ProgramRecord.h"

namespace pregonix::store {
namespace {

using testing::FromHex;
using testing::Hex;
using testing::Padded;
using testing::ScopedFault;
using testing::TempFolder;

// Checks three stages of the old format: decoding its bytes, converting the decoded record to a
// ProgramRecord, and ConvertFile, which does both on a file and stores the result under the same
// name. One table ties each text member to its offset and width, and OldFile builds its sample
// from that table, so the sample bytes do not depend on the encoder. The file tests place those
// bytes in a fresh temporary folder, some with an extra record, an injected failure or an obstacle
// beside them, and then look at what the folder holds.
struct LegacyText {
    const char* field;
    std::string LegacyProgramRecord::*member;
    std::size_t offset;
    std::size_t width;
};

// A row's index chooses its letter, 'a' for name through 'v' for reservedText2, both in OldFile
// and in the first test. Inserting or moving a row therefore shifts the letters that follow,
// including the 75 and 76 bytes written out in the hex below. The rows leave out 1361 to 1362 and
// 1379 to 1384, which the four integers fill.
const std::vector<LegacyText> kLegacyLayout = {
    {"name", &LegacyProgramRecord::name, 0, 40},
    {"version", &LegacyProgramRecord::version, 40, 12},
    {"fileName", &LegacyProgramRecord::fileName, 52, 20},
    {"releaseDate", &LegacyProgramRecord::releaseDate, 72, 8},
    {"sizeBytes", &LegacyProgramRecord::sizeBytes, 80, 10},
    {"sizeKB", &LegacyProgramRecord::sizeKB, 90, 6},
    {"sizeMB", &LegacyProgramRecord::sizeMB, 96, 5},
    {"replacesFile", &LegacyProgramRecord::replacesFile, 101, 20},
    {"programType", &LegacyProgramRecord::programType, 121, 10},
    {"cost", &LegacyProgramRecord::cost, 131, 10},
    {"platform", &LegacyProgramRecord::platform, 141, 10},
    {"category", &LegacyProgramRecord::category, 151, 20},
    {"systemRequirements", &LegacyProgramRecord::systemRequirements, 171, 20},
    {"primaryDownloadUrl", &LegacyProgramRecord::primaryDownloadUrl, 191, 100},
    {"secondaryDownloadUrl", &LegacyProgramRecord::secondaryDownloadUrl, 291, 100},
    {"infoPageUrl", &LegacyProgramRecord::infoPageUrl, 391, 100},
    {"screenshotUrl", &LegacyProgramRecord::screenshotUrl, 491, 100},
    {"description70", &LegacyProgramRecord::description70, 591, 70},
    {"description200", &LegacyProgramRecord::description200, 661, 200},
    {"description500", &LegacyProgramRecord::description500, 861, 500},
    {"reservedText1", &LegacyProgramRecord::reservedText1, 1363, 8},
    {"reservedText2", &LegacyProgramRecord::reservedText2, 1371, 8},
};

// An old file built byte by byte: field i holds a short text of its own letter, padded with
// spaces as the old program stored it, and the integers at 1361, 1379, 1381 and 1383.
std::string OldFile(std::string_view status = "0100") {
    // The '?' marks a byte that nothing has written yet. No field letter or padding uses it, so
    // the first test can search for it to find a gap in the table.
    std::string bytes(1385, '?');
    for (std::size_t i = 0; i < kLegacyLayout.size(); ++i) {
        const LegacyText& f = kLegacyLayout[i];
        // Each width in the table is above 4, so each text is three letters long. Even the
        // narrowest field, sizeMB with 5 bytes, gets "ggg" and two spaces, which shows whether
        // padding survives decoding.
        const std::string text(f.width > 4 ? 3 : f.width, static_cast<char>('a' + i));
        bytes.replace(f.offset, f.width, Padded(text, f.width));
    }
    // The integers are stored low byte first, so "0100" is 1. The argument must give exactly two
    // bytes, because a longer or shorter one would move everything after offset 1363.
    bytes.replace(1361, 2, FromHex(status));
    bytes.replace(1379, 6, FromHex("0200 0300 ffff"));
    return bytes;
}

TEST(LegacyRecord, EveryFieldSitsAtItsOffset) {
    const std::string bytes = OldFile();
    ASSERT_EQ(bytes.find('?'), std::string::npos) << "the table covers every byte";
    const LegacyProgramRecord record = DecodeLegacyProgramRecord(bytes);
    for (std::size_t i = 0; i < kLegacyLayout.size(); ++i) {
        const LegacyText& f = kLegacyLayout[i];
        // Comparing the full width includes the trailing spaces, so a decoder that trimmed its
        // texts would fail here.
        EXPECT_EQ(record.*f.member, bytes.substr(f.offset, f.width)) << f.field;
        // The line above takes its expected value from the same bytes, so this one ties the field
        // to its own letter and catches a neighbouring row that overwrote its start.
        EXPECT_EQ((record.*f.member).substr(0, 1), std::string(1, static_cast<char>('a' + i)));
    }
    EXPECT_EQ(record.status, 1);  // the first integer, at the odd offset 1361
    EXPECT_EQ(record.reservedInt1, 2);
    EXPECT_EQ(record.reservedInt2, 3);
    EXPECT_EQ(record.reservedInt3, -1);
    // Both sides are turned into hex so that a mismatch in spaces or zero bytes can be read in the
    // failure output.
    EXPECT_EQ(Hex(EncodeLegacyProgramRecord(record)), Hex(bytes));
    // The last 27 bytes start with three padding spaces of description500 at 1358 to 1360.
    // Spelling them out checks the sample itself, apart from the table: 'u' is 75, 'v' is 76 and
    // -1 is ffff.
    EXPECT_EQ(Hex(bytes.substr(1358, 27)),
              "202020"
              "0100"
              "7575752020202020"
              "7676762020202020"
              "0200"
              "0300"
              "ffff");
}

TEST(LegacyRecord, ConversionCopiesEachFieldWholeAndPadsIt) {
    LegacyProgramRecord old = DecodeLegacyProgramRecord(OldFile());
    old.name = Padded("  Old", 40);  // leading spaces come along untrimmed
    old.description70 = std::string(70, 'x');
    // The length 8 is needed because the constructor that takes only a pointer would stop at the
    // first zero byte and give an empty string.
    old.reservedText1 = std::string("\0r\0r\0r\0r", 8);  // copied as it is, zero bytes included
    const ProgramRecord converted = ConvertLegacyRecord(old);

    // The width is that of the new field. No old field is wider than the one that takes it, for
    // example 40 to 50 for name and 500 to 2000 for description500, so conversion pads but has
    // nothing to cut.
    struct Row {
        const char* field;
        std::string ProgramRecord::*member;
        std::size_t width;
        std::string takes;  // the old field, whole; empty for a new field
    };
    const Row rows[] = {
        {"name", &ProgramRecord::name, 50, old.name},
        {"version", &ProgramRecord::version, 12, old.version},
        {"fileName", &ProgramRecord::fileName, 50, old.fileName},
        {"releaseDate", &ProgramRecord::releaseDate, 10, old.releaseDate},
        {"sizeBytes", &ProgramRecord::sizeBytes, 10, old.sizeBytes},
        {"sizeKB", &ProgramRecord::sizeKB, 6, old.sizeKB},
        {"sizeMB", &ProgramRecord::sizeMB, 5, old.sizeMB},
        {"replacesFile", &ProgramRecord::replacesFile, 50, old.replacesFile},
        {"programType", &ProgramRecord::programType, 50, old.programType},
        {"cost", &ProgramRecord::cost, 10, old.cost},
        {"platform", &ProgramRecord::platform, 50, old.platform},
        {"category", &ProgramRecord::category, 100, old.category},
        {"keywords", &ProgramRecord::keywords, 200, ""},
        {"systemRequirements", &ProgramRecord::systemRequirements, 50, old.systemRequirements},
        {"primaryDownloadUrl", &ProgramRecord::primaryDownloadUrl, 100, old.primaryDownloadUrl},
        {"secondaryDownloadUrl", &ProgramRecord::secondaryDownloadUrl, 100,
         old.secondaryDownloadUrl},
        {"infoPageUrl", &ProgramRecord::infoPageUrl, 100, old.infoPageUrl},
        {"screenshotUrl", &ProgramRecord::screenshotUrl, 100, old.screenshotUrl},
        {"description45", &ProgramRecord::description45, 45, ""},
        {"description80", &ProgramRecord::description80, 80, old.description70},
        {"description250", &ProgramRecord::description250, 250, old.description200},
        {"description450", &ProgramRecord::description450, 450, ""},
        {"description2000", &ProgramRecord::description2000, 2000, old.description500},
        {"padHtmlUrl", &ProgramRecord::padHtmlUrl, 100, ""},
        {"padXmlUrl", &ProgramRecord::padXmlUrl, 100, ""},
        {"spareText", &ProgramRecord::spareText, 1000, ""},
        {"reservedText1", &ProgramRecord::reservedText1, 8, old.reservedText1},
        {"reservedText2", &ProgramRecord::reservedText2, 8, old.reservedText2},
    };
    for (const Row& row : rows) {
        // For a new field the empty text pads out to spaces over its whole width, so keywords must
        // be 200 spaces rather than an empty string or zero bytes.
        EXPECT_EQ(Hex(converted.*row.member), Hex(Padded(row.takes, row.width))) << row.field;
    }
    EXPECT_EQ(converted.status, 1);
    EXPECT_EQ(converted.reservedInt1, 2);
    EXPECT_EQ(converted.reservedInt2, 3);
    EXPECT_EQ(converted.reservedInt3, -1);
    // The two leading spaces are still in the stored name; ShownText removes them only for
    // display.
    EXPECT_EQ(ShownText(converted, RecordText::name), "Old");
    EXPECT_EQ(ShownText(converted, RecordText::keywords), "");
}

TEST(LegacyRecord, ConvertFileRewritesTheFileInPlace) {
    const TempFolder folder;
    const std::string old = OldFile();
    folder.Write("Old_1._PI", old);
    // Another program's file, or one an earlier run left: not ours to empty or remove.
    folder.Write("PIFile.tmp", "left from an earlier run");

    const ProgramRecord converted = ConvertFile(folder.path(), "Old_1._PI");
    EXPECT_EQ(converted, ConvertLegacyRecord(DecodeLegacyProgramRecord(old)));

    const std::string bytes = folder.Read("Old_1._PI");
    // This has to stop the test on a wrong size, since substr throws when its start lies beyond
    // the end of the string.
    ASSERT_EQ(bytes.size(), 5102u);
    EXPECT_EQ(Hex(bytes), Hex(EncodeProgramRecord(converted)));
    EXPECT_EQ(Hex(bytes.substr(0, 50)), Hex(Padded("aaa", 50)));
    EXPECT_EQ(Hex(bytes.substr(62, 50)), Hex(Padded("ccc", 50)));
    EXPECT_EQ(bytes.substr(403, 200), std::string(200, ' '));
    EXPECT_EQ(Hex(bytes.substr(5078, 24)),
              "0100"
              "7575752020202020"
              "7676762020202020"
              "0200"
              "0300"
              "ffff");
    EXPECT_EQ(folder.Listing(), "Old_1._PI\nPIFile.tmp\n");  // no temporary copy left
    EXPECT_EQ(folder.Read("PIFile.tmp"), "left from an earlier run");
    EXPECT_EQ(ReadProgramFile(folder.path(), "Old_1._PI").record, converted);
}

TEST(LegacyRecord, OnlyRecordOneIsConverted) {
    const TempFolder folder;
    // The second record is all 'z', a letter the first one does not use because its texts end at
    // 'v'. One 'z' in the result would mean that bytes of record two were carried over.
    folder.Write("Old_1._PI", OldFile("0000") + std::string(1385, 'z'));
    const ProgramRecord converted = ConvertFile(folder.path(), "Old_1._PI");
    EXPECT_EQ(converted.status, 0);
    EXPECT_EQ(folder.Read("Old_1._PI").size(), 5102u);
    EXPECT_EQ(folder.Read("Old_1._PI").find('z'), std::string::npos);
}

TEST(LegacyRecord, AFailureAtAnyStepLeavesTheOldFileAsItWas) {
    struct Case {
        const char* what;
        faults::Step step;
        faults::Injection fault;
    };
    const Case cases[] = {
        {"creating PIFile.tmp", faults::Step::CreateTemp, {EACCES, 0}},
        {"writing it (disk full)", faults::Step::Write, {ENOSPC, 0}},
        {"a short write", faults::Step::Write, {ENOSPC, 1000}},
        {"flushing it", faults::Step::Flush, {EIO, 0}},
        {"renaming it over the old file", faults::Step::Rename, {EBUSY, 0}},
    };
    const std::string old = OldFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        folder.Write("Old_1._PI", old);
        {
            // The index 0 makes the first occurrence of the step fail. The inner block ends the
            // fault before the folder is read, so the checks after it run on normal file
            // operations.
            const ScopedFault fault(c.step, 0, c.fault);
            try {
                ConvertFile(folder.path(), "Old_1._PI");
                ADD_FAILURE() << "no error";
            } catch (const FileError& error) {
                EXPECT_EQ(error.file(), "Old_1._PI");  // named as the user knows it
            }
            // Without this, an error from some other cause would pass for the injected one and the
            // case would prove nothing about its step.
            EXPECT_TRUE(fault.Fired());
        }
        EXPECT_EQ(Hex(folder.Read("Old_1._PI")), Hex(old));
        EXPECT_EQ(folder.Listing(), "Old_1._PI\n");
    }
}

TEST(LegacyRecord, ADirectoryNamedLikeTheTemporaryFileDoesNotStopTheConversion) {
    const TempFolder folder;
    folder.Write("Old_1._PI", OldFile());
    // A directory holds the name that the plain file held in the earlier test, so the conversion
    // can neither open that name for writing nor rename over it with a file. It must succeed all
    // the same and leave the directory in place.
    std::filesystem::create_directory(folder.path() / "PIFile.tmp");
    const ProgramRecord converted = ConvertFile(folder.path(), "Old_1._PI");
    EXPECT_EQ(Hex(folder.Read("Old_1._PI")), Hex(EncodeProgramRecord(converted)));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "PIFile.tmp"));
    EXPECT_EQ(folder.Listing(), "Old_1._PI\nPIFile.tmp\n");
}

}  // namespace
}  // namespace pregonix::store
