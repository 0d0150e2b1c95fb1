// Files replaced as one change in folders below a folder (a channel's layout): all of them or
// none at any failing step, the folders the change made removed again, and no file written
// through a link on the way.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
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

namespace fs = std::filesystem;
using faults::Step;
using testing::FolderContents;
using testing::ScopedFault;
using testing::TempFolder;

// Every entry below a folder by its path from there, as FolderContents gives each.
std::map<std::string, std::string> TreeContents(const fs::path& root) {
    std::map<std::string, std::string> tree;
    if (!fs::exists(root)) return tree;
    for (const auto& [name, what] : FolderContents(root)) {
        tree[name] = what;
        if (what != "<directory>") continue;
        for (const auto& [below, inner] : TreeContents(root / name))
            tree[name + "/" + below] = inner;
    }
    return tree;
}

// One file that exists already and two in folders the change makes.
const std::vector<FileReplacement> kChange = {
    {"index.html", "<p>new</p>"},
    {"manifests/w/Widget/1.3/Widget.yaml", "Version: 1.3\n"},
    {"manifests/w/Widget/1.3/Widget.locale.en-US.yaml", "Locale: en-US\n"},
};

TEST(ReplaceFilesBelow, MakesTheFoldersAndWritesEveryFile) {
    const TempFolder folder;
    const fs::path root = folder.path() / "out" / "winget";
    ReplaceFilesBelow(root, kChange);
    const auto tree = TreeContents(root);
    for (const FileReplacement& file : kChange) EXPECT_EQ(tree.at(file.name), file.bytes);
    EXPECT_EQ(tree.size(), 7u) << "the files and the four folders, nothing temporary";
    EXPECT_EQ(ExistingBelow(root, {"index.html", "manifests/w/Widget/1.3/Widget.yaml", "x.txt"}),
              (std::vector<std::string>{"index.html", "manifests/w/Widget/1.3/Widget.yaml"}));
}

TEST(ReplaceFilesBelow, AFailureAtAnyStepLeavesTheFolderAsItWas) {
    std::size_t seen[faults::kStepCount] = {};
    {
        const TempFolder folder;
        folder.Write("index.html", "<p>old</p>");
        const ScopedFault counter;
        ReplaceFilesBelow(folder.path(), kChange);
        for (const Step step : {Step::CreateTemp, Step::Write, Step::Rename}) {
            seen[static_cast<int>(step)] = counter.Seen(step);
        }
    }
    for (const Step step : {Step::CreateTemp, Step::Write, Step::Rename}) {
        for (std::size_t n = 0; n < seen[static_cast<int>(step)]; ++n) {
            SCOPED_TRACE("step " + std::to_string(static_cast<int>(step)) + " #" +
                         std::to_string(n));
            const TempFolder folder;
            folder.Write("index.html", "<p>old</p>");
            const auto before = TreeContents(folder.path());
            {
                const ScopedFault inject(step, n, faults::Injection{ENOSPC, 0});
                EXPECT_THROW(ReplaceFilesBelow(folder.path(), kChange), FileError);
                ASSERT_TRUE(inject.Fired());
            }
            EXPECT_EQ(TreeContents(folder.path()), before);
        }
    }
    // The folder named, when the change made it, goes too.
    const TempFolder folder;
    const ScopedFault inject(Step::Rename, 2, faults::Injection{EIO, 0});
    EXPECT_THROW(ReplaceFilesBelow(folder.path() / "new" / "web", kChange), FileError);
    EXPECT_TRUE(TreeContents(folder.path()).empty());
}

#ifndef _WIN32
TEST(ReplaceFilesBelow, RefusesAFolderOnTheWayThatIsALinkOrAFile) {
    const TempFolder outside;
    const TempFolder folder;
    fs::create_directory_symlink(outside.path(), folder.path() / "manifests");
    try {
        ReplaceFilesBelow(folder.path(), kChange);
        ADD_FAILURE() << "written through the link";
    } catch (const FileError& error) {
        EXPECT_EQ(error.file(), "manifests");
        EXPECT_NE(error.reason().find("link"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(FolderContents(outside.path()).empty());
    EXPECT_FALSE(fs::exists(folder.path() / "index.html"));

    const TempFolder plain;
    plain.Write("manifests", "a file");
    EXPECT_THROW(ReplaceFilesBelow(plain.path(), kChange), FileError);
    EXPECT_EQ(FolderContents(plain.path()).size(), 1u);
}
#endif

}  // namespace
}  // namespace pregonix::store
