#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ops/SiteLists.h"
#include "store/FileIo.h"
#include "store/SiteList.h"

// The site lists and the submissions still to do, without a window. Every function reads the
// files afresh and throws store::FileError, naming the file and the reason, on a failure. A list
// or history file that is missing reads as empty and is not created: reading leaves the folder
// as it is. The window's commands make such files first, as they always have (the Create...
// functions).
namespace pregonix::app {

// Makes the list file, empty, when it is missing.
void CreateMissingSiteList(const store::Folder& folder, SiteList list);

// The list's sites in file order, both fields trimmed.
std::vector<store::SiteRecord> ListSites(const store::Folder& folder, SiteList list);
// The list's site lines (address, blank, degree sign, blank, name) in display order.
std::vector<std::string> SiteLinesOf(const std::vector<store::SiteRecord>& sites);

// Why a site may not get `tech` as its new address, or nothing when it may: the files would
// read it back as another address. A history line ends the address at a comma, and the site
// line splits the site at the degree sign; a control character (a line break among them) has
// no place in either. The message names the character and its position in the address.
std::optional<std::string> AddressRefusal(std::string_view tech);
// The same for a site's name: a control character.
std::optional<std::string> SiteNameRefusal(std::string_view nick);

// Adds the site after the last one.
void AddSite(const store::Folder& folder, SiteList list, const store::SiteRecord& site);
// Replaces the first site whose address is `oldTech`, letter case and blanks around ignored;
// adds the site when none is.
void EditSite(const store::Folder& folder, SiteList list, std::string_view oldTech,
              const store::SiteRecord& site);
// Removes every site whose address is exactly `tech`, blanks around ignored.
void RemoveSite(const store::Folder& folder, SiteList list, std::string_view tech);

// The sites of the list that the program's history does not name yet, in list order.
// `program` is the program's name and version as ProgramTextOf gives them.
std::vector<store::SiteRecord> PendingSites(const store::Folder& folder, std::string_view program,
                                            SiteList list);

// The same as site lines in display order, as the submission view shows them.
std::vector<std::string> PendingSiteLines(const store::Folder& folder, std::string_view program,
                                          SiteList list);

// The address a chosen site line stands for, as the picker takes it: everything before the
// degree sign, the blank before it included.
std::string PickedAddress(std::string_view siteLine);

// The history files of the program's versions that record a success with the site, one entry
// per success, in the order of the program files. `name` is the program's name as shown.
std::vector<std::string> PastSuccesses(const store::Folder& folder, std::string_view name,
                                       std::string_view site);
// The history files that check reads, one for each program file whose name contains the name
// (letter case ignored), in the order of the program files. Where a longer name contains this
// one, the name built is one that no version uses.
std::vector<std::string> PastHistoryFiles(const store::Folder& folder, std::string_view name);

// The same by version: each version with a success, once, in the same order.
struct PastSuccess {
    std::string version;  // as the version's program file spells it
    std::string history;  // its history file
    std::size_t successes = 0;
    bool operator==(const PastSuccess&) const = default;
};
std::vector<PastSuccess> PastSuccessesByVersion(const store::Folder& folder, std::string_view name,
                                                std::string_view site);

}  // namespace pregonix::app
