// Colours that carry meaning stay readable on the palette the desktop's theme gives: the
// designed red status word on the classic light palette, a readable one on dark and mid-tone
// palettes, and the file list's black-on-yellow whatever the theme.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPalette>
#include <ostream>
#include <string>

#include "TempFolder.h"
#include "UiTestSupport.h"
#include "ui/Contrast.h"
#include "ui/QtMainWindow.h"

namespace pregonix {
namespace {

using ui::ContrastRatio;

// Checks the contrast arithmetic first, then the colours a real window ends up with under several
// palettes. The parameterised tests set the application palette, build a window, and measure its
// label and list with the same ContrastRatio that the first tests pin to known values. The palette
// is shared by the whole process, so the fixture puts it back after each case.
TEST(Contrast, RatiosOfKnownPairs) {
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(Qt::white, Qt::black), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(QColor("#777777"), QColor("#777777")), 1.0, 1e-9);
    // Near 4.0, so plain red on white passes a 3.0 limit but fails 4.5; the next test relies on
    // both sides of this.
    EXPECT_NEAR(ContrastRatio(Qt::red, Qt::white), 4.0, 0.01);
}

TEST(Contrast, AColourThatReadsIsKeptAndOneThatDoesNotIsMovedJustEnough) {
    // Red already reaches about 4.0 here, above the 3.0 asked, so it must come back unchanged.
    EXPECT_EQ(ui::ReadableOn(Qt::red, Qt::white, 3.0), QColor(Qt::red));
    for (const char* background : {"#101010", "#5a5a5a", "#7a7a7a", "#c04040", "#ffffff"}) {
        const QColor on(background);
        const QColor moved = ui::ReadableOn(Qt::red, on, 4.5);
        EXPECT_GE(ContrastRatio(moved, on), 4.5) << background;
        // Just enough: a little less of the change would not read.
        if (moved != QColor(Qt::red)) {
            // Together with the check above, this holds a moved colour between 4.5 and 4.7, so a
            // jump straight to black or white fails where that would give a much higher ratio.
            EXPECT_LT(ContrastRatio(moved, on), 4.7) << background;
        }
    }
}

// Buttons share the window's colours, and text is the same on all three backgrounds. Roles not set
// here keep the values of a default-constructed QPalette.
QPalette Themed(const char* window, const char* text, const char* base) {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(window));
    palette.setColor(QPalette::WindowText, QColor(text));
    palette.setColor(QPalette::Base, QColor(base));
    palette.setColor(QPalette::Text, QColor(text));
    palette.setColor(QPalette::Button, QColor(window));
    palette.setColor(QPalette::ButtonText, QColor(text));
    return palette;
}

struct ThemeCase {
    const char* name;
    const char* window;
    const char* text;
    const char* base;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ThemeCase.
void PrintTo(const ThemeCase& theme, std::ostream* out) {
    *out << theme.name;
}

class Theme : public ::testing::TestWithParam<ThemeCase> {
  protected:
    static void SetUpTestSuite() { uitest::EnsureApplication(); }
    void TearDown() override { QApplication::setPalette(original_); }
    // Read while the fixture is constructed, after SetUpTestSuite and before the test body changes
    // the palette, so TearDown restores the earlier one.
    QPalette original_ = QApplication::palette();
};

TEST_P(Theme, TheStatusAndTheFileListRead) {
    const ThemeCase& theme = GetParam();
    // Set before the window is built, so the first checks cover the colours chosen at
    // construction.
    QApplication::setPalette(Themed(theme.window, theme.text, theme.base));
    testing::TempFolder folder;
    ui::QtMainWindow window(folder.path());
    auto* status = window.findChild<QLabel*>("AppStat");
    auto* files = window.findChild<QListView*>("File1");
    ASSERT_NE(status, nullptr);
    ASSERT_NE(files, nullptr);
    const QColor red = status->palette().color(QPalette::WindowText);
    EXPECT_GE(ContrastRatio(red, QColor(theme.window)), 3.0);
    // Contrast alone would accept white on a dark theme. With red at 255, green must stay below
    // 195 to pass.
    EXPECT_GT(red.red(), red.green() + 60) << "still red";
    EXPECT_GE(ContrastRatio(files->palette().color(QPalette::Text),
                            files->palette().color(QPalette::Base)),
              7.0);

    // A theme switched while the window is open chooses again.
    QApplication::setPalette(Themed("#7a7a7a", "#000000", "#ffffff"));
    // Lets the events caused by the palette change reach the window before the label is measured
    // again.
    QApplication::processEvents();
    EXPECT_GE(ContrastRatio(status->palette().color(QPalette::WindowText), QColor("#7a7a7a")), 3.0);
}

INSTANTIATE_TEST_SUITE_P(Palettes, Theme,
                         ::testing::Values(ThemeCase{"Dark", "#2d2d2d", "#e8e8e8", "#1e1e1e"},
                                           ThemeCase{"MidGrey", "#5a5a5a", "#ffffff", "#3a3a3a"},
                                           ThemeCase{"Light", "#efefef", "#000000", "#ffffff"}),
                         [](const ::testing::TestParamInfo<ThemeCase>& info) {
                             // Becomes the end of the test's name, as in
                             // Palettes/Theme.TheStatusAndTheFileListRead/Dark, so names must be
                             // unique and free of spaces.
                             return std::string(info.param.name);
                         });

TEST(DefaultTheme, TheStatusKeepsItsDesignedRed) {
    uitest::EnsureApplication();
    testing::TempFolder folder;
    ui::QtMainWindow window(folder.path());
    // Compares the exact colour, not a ratio, under whatever palette the application has at this
    // point.
    EXPECT_EQ(window.findChild<QLabel*>("AppStat")->palette().color(QPalette::WindowText),
              QColor(Qt::red));
}

}  // namespace
}  // namespace pregonix
