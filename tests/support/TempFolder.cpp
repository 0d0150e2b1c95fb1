/*
 * Gives each test a directory of its own under the system's temporary directory, and ways to fill
 * it, read it back and compare it. The constructor fixes path_, the by-name members resolve their
 * names against it through store::PathOf, and the destructor deletes the whole tree. The free
 * functions at the end hold no state and work without a TempFolder.
 */
#include "TempFolder.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <random>
#include <stdexcept>
#include <vector>

#include "store/FileIo.h"

namespace pregonix::testing {

TempFolder::TempFolder() {
    // Shared by all folders of the process, so two of them differ in name even if the random
    // number repeats; the random number keeps test programs running side by side apart.
    static std::atomic<int> counter{0};
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("pregonix-test-" + std::to_string(seed()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error_code overload reports a failed removal here instead of throwing, because an
    // exception leaving a destructor would end the program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempFolder::Write(std::string_view name, std::string_view bytes) const {
    std::ofstream out(store::PathOf(path_, name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write fixture " + std::string(name));
}

std::string TempFolder::Read(std::string_view name) const {
    std::ifstream in(store::PathOf(path_, name), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + std::string(name));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(std::string_view name) const {
    std::error_code ec;
    return std::filesystem::exists(store::PathOf(path_, name), ec);
}

std::string TempFolder::Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names) out += n + "\n";
    return out;
}

std::string TestNameOf(std::string_view words) {
    std::string name;
    for (const char c : words) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            // Only a kept character can be followed by an underscore, so none leads and none
            // doubles: " 17 tags; ok!" becomes "17_tags_ok_", and the loop below trims the end.
            // Words without a letter or digit give an empty name.
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // symlink_status does not follow links, so a link to a directory, or to nothing, is still
        // listed as a link.
        const auto type = entry.symlink_status().type();
        if (type == std::filesystem::file_type::symlink) {
            contents[name] =
                "<link to " + std::filesystem::read_symlink(entry.path()).string() + ">";
        } else if (type == std::filesystem::file_type::directory) {
            contents[name] = "<directory>";
        } else if (type == std::filesystem::file_type::regular) {
            std::ifstream in(entry.path(), std::ios::binary);
            if (!in) throw std::runtime_error("cannot read " + name);
            contents[name] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            contents[name] = "<other>";
        }
    }
    return contents;
}

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // Where char is signed, 0xE9 would be negative and index outside the digits; as unsigned
        // it gives 14 and 9, "e9".
        const auto b = static_cast<unsigned char>(c);
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

}  // namespace pregonix::testing
