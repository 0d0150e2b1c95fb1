// The sizes of a release file fitted to their fields: fewer decimals as the megabytes grow, an
// empty field (said so) where a figure cannot fit at all, and a name the file field can hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "AppTest.h"
#include "ops/ReleaseSizes.h"

namespace pregonix::testing {
namespace {

using app::Field;
namespace fs = std::filesystem;

constexpr std::uint64_t kMiB = 1024 * 1024;

// One file length and the text expected in each of the three size fields. An empty text means that
// the figure is too long for its field.
struct Length {
    const char* name;
    std::uint64_t bytes;
    const char* bytesText;
    const char* kb;
    const char* mb;
};

const Length kLengths[] = {
    {"Empty", 0, "0", "0", "0.00"},
    {"HalfAKilobyteRoundsUp", 512, "512", "1", "0.00"},
    {"OneAndAHalfMegabytes", 1536 * 1024 + 700, "1573564", "1537", "1.50"},
    {"JustUnder100RoundsToOneDecimal", 100 * kMiB - 2000, "104855600", "102398", "100.0"},
    {"Exactly100Megabytes", 100 * kMiB, "104857600", "102400", "100.0"},
    {"JustUnder1000", 999 * kMiB + kMiB / 2, "1048051712", "", "999.5"},
    {"LastKilobytesThatFit", 999999 * 1024, "1023998976", "999999", "976.6"},
    {"OneGigabyte", 1024 * kMiB, "1073741824", "", "1024"},
    {"LargestBytesThatFit", 9999999999, "9999999999", "", "9537"},
    {"TooLargeForBytes", 10000000000, "", "", "9537"},
};

class ReleaseLengths : public ::testing::TestWithParam<Length> {};

// Besides the exact texts, this holds every row to two rules: no text is longer than its field's
// limit, and a field is empty exactly when leftEmpty lists it.
TEST_P(ReleaseLengths, FitTheirFieldsOrLeaveThemEmpty) {
    const Length& length = GetParam();
    const app::ReleaseSizes sizes = app::SizesOfLength(length.bytes);
    EXPECT_EQ(sizes.bytes, length.bytesText);
    EXPECT_EQ(sizes.kb, length.kb);
    EXPECT_EQ(sizes.mb, length.mb);
    for (const auto& [field, text] :
         {std::pair{Field::appBytes, sizes.bytes}, std::pair{Field::appKB, sizes.kb},
          std::pair{Field::appMB, sizes.mb}}) {
        EXPECT_LE(text.size(), static_cast<std::size_t>(app::FieldLimit(field)));
        // Every empty field is one the note names.
        bool named = false;
        for (const app::UnfitFigure& unfit : sizes.leftEmpty) named |= unfit.field == field;
        EXPECT_EQ(named, text.empty()) << app::FieldName(field);
    }
}

// The row names become part of the test names, so they must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Sizes, ReleaseLengths, ::testing::ValuesIn(kLengths),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReleaseSizes, TheNoteSaysWhichFieldIsEmptyAndWhy) {
    // 1000 MiB is 1048576000 bytes and 1024000 kilobytes. Only the seven-digit kilobyte figure is
    // too long, so the note has a single line.
    const app::ReleaseSizes sizes = app::SizesOfLength(1000 * kMiB);
    EXPECT_EQ(app::LeftEmptyNote(sizes),
              "kb is left empty: 1024000 is longer than its 6 characters\r\n");
}

class ReleaseWindow : public AppTest {
  protected:
    // Makes a file of the given length without writing its content: one byte creates it and
    // resize_file extends it. The temporary stream closes at the end of its statement, before the
    // resize. The name is passed as UTF-8, so a name such as the one with U+03A9 reaches the file
    // system intact on Windows too.
    fs::path Sparse(const std::string& name, std::uint64_t length) {
        const fs::path path = outside.path() / fs::path(std::u8string(name.begin(), name.end()));
        std::ofstream(path, std::ios::binary).put('z');
        fs::resize_file(path, length);
        return path;
    }
    TempFolder outside;
};

TEST_F(ReleaseWindow, ALargeFileFillsWhatFitsAndSaysWhatIsLeftEmpty) {
    window.chosenFiles.push_back(Sparse("setup.exe", 1000 * kMiB));
    app.TakeReleaseSizes();
    EXPECT_EQ(window.field(Field::appBytes), "1048576000");
    EXPECT_EQ(window.field(Field::appKB), "");
    EXPECT_EQ(window.field(Field::appMB), "1000");
    EXPECT_EQ(window.field(Field::appFileName), "setup.exe");
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_EQ(window.messages[0].icon, app::Icon::Information);
    EXPECT_NE(window.messages[0].text.find("kb is left empty"), std::string::npos)
        << window.messages[0].text;
}

TEST_F(ReleaseWindow, ANameTheFileFieldCannotHoldIsRefusedAndChangesNothing) {
    // Each name is paired with a part of the message that must explain its refusal. The first name
    // holds the UTF-8 bytes of U+03A9.
    const std::pair<std::string, std::string> names[] = {
        {"setup-\xCE\xA9.exe", "U+03A9, which Windows-1252 cannot hold"},
        {std::string(51, 'n'), "51 characters long"},
#ifndef _WIN32  // Windows has no file names with line breaks
        {"two\nlines.zip", "control character"},
#endif
    };
    for (const auto& [name, says] : names) {
        SCOPED_TRACE(name);
        window.messages.clear();
        window.chosenFiles.push_back(Sparse(name, 10));
        app.TakeReleaseSizes();
        EXPECT_TRUE(OneFailureNaming(window, "take the sizes from the release file", says));
        // The sizes of this ten-byte file would fit, so the untouched byte field shows that the
        // name is checked before any field is filled.
        EXPECT_EQ(window.field(Field::appBytes), app::InitialFieldTexts()[Field::appBytes]);
        EXPECT_EQ(window.field(Field::appFileName), app::InitialFieldTexts()[Field::appFileName]);
    }
}

}  // namespace
}  // namespace pregonix::testing
