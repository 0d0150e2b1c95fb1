#pragma once

#include <gtest/gtest.h>

#include <string>

#include "FakeWindow.h"
#include "TempFolder.h"
#include "app/MainWindow.h"
#include "store/ProgramRecord.h"

namespace pregonix::testing {

// A started window in an empty data folder, as a new user has it.
class AppTest : public ::testing::Test {
  protected:
    AppTest() : window(folder.path()), app(window, folder.path()) { app.Form_Load(); }

    // Types the program into the window's fields and saves it (answering Yes when asked).
    void TypeProgram(const std::string& name, const std::string& version) {
        window.field(app::Field::appName) = name;
        window.field(app::Field::appVer) = version;
    }
    void SaveAs(const std::string& name, const std::string& version) {
        TypeProgram(name, version);
        window.answers.push_back(app::Answer::Yes);
        app.mu_savePI_Click();
        window.answers.clear();
    }
    void Load(const std::string& fileName) {
        window.RefreshFiles();
        ASSERT_TRUE(window.SelectFile(fileName)) << fileName << " is not listed";
        app.File1_Click();
    }

    TempFolder folder;
    FakeWindow window;
    app::MainWindow app;
};

}  // namespace pregonix::testing
