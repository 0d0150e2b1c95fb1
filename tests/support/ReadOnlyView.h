#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace pregonix::testing {

// A folder's files as a program sees them when it may not write there, for as long as this
// lives. Permission bits do not stop root, who runs the tests in CI, so there the folder is
// mounted again read-only (a bind mount) and used through that mount; any other user gets the
// write permissions of the folder and its files taken away; on Windows the files are marked
// read-only (Windows has no read-only folders).
class ReadOnlyView {
  public:
    explicit ReadOnlyView(const std::filesystem::path& folder);
    ~ReadOnlyView();
    ReadOnlyView(const ReadOnlyView&) = delete;
    ReadOnlyView& operator=(const ReadOnlyView&) = delete;

    // The folder to use; empty when no such view can be made here, and then why() says why.
    const std::filesystem::path& path() const { return path_; }
    const std::string& why() const { return why_; }

  private:
    std::filesystem::path folder_;
    std::filesystem::path path_;
    std::filesystem::path mountPoint_;
    std::vector<std::filesystem::path> marked_;
    std::string why_;
};

}  // namespace pregonix::testing
