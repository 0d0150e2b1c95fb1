/*
 * Builds and appends the lines of a history file, and reads the file back to find the sites it
 * names. For reading, the bytes are split into trimmed fields, from which sites, successes or
 * section entries are picked. Fields come either as views, whose bytes the caller must keep alive,
 * or as strings that own their text.
 */
#include "store/History.h"

#include <cstdio>

#include "store/FixedText.h"
#include "store/LineFile.h"

namespace pregonix::store {

std::string HistoryDate(const Date& date) {
    char text[16];
    // 7 March 2024 becomes "03/07/24". The added 100 keeps the year from going negative: -1 gives
    // 99.
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", date.month % 100, date.day % 100,
                  ((date.year % 100) + 100) % 100);
    return text;
}

std::string HistoryLine(std::string_view outcome, std::string_view venueLetter, const Date& date,
                        std::string_view site) {
    std::string line;
    // With "OK" and a one-letter venue, the text before the site takes 2 + 1 + 1 + 1 + 8 + 2 = 15
    // bytes.
    line.reserve(15 + site.size());
    line.append(outcome).append(" ").append(venueLetter).append(" ");
    line.append(HistoryDate(date)).append(": ").append(site);
    return line;
}

void AppendHistoryLine(const Folder& folder, std::string_view fileName, std::string_view line) {
    const std::string tail = FileExists(folder, fileName) ? ReadFileTail(folder, fileName, 2) : "";
    // An unfinished last line is ended first, or the new one would run on from it; an empty or
    // missing file gets no leading break.
    std::string bytes = !tail.empty() && !tail.ends_with("\r\n") ? "\r\n" : "";
    bytes += WriteLine(line);
    AppendToFile(folder, fileName, bytes);
}

std::string ReadHistoryBytes(const Folder& folder, std::string_view fileName) {
    return ReadFileOrNothing(folder, fileName);
}

std::vector<std::string_view> HistoryFieldViews(std::string_view bytes) {
    std::vector<std::string_view> fields = AllFieldViews(bytes);
    for (auto& field : fields) field = TrimView(field);
    return fields;
}

std::vector<std::string> ReadHistoryFields(const Folder& folder, std::string_view fileName) {
    const std::string bytes = ReadHistoryBytes(folder, fileName);
    const std::vector<std::string_view> views = HistoryFieldViews(bytes);
    // Copied into strings because the local bytes are gone once this returns.
    return {views.begin(), views.end()};
}

namespace {
template <typename Field>
std::unordered_set<Field> SitesNamedBy(const std::vector<Field>& fields) {
    std::unordered_set<Field> sites;
    sites.reserve(fields.size());
    for (const auto& field : fields) {
        if (const auto site = SiteNamedBy(field)) sites.emplace(*site);
    }
    return sites;
}
}  // namespace

std::unordered_set<std::string> RecordedSites(const std::vector<std::string>& fields) {
    return SitesNamedBy(fields);
}

ViewSet RecordedSiteViews(const std::vector<std::string_view>& fields) {
    std::vector<std::string_view> sites;
    sites.reserve(fields.size());
    for (const std::string_view field : fields) {
        if (const auto site = SiteNamedBy(field)) sites.push_back(*site);
    }
    std::vector<std::size_t> hashes(sites.size());
    // Hashed beforehand so that the loop below can prefetch for the site 16 places ahead while it
    // inserts the current one.
    for (std::size_t i = 0; i < sites.size(); ++i) hashes[i] = ViewSet::Hash(sites[i]);
    ViewSet set(sites.size());
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (i + kAhead < sites.size()) set.Prefetch(hashes[i + kAhead]);
        set.Insert(sites[i], hashes[i]);
    }
    return set;
}

bool IsSuccessWith(std::string_view field, std::string_view trimmedSite) {
    return field.starts_with("OK") && field.find(trimmedSite) != std::string_view::npos;
}

std::vector<std::string> SectionEntries(const std::vector<std::string>& fields,
                                        std::string_view prefix) {
    std::vector<std::string> entries;
    for (const auto& field : fields) {
        // Drops the first five characters, so an accepted field must have at least that many or
        // substr throws. File order and duplicates are kept.
        if (InSection(field, prefix)) entries.push_back(field.substr(5));
    }
    return entries;
}

}  // namespace pregonix::store
