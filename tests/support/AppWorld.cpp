/*
 * Drives the application as a user would: text goes into the fake window's fields, an answer is
 * queued, then the controller's methods are called. LoadStored writes a program file into the
 * folder and goes on through Load, which tells whether the file list had it.
 */
#include "AppWorld.h"

#include "store/ProgramRecord.h"

namespace pregonix::testing {

void AppWorld::TypeProgram(const std::string& name, const std::string& version) {
    window.field(app::Field::appName) = name;
    window.field(app::Field::appVer) = version;
}

void AppWorld::SaveAs(const std::string& name, const std::string& version) {
    TypeProgram(name, version);
    window.answers.push_back(app::Answer::Yes);
    app.SaveProgram();
    // Drops an answer that was not used up, so that it cannot reach a later question.
    window.answers.clear();
}

bool AppWorld::Load(const std::string& file) {
    app.RefreshProgramFiles();
    if (!window.SelectFile(file)) return false;
    app.LoadSelectedProgram();
    return true;
}

bool AppWorld::LoadStored(const std::string& file, const std::string& name,
                          const std::string& version) {
    store::ProgramRecord record = store::DecodeProgramRecord("");
    record.name = name;
    record.version = version;
    folder.Write(file, store::EncodeProgramRecord(record));
    return Load(file);
}

std::size_t AppWorld::FailuresSince(std::size_t since) const {
    std::size_t failures = 0;
    for (std::size_t m = since; m < window.messages.size(); ++m) {
        failures += window.messages[m].icon == app::Icon::Critical ? 1 : 0;
    }
    return failures;
}

}  // namespace pregonix::testing
