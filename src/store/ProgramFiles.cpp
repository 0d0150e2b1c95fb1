/*
 * Lists a folder's program-information files by name, as Windows-1252 text. Each entry passes the
 * cheap suffix test first, then the conversion of its name, and last the file type query. The two
 * platform branches differ only in how they get from the native name to the converted one.
 */
#include "store/ProgramFiles.h"

#include <system_error>

#include "store/FileError.h"
#include "store/FixedText.h"
#include "text/Cp1252.h"

namespace pregonix::store {

std::vector<std::string> FindProgramFiles(const Folder& folder) {
    // An empty folder means the current directory, since an empty path cannot be opened for
    // listing.
    const Folder where = folder.empty() ? Folder(".") : folder;
    std::error_code ec;
    std::filesystem::directory_iterator it(where, ec);
    if (ec) throw FileError(where.string(), ec.message());
    std::vector<std::string> names;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) throw FileError(where.string(), ec.message());
            // The suffix is ASCII in every encoding: test it before converting the name.
#ifdef _WIN32
        const std::wstring raw = it->path().filename().wstring();
        // Setting bit 0x20 folds ASCII case: 'P' (0x50) becomes 'p' (0x70).
        if (raw.size() < 4 || raw[raw.size() - 4] != L'.' || raw[raw.size() - 3] != L'_' ||
            (raw[raw.size() - 2] | 0x20) != L'p' || (raw[raw.size() - 1] | 0x20) != L'i') {
            continue;
        }
        std::string name;
        bool spelled = true;
        for (const wchar_t wc : raw) {
            const auto byte = text::UnicodeToCp1252(static_cast<char32_t>(wc));
            if (!byte) {
                spelled = false;
                break;
            }
            name.push_back(static_cast<char>(*byte));
        }
        if (!spelled) continue;
#else
        const std::string_view full = it->path().native();
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
        const std::string_view raw = full.substr(full.rfind('/') + 1);
        if (raw.size() < 4 || UpperAscii(raw.substr(raw.size() - 4)) != "._PI") continue;
        auto converted = text::Utf8ToCp1252(raw);
        if (!converted) continue;
        std::string name = std::move(*converted);
#endif
        std::error_code typeError;
        // An entry whose type cannot be determined is skipped instead of ending the listing with
        // an exception.
        if (!it->is_regular_file(typeError)) continue;
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace pregonix::store
