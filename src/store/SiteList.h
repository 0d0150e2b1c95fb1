#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/FileIo.h"

namespace pregonix::store {

// One site of a site list: its address (form URL or e-mail address) and its display name.
struct SiteRecord {
    std::string tech;
    std::string nick;
    bool operator==(const SiteRecord&) const = default;
};

inline constexpr std::size_t kSiteRecordLength = 200;
inline constexpr std::size_t kSiteFieldWidth = 100;
inline constexpr char kDegreeSign = '\xB0';  // the separator of a site line

std::string SiteListFileName(std::string_view venue);  // venue + ".lst"
std::string SiteListTempName(std::string_view venue);  // venue + ".tmp"

std::string EncodeSiteRecord(const SiteRecord& site);  // trimmed, cut and padded to 200 bytes

// The whole records of a list file's bytes, both fields trimmed; a trailing piece is ignored.
std::vector<SiteRecord> DecodeSiteList(std::string_view bytes);

// The same without copies, for long lists: the list file's bytes ("" when it is missing) and its
// records as trimmed views into them.
struct SiteView {
    std::string_view tech;
    std::string_view nick;
};
std::string ReadSiteListBytes(const Folder& folder, std::string_view venue);
std::vector<SiteView> SiteViews(std::string_view bytes);

// The list's records in file order, both fields trimmed; a missing list file reads as an empty
// list. Readers create nothing; the writers below create the file when it is missing.
std::vector<SiteRecord> ReadSites(const Folder& folder, std::string_view venue);
// Writes the site as the record after the last whole record.
void AddSite(const Folder& folder, std::string_view venue, const SiteRecord& site);
// Overwrites the first record whose trimmed address equals the trimmed oldTech, letter case
// ignored; adds the site after the last record when none matches.
void ReplaceSite(const Folder& folder, std::string_view venue, std::string_view oldTech,
                 const SiteRecord& site);
// Removes every record whose trimmed address equals the trimmed oldTech exactly; the others
// keep their order. The list is rewritten through venue + ".tmp".
void DeleteSite(const Folder& folder, std::string_view venue, std::string_view oldTech);

// The site line: trimmed address, blank, degree sign, blank, trimmed name.
std::string JoinSite(const SiteRecord& site);
std::string JoinSite(std::string_view tech, std::string_view nick);
// The inverse, applied to a chosen list line: trims `whole` in place; `tech` receives every
// character before the first degree sign among positions 1 to 103 (so the blank before the
// separator stays), `nick` the trimmed rest from the position after it.
void SplitSite(std::string& whole, std::string& tech, std::string& nick);

}  // namespace pregonix::store
