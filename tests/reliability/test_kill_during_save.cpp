// A process that saves in a loop is killed at random moments: whatever survives on disk must be
// one whole version or the other, never an empty, short or mixed file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "store/Company.h"
#include "store/FileIo.h"
#include "store/ProgramRecord.h"

namespace pregonix::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kSavingChild = "KillDuringSave.SavingChild";

std::string ProgramVersion(char fill) {
    store::ProgramRecord record = store::DecodeProgramRecord(std::string(5102, fill));
    record.status = fill == 'A' ? 0 : 1;
    return store::EncodeProgramRecord(record);
}

store::CompanyInfo CompanyVersion(char fill) {
    store::CompanyInfo info;
    for (auto& text : info) text = std::string(300, fill);
    return info;
}

// The child's role: says it has begun, then saves both files, each version in turn, until it
// is killed.
TEST(KillDuringSave, SavingChild) {
    if (!IsChildRun()) return;
    const fs::path folder = PathOfUtf8(EnvironmentValue("PREGONIX_TEST_FOLDER"));
    const std::string a = ProgramVersion('A');
    const std::string b = ProgramVersion('B');
    std::ofstream began(PathOfUtf8(EnvironmentValue("PREGONIX_TEST_STARTED")));
    ASSERT_TRUE(began.put('1').flush()) << "cannot say it has begun";
    began.close();
    for (unsigned k = 0;; ++k) {
        store::ReplaceFile(folder, "Widget_1.2._PI", k % 2 ? a : b);
        store::SaveCompanyFile(folder, CompanyVersion(k % 2 ? 'A' : 'B'));
    }
}

// Waits for the child to make `marker`; false when it ended first.
bool Began(ChildProcess& child, const fs::path& marker) {
    while (!fs::exists(marker)) {
        if (child.Poll()) return fs::exists(marker);
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST(KillDuringSave, EveryFileIsTheOldOrTheNewVersion) {
    TempFolder folder;
    TempFolder markers;
    const std::string a = ProgramVersion('A');
    const std::string b = ProgramVersion('B');
    const std::string companyA = store::EncodeCompany(CompanyVersion('A'));
    const std::string companyB = store::EncodeCompany(CompanyVersion('B'));
    folder.Write("Widget_1.2._PI", a);
    folder.Write("company.dat", companyA);

    // Each kill starts a process: a few milliseconds here, some sixty under Wine, where a save
    // of both files also takes twice as long. The loop is bounded by time as well as by count,
    // and fifty kills fit in that time on both.
    constexpr int kEnoughKills = 50;
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    const auto deadline = std::chrono::steady_clock::now() + 25s;
    int kills = 0;
    for (; kills < 300 && std::chrono::steady_clock::now() < deadline; ++kills) {
        const fs::path began = markers.path() / ("began " + std::to_string(kills));
        ChildOptions options;
        options.environment = {{"PREGONIX_TEST_FOLDER", Utf8Of(folder.path())},
                               {"PREGONIX_TEST_STARTED", Utf8Of(began)}};
        options.output = Output::File;  // what it says, should it stop by itself
        options.outputFile = markers.path() / "log";
        ChildProcess child = StartSelf(kSavingChild, options);
        // Killed only once it saves: a process still starting up would prove nothing.
        ASSERT_TRUE(Began(child, began)) << "the saving child ended with " << *child.Poll() << ":\n"
                                         << markers.Read("log");
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        const Ending ending = child.Kill();
        ASSERT_TRUE(ending.killed) << "the saving child stopped by itself with " << ending << ":\n"
                                   << markers.Read("log");

        const std::string program = folder.Read("Widget_1.2._PI");
        ASSERT_TRUE(program == a || program == b) << "kill " << kills << ": " << program.size();
        const std::string company = folder.Read("company.dat");
        ASSERT_TRUE(company == companyA || company == companyB) << "kill " << kills;
    }
    EXPECT_GE(kills, kEnoughKills) << "too few kills to mean anything";
    // What a kill leaves besides the two files is a temporary copy under a name of its own,
    // which is never in the way of the next save.
    for (const auto& [name, bytes] : FolderContents(folder.path())) {
        EXPECT_TRUE(name == "Widget_1.2._PI" || name == "company.dat" ||
                    name.starts_with("Widget_1.2._PI.tmp-") || name.starts_with("company.dat.tmp-"))
            << name;
    }
    store::ReplaceFile(folder.path(), "Widget_1.2._PI", b);
    EXPECT_EQ(folder.Read("Widget_1.2._PI"), b);
}

}  // namespace
}  // namespace pregonix::testing
