#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace pregonix::testing {

// A fresh, empty folder for one test, removed again afterwards.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Whole files by Windows-1252 name, for fixtures and checks.
    void Write(std::string_view name, std::string_view bytes) const;
    std::string Read(std::string_view name) const;
    bool Exists(std::string_view name) const;
    // Names of every entry in the folder, sorted (to see that no temporary file was left).
    std::string Listing() const;

  private:
    std::filesystem::path path_;
};

// Every entry of a folder by its name on disk: a file as its bytes, anything else as what it is
// ("<directory>", "<link to TARGET>", "<other>"), so that two states compare whole.
std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder);

// A row's words as a GoogleTest name: letters and digits kept, every other run one underscore.
std::string TestNameOf(std::string_view words);

// Hex of bytes, for readable failure messages in byte-exact tests.
std::string Hex(std::string_view bytes);

}  // namespace pregonix::testing
