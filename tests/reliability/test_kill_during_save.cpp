// A process that saves in a loop is killed at random moments: whatever survives on disk must be
// one whole version or the other, never an empty, short or mixed file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "TempFolder.h"
#include "store/Company.h"
#include "store/FileIo.h"
#include "store/ProgramRecord.h"

namespace pregonix::testing {
namespace {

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

TEST(KillDuringSave, EveryFileIsTheOldOrTheNewVersion) {
    TempFolder folder;
    const std::string a = ProgramVersion('A');
    const std::string b = ProgramVersion('B');
    const std::string companyA = store::EncodeCompany(CompanyVersion('A'));
    const std::string companyB = store::EncodeCompany(CompanyVersion('B'));
    folder.Write("Widget_1.2._PI", a);
    folder.Write("company.dat", companyA);

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicros(0, 4000);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(25);
    int kills = 0;
    for (; kills < 300 && std::chrono::steady_clock::now() < deadline; ++kills) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned k = 0;; ++k) {
                try {
                    store::ReplaceFile(folder.path(), "Widget_1.2._PI", k % 2 ? a : b);
                    store::SaveCompanyFile(folder.path(), CompanyVersion(k % 2 ? 'A' : 'B'));
                } catch (...) {
                    _exit(2);
                }
            }
        }
        usleep(static_cast<useconds_t>(delayMicros(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";

        const std::string program = folder.Read("Widget_1.2._PI");
        ASSERT_TRUE(program == a || program == b) << "kill " << kills << ": " << program.size();
        const std::string company = folder.Read("company.dat");
        ASSERT_TRUE(company == companyA || company == companyB) << "kill " << kills;
    }
    EXPECT_GE(kills, 50) << "too few kills to mean anything";
    // A temporary file a kill left behind is taken over by the next save.
    store::ReplaceFile(folder.path(), "Widget_1.2._PI", a);
    EXPECT_FALSE(folder.Exists("Widget_1.2._PI.tmp"));
}

}  // namespace
}  // namespace pregonix::testing
