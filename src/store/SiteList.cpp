/*
 * Keeps the sites of a venue in one file of fixed-width records, the address in the first half of
 * a record and the name in the second. Each operation reads the whole file; the writers change the
 * bytes in memory and pass the full result to ReplaceFile together with a temporary name. No state
 * is held between calls. JoinSite and SplitSite convert between a site and the single line that
 * shows it.
 */
#include "store/SiteList.h"

#include "store/FixedText.h"

namespace pregonix::store {

namespace {

SiteRecord DecodeSite(std::string_view bytes) {
    return {Trim(bytes.substr(0, kSiteFieldWidth)),
            Trim(bytes.substr(kSiteFieldWidth, kSiteFieldWidth))};
}

struct ListBytes {
    std::string bytes;
    std::size_t count;
};

ListBytes ReadListBytes(const Folder& folder, std::string_view venue) {
    ListBytes list{ReadFileOrNothing(folder, SiteListFileName(venue)), 0};
    // The division drops a trailing piece: 450 bytes count as two records.
    list.count = list.bytes.size() / kSiteRecordLength;
    return list;
}

// The index may be at most list.count: that value appends, a smaller one overwrites in place. A
// larger one would leave a gap of zero bytes read as records.
void WriteRecordAt(const Folder& folder, std::string_view venue, ListBytes list, std::size_t index,
                   const SiteRecord& site) {
    const std::size_t start = index * kSiteRecordLength;
    // Appending to 450 bytes gives start 400 and grows the buffer to 600, so the new record covers
    // the 50 stray bytes.
    if (list.bytes.size() < start + kSiteRecordLength) list.bytes.resize(start + kSiteRecordLength);
    list.bytes.replace(start, kSiteRecordLength, EncodeSiteRecord(site));
    ReplaceFile(folder, SiteListFileName(venue), list.bytes, SiteListTempName(venue));
}

}  // namespace

std::string SiteListFileName(std::string_view venue) {
    return std::string(venue) + ".lst";
}
std::string SiteListTempName(std::string_view venue) {
    return std::string(venue) + ".tmp";
}

// The result must be exactly kSiteRecordLength bytes, or WriteRecordAt would shift the records
// behind it.
std::string EncodeSiteRecord(const SiteRecord& site) {
    return FixedAssign(TrimView(site.tech), kSiteFieldWidth) +
           FixedAssign(TrimView(site.nick), kSiteFieldWidth);
}

std::string ReadSiteListBytes(const Folder& folder, std::string_view venue) {
    return ReadListBytes(folder, venue).bytes;
}

// The views point into the caller's bytes, so keep the string from ReadSiteListBytes in a variable
// for as long as they are used.
std::vector<SiteView> SiteViews(std::string_view bytes) {
    const std::size_t count = bytes.size() / kSiteRecordLength;
    std::vector<SiteView> sites;
    sites.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        const auto record = bytes.substr(n * kSiteRecordLength, kSiteRecordLength);
        sites.push_back({TrimView(record.substr(0, kSiteFieldWidth)),
                         TrimView(record.substr(kSiteFieldWidth, kSiteFieldWidth))});
    }
    return sites;
}

std::vector<SiteRecord> DecodeSiteList(std::string_view bytes) {
    const std::size_t count = bytes.size() / kSiteRecordLength;
    std::vector<SiteRecord> sites;
    sites.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
        sites.push_back(DecodeSite(bytes.substr(n * kSiteRecordLength, kSiteRecordLength)));
    }
    return sites;
}

std::vector<SiteRecord> ReadSites(const Folder& folder, std::string_view venue) {
    return DecodeSiteList(ReadListBytes(folder, venue).bytes);
}

void AddSite(const Folder& folder, std::string_view venue, const SiteRecord& site) {
    ListBytes list = ReadListBytes(folder, venue);
    const std::size_t at = list.count;
    WriteRecordAt(folder, venue, std::move(list), at, site);
}

void ReplaceSite(const Folder& folder, std::string_view venue, std::string_view oldTech,
                 const SiteRecord& site) {
    ListBytes list = ReadListBytes(folder, venue);
    const std::string wanted = UpperAscii(TrimView(oldTech));
    const std::string_view bytes = list.bytes;
    // Starting at the count means that a search without a match appends.
    std::size_t at = list.count;
    for (std::size_t n = 0; n < list.count; ++n) {
        const auto tech = bytes.substr(n * kSiteRecordLength, kSiteFieldWidth);
        if (UpperAscii(TrimView(tech)) == wanted) {
            at = n;
            break;
        }
    }
    // The list is moved away here, so the view in bytes must not be used after this line.
    WriteRecordAt(folder, venue, std::move(list), at, site);
}

void DeleteSite(const Folder& folder, std::string_view venue, std::string_view oldTech) {
    const ListBytes list = ReadListBytes(folder, venue);
    const std::string_view wanted = TrimView(oldTech);
    const std::string_view bytes = list.bytes;
    std::string kept;
    // Sized for the case where no record is dropped. A trailing piece is not copied, so a deletion
    // also removes it from the file.
    kept.reserve(list.count * kSiteRecordLength);
    for (std::size_t n = 0; n < list.count; ++n) {
        const auto record = bytes.substr(n * kSiteRecordLength, kSiteRecordLength);
        if (TrimView(record.substr(0, kSiteFieldWidth)) != wanted) kept.append(record);
    }
    ReplaceFile(folder, SiteListFileName(venue), kept, SiteListTempName(venue));
}

std::string JoinSite(std::string_view tech, std::string_view nick) {
    tech = TrimView(tech);
    nick = TrimView(nick);
    std::string line;
    // The 3 is for the blank, the sign and the blank.
    line.reserve(tech.size() + nick.size() + 3);
    line.append(tech).append(" ").append(1, kDegreeSign).append(" ").append(nick);
    return line;
}

std::string JoinSite(const SiteRecord& site) {
    return JoinSite(site.tech, site.nick);
}

// The three arguments must be different strings, since tech and nick are cleared before whole is
// read.
void SplitSite(std::string& whole, std::string& tech, std::string& nick) {
    whole = Trim(whole);
    tech.clear();
    nick.clear();
    // Positions from 1, as the site line's rule counts them.
    std::size_t p = 1;
    // For "a@b ° Bob" the sign is at position 5: tech becomes "a@b " and p stays 5. Without a sign
    // p ends at 104, and a shorter line goes to tech whole.
    for (; p <= 103; ++p) {
        if (p <= whole.size() && whole[p - 1] == kDegreeSign) break;
        if (p <= whole.size()) tech += whole[p - 1];
    }
    // The test keeps substr from throwing when p lies beyond the end; nick then stays empty.
    if (whole.size() > p) nick = Trim(std::string_view(whole).substr(p));
}

}  // namespace pregonix::store
