#include "store/ProgramFiles.h"

#include <algorithm>
#include <system_error>

#include "store/Cp1252.h"
#include "store/FileError.h"
#include "store/FixedText.h"

namespace pregonix::store {

std::vector<std::string> ListProgramFiles(const Folder& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder.empty() ? Folder(".") : folder, ec);
    if (ec) throw FileError(folder.string(), ec.message());
    for (const auto& entry : it) {
        std::error_code typeError;
        if (!entry.is_regular_file(typeError)) continue;
#ifdef _WIN32
        std::string name;
        bool spelled = true;
        for (const wchar_t wc : entry.path().filename().wstring()) {
            const auto byte = UnicodeToCp1252(static_cast<char32_t>(wc));
            if (!byte) { spelled = false; break; }
            name.push_back(static_cast<char>(*byte));
        }
        if (!spelled) continue;
#else
        const auto converted = Utf8ToCp1252(entry.path().filename().string());
        if (!converted) continue;
        const std::string& name = *converted;
#endif
        if (name.size() >= 4 && UpperAscii(std::string_view(name).substr(name.size() - 4)) == "._PI") {
            names.push_back(name);
        }
    }
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto& name : names) keyed.emplace_back(UpperAscii(name), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& [key, name] : keyed) names.push_back(std::move(name));
    return names;
}

}  // namespace pregonix::store
