#pragma once

#include <cstddef>
#include <string>

#include "FakeWindow.h"
#include "TempFolder.h"
#include "window/WindowController.h"

namespace pregonix::testing {

// The company fields in the order of company.dat's lines, written out for the tests.
inline constexpr app::Field kCompanyFields[] = {
    app::Field::CoName, app::Field::CoAdd1, app::Field::CoAdd2,    app::Field::CoPhone,
    app::Field::CoFax,  app::Field::CoURL,  app::Field::CoContact, app::Field::CoEmail};

// The application as a new user starts it: an empty data folder, the fake window and its
// controller, started up. Tests, reliability runs and benchmarks all begin here.
struct AppWorld {
    AppWorld() { app.StartUp(); }

    // Types the program's name and version into the window's fields.
    void TypeProgram(const std::string& name, const std::string& version);
    // Types them and saves, answering Yes when asked.
    void SaveAs(const std::string& name, const std::string& version);
    // Lists the files afresh and loads the one named, as a click in the file list does; false
    // when it is not listed.
    bool Load(const std::string& file);
    // Writes a program file whose stored name and version are these, and loads it.
    bool LoadStored(const std::string& file, const std::string& name, const std::string& version);
    // The failure boxes shown from message `since` on.
    std::size_t FailuresSince(std::size_t since = 0) const;

    TempFolder folder;
    FakeWindow window;
    app::WindowController app{window, folder.path()};
};

}  // namespace pregonix::testing
