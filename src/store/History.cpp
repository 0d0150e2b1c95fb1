#include "store/History.h"

#include <cstdio>

#include "store/FixedText.h"
#include "store/LineFile.h"

namespace pregonix::store {

std::string HistoryDate(const Date& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.month % 100, date.day % 100,
                  ((date.year % 100) + 100) % 100);
    return text;
}

std::string HistoryLine(std::string_view outcome, std::string_view venueLetter, const Date& date,
                        std::string_view site) {
    std::string line;
    line.reserve(15 + site.size());
    line.append(outcome).append(" ").append(venueLetter).append(" ");
    line.append(HistoryDate(date)).append(": ").append(site);
    return line;
}

void AppendHistoryLine(const Folder& folder, std::string_view fileName, std::string_view line) {
    const std::string tail = FileExists(folder, fileName) ? ReadFileTail(folder, fileName, 2) : "";
    std::string bytes = !tail.empty() && !tail.ends_with("\r\n") ? "\r\n" : "";
    bytes += WriteLine(line);
    AppendToFile(folder, fileName, bytes);
}

std::vector<std::string> ReadHistoryFields(const Folder& folder, std::string_view fileName) {
    EnsureFileExists(folder, fileName);
    std::vector<std::string> fields = ReadAllFields(ReadFileBytes(folder, fileName));
    for (auto& field : fields) {
        // In place: most fields have nothing to trim, and none needs a copy.
        const std::string_view kept = TrimView(field);
        const auto start = static_cast<std::size_t>(kept.data() - field.data());
        field.erase(start + kept.size());
        field.erase(0, start);
    }
    return fields;
}

std::unordered_set<std::string> RecordedSites(const std::vector<std::string>& fields) {
    std::unordered_set<std::string> sites;
    for (const auto& field : fields) {
        if (field.size() > 15) sites.insert(field.substr(15));
    }
    return sites;
}

bool IsSuccessWith(std::string_view field, std::string_view trimmedSite) {
    return field.starts_with("OK") && field.find(trimmedSite) != std::string_view::npos;
}

std::vector<std::string> SectionEntries(const std::vector<std::string>& fields,
                                        std::string_view prefix) {
    std::vector<std::string> entries;
    for (const auto& field : fields) {
        if (field.size() > 5 && field.starts_with(prefix)) entries.push_back(field.substr(5));
    }
    return entries;
}

}  // namespace pregonix::store
