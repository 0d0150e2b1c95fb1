// Several files replaced as one change: all of them or none, whichever step of the file helper
// fails, and a failure that cannot be undone says where the old bytes are.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FaultInjection.h"
#include "TempFolder.h"
#include "store/FaultSeam.h"
#include "store/FileError.h"
#include "store/FileIo.h"

namespace pregonix::store {
namespace {

using faults::Step;
using testing::FolderContents;
using testing::ScopedFault;
using testing::TempFolder;

// Two files that exist and one that does not, the new one between them, so that each kind is
// both renamed before a failure and after it.
const std::vector<FileReplacement> kChange = {
    {"Widget_1.2.pad.xml", "<new document/>"},
    {"company.dat", "New Company\r\n"},
    {"Widget_1.2._PI", std::string(5102, 'n')},
};

void WriteBefore(const TempFolder& folder) {
    folder.Write("Widget_1.2.pad.xml", "<old document/>");
    folder.Write("Widget_1.2._PI", std::string(5102, 'o'));
    folder.Write("notes.txt", "untouched\r\n");
}

constexpr Step kSteps[] = {Step::CreateTemp, Step::Write, Step::Flush, Step::Rename};

TEST(ReplaceFiles, AFailureAtAnyStepLeavesTheFolderAsItWas) {
    std::map<std::string, std::string> after;
    std::size_t seen[faults::kStepCount] = {};
    {
        const TempFolder folder;
        WriteBefore(folder);
        const ScopedFault counter;
        ReplaceFiles(folder.path(), kChange);
        for (const Step step : kSteps) seen[static_cast<int>(step)] = counter.Seen(step);
        after = FolderContents(folder.path());
    }
    EXPECT_EQ(after.size(), 4u) << "no temporary file left";
    for (const FileReplacement& file : kChange) EXPECT_EQ(after.at(file.name), file.bytes);
    // Three new files and copies of the two old files a later rename could have to put back.
    EXPECT_EQ(seen[static_cast<int>(Step::CreateTemp)], 4u);
    EXPECT_EQ(seen[static_cast<int>(Step::Rename)], 3u);

    int failures = 0;
    for (const Step step : kSteps) {
        for (std::size_t n = 0; n < seen[static_cast<int>(step)]; ++n) {
            for (const faults::Injection fault : {faults::Injection{ENOSPC, 0}, {EIO, 3}}) {
                SCOPED_TRACE("step " + std::to_string(static_cast<int>(step)) + " #" +
                             std::to_string(n) + ", " + std::strerror(fault.error));
                const TempFolder folder;
                WriteBefore(folder);
                const auto before = FolderContents(folder.path());
                {
                    const ScopedFault inject(step, n, fault);
                    try {
                        ReplaceFiles(folder.path(), kChange);
                        ADD_FAILURE() << "no error";
                    } catch (const FileError& error) {
                        EXPECT_NE(error.reason().find(std::strerror(fault.error)),
                                  std::string::npos)
                            << error.what();
                        bool named = false;
                        for (const FileReplacement& file : kChange) {
                            named = named || error.file() == file.name;
                        }
                        EXPECT_TRUE(named) << error.what();
                    }
                    ASSERT_TRUE(inject.Fired());
                }
                EXPECT_EQ(FolderContents(folder.path()), before);
                ReplaceFiles(folder.path(), kChange);
                EXPECT_EQ(FolderContents(folder.path()), after);
                ++failures;
            }
        }
    }
    EXPECT_GT(failures, 0);
}

// The last rename fails, and so does putting back the first file: nothing is lost, and the
// message says which file stays changed and which copy holds its old bytes.
TEST(ReplaceFiles, APutBackThatFailsSaysWhereTheOldBytesAre) {
    const TempFolder folder;
    WriteBefore(folder);
    std::string message;
    {
        struct ClearedAtEnd {
            ~ClearedAtEnd() { faults::ClearHook(); }
        } cleared;
        faults::SetHook(
            [](Step step, const std::filesystem::path& path) -> std::optional<faults::Injection> {
                if (step == Step::Rename && path.filename() == "Widget_1.2._PI") {
                    return faults::Injection{EIO, 0};
                }
                if (step == Step::Restore && path.filename() == "Widget_1.2.pad.xml") {
                    return faults::Injection{EACCES, 0};
                }
                return std::nullopt;
            });
        try {
            ReplaceFiles(folder.path(), kChange);
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(error.file(), "Widget_1.2._PI");
            message = error.reason();
        }
    }
    const auto now = FolderContents(folder.path());
    // company.dat was put back (removed, as it did not exist); the document stays changed.
    EXPECT_FALSE(now.contains("company.dat"));
    EXPECT_EQ(now.at("Widget_1.2._PI"), std::string(5102, 'o'));
    EXPECT_EQ(now.at("Widget_1.2.pad.xml"), "<new document/>");
    std::string kept;
    for (const auto& [name, bytes] : now) {
        if (name.starts_with("Widget_1.2.pad.xml.old-")) kept = name;
    }
    ASSERT_FALSE(kept.empty()) << "the old document was not kept";
    EXPECT_EQ(now.at(kept), "<old document/>");
    EXPECT_EQ(now.size(), 4u) << "nothing else left behind";
    EXPECT_NE(message.find(std::strerror(EIO)), std::string::npos) << message;
    EXPECT_NE(message.find("Widget_1.2.pad.xml stays changed"), std::string::npos) << message;
    EXPECT_NE(message.find(kept), std::string::npos) << message;
    EXPECT_NE(message.find(std::strerror(EACCES)), std::string::npos) << message;
}

TEST(ReplaceFiles, AFileNamedTwiceIsRefusedBeforeAnythingIsWritten) {
    const TempFolder folder;
    WriteBefore(folder);
    const auto before = FolderContents(folder.path());
    EXPECT_THROW(ReplaceFiles(folder.path(), {{"notes.txt", "a"}, {"notes.txt", "b"}}), FileError);
    EXPECT_EQ(FolderContents(folder.path()), before);
}

}  // namespace
}  // namespace pregonix::store
