// The 5102-byte program-information record: layout, window texts and the file name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "StoreTesting.h"
#include "TempFolder.h"
#include "store/FileError.h"
#include "store/FileIo.h"
#include "store/FileNames.h"
#include "store/ProgramRecord.h"

namespace pregonix::store {
namespace {

using testing::FromHex;
using testing::Hex;
using testing::Padded;
using testing::TempFolder;

// Checks the current record from bytes to file: the place of each field, how texts are cut, padded
// and shown, the name a program's file gets, and reading files that are short, too long or absent.
// The two tables are the reference; Distinct fills a record from them for the encoder, while the
// decoder gets bytes built straight from them, so that matching mistakes in both directions do not
// cancel out. StoreAll goes through StoreText by field number and so relies on RecordText
// following the order of the text table. The file tests write to a temporary folder and read back
// with ReadProgramFile.
struct TextLayout {
    const char* field;
    std::string ProgramRecord::*member;
    std::size_t offset;
    std::size_t width;
};

// The on-disk table, field by field; the first 25 are the window fields in window order.
const std::vector<TextLayout> kTextLayout = {
    {"name", &ProgramRecord::name, 0, 50},
    {"version", &ProgramRecord::version, 50, 12},
    {"fileName", &ProgramRecord::fileName, 62, 50},
    {"releaseDate", &ProgramRecord::releaseDate, 112, 10},
    {"sizeBytes", &ProgramRecord::sizeBytes, 122, 10},
    {"sizeKB", &ProgramRecord::sizeKB, 132, 6},
    {"sizeMB", &ProgramRecord::sizeMB, 138, 5},
    {"replacesFile", &ProgramRecord::replacesFile, 143, 50},
    {"programType", &ProgramRecord::programType, 193, 50},
    {"cost", &ProgramRecord::cost, 243, 10},
    {"platform", &ProgramRecord::platform, 253, 50},
    {"category", &ProgramRecord::category, 303, 100},
    {"keywords", &ProgramRecord::keywords, 403, 200},
    {"systemRequirements", &ProgramRecord::systemRequirements, 603, 50},
    {"primaryDownloadUrl", &ProgramRecord::primaryDownloadUrl, 653, 100},
    {"secondaryDownloadUrl", &ProgramRecord::secondaryDownloadUrl, 753, 100},
    {"infoPageUrl", &ProgramRecord::infoPageUrl, 853, 100},
    {"screenshotUrl", &ProgramRecord::screenshotUrl, 953, 100},
    {"description45", &ProgramRecord::description45, 1053, 45},
    {"description80", &ProgramRecord::description80, 1098, 80},
    {"description250", &ProgramRecord::description250, 1178, 250},
    {"description450", &ProgramRecord::description450, 1428, 450},
    {"description2000", &ProgramRecord::description2000, 1878, 2000},
    {"padHtmlUrl", &ProgramRecord::padHtmlUrl, 3878, 100},
    {"padXmlUrl", &ProgramRecord::padXmlUrl, 3978, 100},
    {"spareText", &ProgramRecord::spareText, 4078, 1000},
    {"reservedText1", &ProgramRecord::reservedText1, 5080, 8},
    {"reservedText2", &ProgramRecord::reservedText2, 5088, 8},
};

// The integers have a table of their own because their members have another type, and a pointer to
// a string member cannot refer to them. Each takes two bytes, so no width is stored.
struct IntLayout {
    const char* field;
    std::int16_t ProgramRecord::*member;
    std::size_t offset;
};
// Status must stay first: the decoding test gives row 0 the value 1 and the other rows 0x1234,
// then starts its loop over the rest at 1.
const std::vector<IntLayout> kIntLayout = {
    {"status", &ProgramRecord::status, 5078},
    {"reservedInt1", &ProgramRecord::reservedInt1, 5096},
    {"reservedInt2", &ProgramRecord::reservedInt2, 5098},
    {"reservedInt3", &ProgramRecord::reservedInt3, 5100},
};

// Field i filled to its width with a letter of its own, so every byte tells whose it is.
ProgramRecord Distinct() {
    ProgramRecord record;
    for (std::size_t i = 0; i < kTextLayout.size(); ++i) {
        // The letters run from 'A' for name to 'Z' for spareText at index 25, and then on to '['
        // (5b) and '\' (5c) for the two reserved texts.
        record.*kTextLayout[i].member =
            std::string(kTextLayout[i].width, static_cast<char>('A' + i));
    }
    record.status = 1;
    // The two bytes of each of these values differ, so a swapped byte order shows: 0x0102 must be
    // stored as 0201, -2 as feff and 0x7FFF as ff7f.
    record.reservedInt1 = 0x0102;
    record.reservedInt2 = -2;
    record.reservedInt3 = 0x7FFF;
    return record;
}

TEST(ProgramRecord, EveryFieldSitsAtItsOffset) {
    const std::string bytes = EncodeProgramRecord(Distinct());
    ASSERT_EQ(bytes.size(), 5102u);
    for (std::size_t i = 0; i < kTextLayout.size(); ++i) {
        const TextLayout& f = kTextLayout[i];
        EXPECT_EQ(bytes.substr(f.offset, f.width), std::string(f.width, static_cast<char>('A' + i)))
            << f.field;
    }
    // The integers and the fields around them, byte for byte.
    EXPECT_EQ(Hex(bytes.substr(5076, 26)),
              "5a5a"              // end of spareText
              "0100"              // status 1
              "5b5b5b5b5b5b5b5b"  // reservedText1
              "5c5c5c5c5c5c5c5c"  // reservedText2
              "0201"
              "feff"
              "ff7f");  // reservedInt1..3
    // Nothing between the fields: the letters account for every text byte.
    std::size_t textBytes = 0;
    for (const TextLayout& f : kTextLayout) textBytes += f.width;
    // The texts add up to 5094 bytes and the four integers to 8, which gives 5102.
    EXPECT_EQ(textBytes + 2 * kIntLayout.size(), 5102u);
}

TEST(ProgramRecord, DecodeReadsEveryFieldFromItsOffset) {
    // Built byte by byte from the table, without the encoder.
    std::string bytes(5102, '?');
    for (std::size_t i = 0; i < kTextLayout.size(); ++i) {
        bytes.replace(kTextLayout[i].offset, kTextLayout[i].width,
                      std::string(kTextLayout[i].width, static_cast<char>('a' + i)));
    }
    for (std::size_t i = 0; i < kIntLayout.size(); ++i) {
        // Low byte first, "3412" reads as 0x1234; a decoder with the order reversed would return
        // 0x3412.
        bytes.replace(kIntLayout[i].offset, 2, FromHex(i == 0 ? "0100" : "3412"));
    }
    // The letters used here run from 'a' to '|' and none of them is '?', so a '?' left over means
    // that the tables miss a byte.
    ASSERT_EQ(bytes.find('?'), std::string::npos);
    const ProgramRecord record = DecodeProgramRecord(bytes);
    for (std::size_t i = 0; i < kTextLayout.size(); ++i) {
        EXPECT_EQ(record.*kTextLayout[i].member,
                  std::string(kTextLayout[i].width, static_cast<char>('a' + i)))
            << kTextLayout[i].field;
    }
    EXPECT_EQ(record.status, 1);
    for (std::size_t i = 1; i < kIntLayout.size(); ++i) {
        EXPECT_EQ(record.*kIntLayout[i].member, 0x1234) << kIntLayout[i].field;
    }
    EXPECT_EQ(Hex(EncodeProgramRecord(record)), Hex(bytes));
}

TEST(ProgramRecord, EncodeCutsAndPadsEachText) {
    ProgramRecord record = Distinct();
    // Only the member is too long. The encoder must cut it, or the ten extra letters would push
    // every later field off its offset.
    record.name = std::string(60, 'n');  // too long: cut at 50
    record.version = "1.0";              // too short: padded to 12
    const std::string bytes = EncodeProgramRecord(record);
    EXPECT_EQ(bytes.substr(0, 50), std::string(50, 'n'));
    EXPECT_EQ(Hex(bytes.substr(50, 12)), Hex("1.0         "));
    // The 'C' is the first byte of fileName at 62, which shows that neither the cut name nor the
    // padded version moved what follows.
    EXPECT_EQ(bytes.substr(62, 1), "C");
}

// A text of its own for each of the text fields in file order (spareText included).
std::vector<std::string> SampleTexts() {
    std::vector<std::string> texts;
    // Appended rather than "t" + std::to_string(i): GCC 12 at -O3 warns of an overlapping copy
    // in that operator+ (a false -Wrestrict), which -Werror makes fatal in a release build.
    for (std::size_t i = 0; i < kRecordTextCount; ++i)
        texts.push_back(std::string("t").append(std::to_string(i)));
    return texts;
}

// The position in the list is the field number, so the list may hold at most kRecordTextCount
// texts. A shorter list leaves the later fields as they were, which the next but one test uses to
// keep spareText.
void StoreAll(ProgramRecord& record, const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        StoreText(record, static_cast<RecordText>(i), texts[i]);
    }
}

TEST(ProgramRecord, TheTextFieldsAreTheLayoutsInFileOrder) {
    ASSERT_EQ(kRecordTextCount, 26u);
    ProgramRecord record = Distinct();
    for (std::size_t i = 0; i < kRecordTextCount; ++i) {
        const auto field = static_cast<RecordText>(i);
        EXPECT_EQ(TextWidth(field), kTextLayout[i].width) << kTextLayout[i].field;
        // Comparing addresses proves that TextOf returns the member itself. Widths alone could not
        // tell neighbours apart, as infoPageUrl and screenshotUrl are both 100 wide.
        EXPECT_EQ(&TextOf(record, field), &(record.*kTextLayout[i].member)) << kTextLayout[i].field;
    }
}

TEST(ProgramRecord, StoredTextsAreCutOrPaddedAndLeaveStatusAndReservedFields) {
    ProgramRecord record = Distinct();
    std::vector<std::string> texts = SampleTexts();
    // Removing the last of the 26 texts leaves indexes 0 to 24, so StoreAll does not reach
    // spareText at 25 and its 'Z' bytes must survive.
    texts.pop_back();                    // spareText keeps what it held
    texts[0] = "  Widget  ";             // untrimmed
    texts[1] = std::string(20, 'v');     // cut at 12
    texts[20] = "line one\r\nline two";  // CR LF counts towards the 250
    texts[24] = "";
    StoreAll(record, texts);

    const std::string bytes = EncodeProgramRecord(record);
    EXPECT_EQ(Hex(bytes.substr(0, 50)), Hex(Padded("  Widget  ", 50)));
    EXPECT_EQ(bytes.substr(50, 12), std::string(12, 'v'));
    EXPECT_EQ(Hex(bytes.substr(1178, 250)), Hex(Padded("line one\r\nline two", 250)));
    EXPECT_EQ(bytes.substr(3978, 100), std::string(100, ' '));
    EXPECT_EQ(bytes.substr(4078, 1000), std::string(1000, 'Z'));  // spareText untouched
    for (std::size_t i = 2; i < texts.size(); ++i) {
        // Fields 20 and 24, like 0 and 1, were checked above at offsets written out by hand; the
        // remaining ones hold their short sample such as "t2".
        if (i == 20 || i == 24) continue;
        EXPECT_EQ(bytes.substr(kTextLayout[i].offset, kTextLayout[i].width),
                  Padded(texts[i], kTextLayout[i].width))
            << kTextLayout[i].field;
    }
    EXPECT_EQ(Hex(bytes.substr(5078, 24)),
              "0100"
              "5b5b5b5b5b5b5b5b"
              "5c5c5c5c5c5c5c5c"
              "0201"
              "feff"
              "ff7f");
}

TEST(ProgramRecord, ASaveBeforeAnyLoadWritesZeroReservedFields) {
    ProgramRecord record = EmptyProgramRecord();
    // A fresh record holds zero bytes at full width, not spaces, which is also why the reserved
    // texts come out as zeros below.
    EXPECT_EQ(record.name, std::string(50, '\0'));
    StoreAll(record, SampleTexts());
    const std::string bytes = EncodeProgramRecord(record);
    // StoreAll replaces all 26 texts here, so the only untouched part is the last 24 bytes, or 48
    // hex digits: status, both reserved texts and the three integers.
    EXPECT_EQ(Hex(bytes.substr(5078, 24)), std::string(48, '0'));
}

TEST(ProgramRecord, ShownTextsAreTrimmedOfBlanksOnly) {
    ProgramRecord record = Distinct();
    record.name = Padded("  Two Words", 50);
    // Trimming stops at the tab. The leading space and the padding go, while the tab and the line
    // break inside stay, so "blank" here means the space character alone.
    record.description250 = Padded(" a\r\nb\t", 250);
    record.padXmlUrl = std::string(100, ' ');
    EXPECT_EQ(ShownText(record, RecordText::name), "Two Words");
    EXPECT_EQ(ShownText(record, RecordText::version), std::string(12, 'B'));
    EXPECT_EQ(ShownText(record, RecordText::description250), "a\r\nb\t");
    EXPECT_EQ(ShownText(record, RecordText::padXmlUrl), "");
}

TEST(ProgramRecord, FileNameIsTrimmedNameUnderscoreVersion) {
    struct Case {
        std::string name, version, file;
    };
    // The byte E9 in the last case must reach the file name unchanged. On its own it is not valid
    // UTF-8, so a conversion or check of the encoding on the way would break this case.
    const Case cases[] = {
        {"Widget", "1.2", "Widget_1.2._PI"},
        {"  Two Words  ", " 2.0 ", "Two Words_2.0._PI"},  // the inner space stays
        {"Caf\xE9", "1", "Caf\xE9_1._PI"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramFileName(c.name, c.version), c.file);
    }
}

TEST(ProgramRecord, SavedRecordReadsBackWholeAndKeepsRetiredStatus) {
    const TempFolder folder;
    ProgramRecord record = Distinct();
    std::vector<std::string> texts = SampleTexts();
    texts[0] = "  Widget";
    StoreAll(record, texts);
    ReplaceFile(folder.path(), "Widget_1._PI", EncodeProgramRecord(record));

    const LoadedProgram loaded = ReadProgramFile(folder.path(), "Widget_1._PI");
    EXPECT_EQ(loaded.length, 5102u);
    // The stored record can equal the loaded one only if StoreText already brought each text to
    // its full width in memory, since a field read from the file comes back padded.
    EXPECT_EQ(loaded.record, record);
    EXPECT_EQ(loaded.record.status, 1);
    EXPECT_EQ(ShownText(loaded.record, RecordText::name), "Widget");

    // A later save of the same program keeps it retired.
    ProgramRecord again = loaded.record;
    // Storing new texts does not touch status, so the 1 that was loaded goes back to the file.
    // Starting from an empty record instead would write 0 there.
    StoreAll(again, SampleTexts());
    ReplaceFile(folder.path(), "Widget_1._PI", EncodeProgramRecord(again));
    EXPECT_EQ(Hex(folder.Read("Widget_1._PI").substr(5078, 2)), "0100");
    EXPECT_EQ(folder.Listing(), "Widget_1._PI\n");
}

TEST(ProgramRecord, APartialRecordReadsAsSpacesAndZeros) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string name, version;
        std::int16_t status, reservedInt3;
    };
    // Each case ends inside or before a different field. Missing text bytes become spaces and
    // missing integer bytes zero: "1.2" fills up to twelve characters, and a lone 01 gives status
    // 1. The last case has 5101 bytes, so reservedInt3 has only its low byte ff and reads as 255,
    // not -1.
    const Case cases[] = {
        {"empty", "", std::string(50, ' '), std::string(12, ' '), 0, 0},
        {"part of the version", std::string(50, 'n') + "1.2", std::string(50, 'n'),
         Padded("1.2", 12), 0, 0},
        {"the low byte of status", std::string(5078, 'x') + FromHex("01"), std::string(50, 'x'),
         std::string(12, 'x'), 1, 0},
        {"all but the last byte",
         std::string(5078, 'x') + FromHex("0100") + std::string(16, 'r') + FromHex("0000 0000 ff"),
         std::string(50, 'x'), std::string(12, 'x'), 1, 0xFF},
    };
    const TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("Short_1._PI", c.bytes);
        const LoadedProgram loaded = ReadProgramFile(folder.path(), "Short_1._PI");
        // The length is that of the file on disk, so a caller can tell a short record from a whole
        // one even though the fields come back at full width.
        EXPECT_EQ(loaded.length, c.bytes.size());
        EXPECT_EQ(loaded.record.name, c.name);
        EXPECT_EQ(loaded.record.version, c.version);
        EXPECT_EQ(loaded.record.status, c.status);
        EXPECT_EQ(loaded.record.reservedInt3, c.reservedInt3);
        EXPECT_EQ(loaded.record.spareText.size(), 1000u);
        EXPECT_EQ(loaded.record.padXmlUrl.size(), 100u);
        EXPECT_EQ(loaded.record.reservedText2.size(), 8u);
        EXPECT_EQ(folder.Read("Short_1._PI"), c.bytes);  // reading changes nothing
    }
    folder.Write("Short_1._PI", "");
    const ProgramRecord empty = ReadProgramFile(folder.path(), "Short_1._PI").record;
    // Reserved texts read from an empty file are spaces, whereas EmptyProgramRecord gives zero
    // bytes there, so the two kinds of empty record encode differently.
    EXPECT_EQ(Hex(EncodeProgramRecord(empty)), Hex(std::string(5078, ' ') + FromHex("0000") +
                                                   std::string(16, ' ') + std::string(6, '\0')));
}

TEST(ProgramRecord, OnlyRecordOneIsRead) {
    const TempFolder folder;
    const std::string first = EncodeProgramRecord(Distinct());
    folder.Write("Two_1._PI", first + std::string(5102, 'z'));
    const LoadedProgram loaded = ReadProgramFile(folder.path(), "Two_1._PI");
    // The length covers both records, twice 5102, while the fields come from the first alone.
    EXPECT_EQ(loaded.length, 10204u);
    EXPECT_EQ(loaded.record, Distinct());
}

TEST(ProgramRecord, AMissingFileIsAnError) {
    const TempFolder folder;
    try {
        ReadProgramFile(folder.path(), "Gone_1._PI");
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.file(), "Gone_1._PI");
        // The wording of the reason is left open and only has to be present.
        EXPECT_FALSE(error.reason().empty());
    }
    // A failed read must not create the file it was looking for.
    EXPECT_FALSE(folder.Exists("Gone_1._PI"));
}

}  // namespace
}  // namespace pregonix::store
