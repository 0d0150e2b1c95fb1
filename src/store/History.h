#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "store/Date.h"
#include "store/FileIo.h"
#include "store/ViewSet.h"

namespace pregonix::store {

// "mm/dd/yy", always with "/": the readers expect the site text at position 16.
std::string HistoryDate(const Date& date);

// outcome ("OK"/"NO") + " " + letter ("W"/"M") + " " + date + ": " + site, untrimmed; the
// prefix before the site is always 15 characters. No line end.
std::string HistoryLine(std::string_view outcome, std::string_view venueLetter, const Date& date,
                        std::string_view site);

// Appends the line and its CR LF in one write. A file whose last line has no CR LF (torn by an
// earlier failure or edited elsewhere) gets one first, so the two lines stay apart.
void AppendHistoryLine(const Folder& folder, std::string_view fileName, std::string_view line);

// Every field of the file, each trimmed of blanks; a missing file has none and is not created.
std::vector<std::string> ReadHistoryFields(const Folder& folder, std::string_view fileName);

// The same in two steps, for readers that look at a large history once: the file's bytes ("" when
// it is missing), then its trimmed fields as views into those bytes.
std::string ReadHistoryBytes(const Folder& folder, std::string_view fileName);
std::vector<std::string_view> HistoryFieldViews(std::string_view bytes);

// The site a field names, from position 16, or nothing when the field is 15 characters or fewer.
inline std::optional<std::string_view> SiteNamedBy(std::string_view field) {
    if (field.size() <= 15) return std::nullopt;
    return field.substr(15);
}

// The sites a history names: the text from position 16 of every field longer than 15 characters.
std::unordered_set<std::string> RecordedSites(const std::vector<std::string>& fields);
// The same as views into the history's bytes, in a flat set for long lists.
ViewSet RecordedSiteViews(const std::vector<std::string_view>& fields);

// Whether the field is a success line ("OK" first) that contains the site anywhere.
bool IsSuccessWith(std::string_view field, std::string_view trimmedSite);

// The entries of one section of the distribution record: every field whose first four
// characters are `prefix` ("OK W" ...) and which is longer than 5, from position 6 on.
std::vector<std::string> SectionEntries(const std::vector<std::string>& fields,
                                        std::string_view prefix);
// The test of that reader for one field.
inline bool InSection(std::string_view field, std::string_view prefix) {
    return field.size() > 5 && field.starts_with(prefix);
}

}  // namespace pregonix::store
