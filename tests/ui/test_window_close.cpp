// Closing the real window with unsaved work: the question, and what each answer does.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "TempFolder.h"
#include "UiTestSupport.h"
#include "ui/QtMainWindow.h"

namespace pregonix {
namespace {

using uitest::BoxAnswerer;
using uitest::EnsureApplication;
using uitest::OpenMessageBoxes;
using uitest::Type;

// Drives the real main window through closing, with message boxes answered by a BoxAnswerer that
// each test sets up before it calls close(). The answerer also records what it saw, so a test can
// check both the question and its effect on the window. Each test gets a new window on its own
// temporary folder.
class WindowClose : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    void SetUp() override {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Runs after the test body's locals are gone, so a box left open by any test fails that test.
    void TearDown() override { EXPECT_EQ(OpenMessageBoxes(), 0); }

    void TypeName() {
        auto* name = window.findChild<QLineEdit*>("appName");
        ASSERT_NE(name, nullptr);
        Type(name, "Widget");
    }

    // Must stay above window: members are built in order and destroyed in reverse, so the path
    // exists first and the folder outlives the window.
    testing::TempFolder folder;
    ui::QtMainWindow window{folder.path()};
};

TEST_F(WindowClose, NothingTypedClosesWithoutAsking) {
    BoxAnswerer answer({QMessageBox::Cancel});  // should a box come, so the test ends
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(answer.seen().empty());
}

TEST_F(WindowClose, CancelKeepsTheWindowOpen) {
    TypeName();
    {
        BoxAnswerer answer({QMessageBox::Cancel});
        EXPECT_FALSE(window.close());
        // Stops the test here unless exactly one box came, because the lines below index
        // seen()[0].
        ASSERT_EQ(answer.seen().size(), 1u);
        EXPECT_EQ(answer.seen()[0].buttons,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        EXPECT_EQ(answer.seen()[0].defaultButton, QMessageBox::Save);
        EXPECT_TRUE(answer.seen()[0].text.contains("the program information"));
    }
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.findChild<QLineEdit*>("appName")->text(), "Widget");
}

TEST_F(WindowClose, DiscardClosesWritingNothing) {
    TypeName();
    BoxAnswerer answer({QMessageBox::Discard});
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(answer.seen().size(), 1u);
    // Looks for the file by name in the folder that the window was given.
    EXPECT_FALSE(folder.Exists("Widget_._PI"));
}

}  // namespace
}  // namespace pregonix
