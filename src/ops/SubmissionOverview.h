#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ops/SiteLists.h"
#include "store/Date.h"
#include "store/FileIo.h"

// Where every version of a program stands at every site of a list, without a window: sites by
// versions, each cell the version's last outcome there. Plain values, so that the window, the
// command line and a report can all show the same figures. Texts are Windows-1252, as stored.
namespace pregonix::app {

// Which list (or both) the overview is of.
enum class OverviewLists { Web, Mail, Both };

// Natural version order: the texts are cut into runs of digits and runs of anything else and
// compared run by run. Digit runs compare as numbers ("1.9" before "1.10", "01" the same as
// "1"); other runs compare letter case ignored. Where one text is the other with more runs
// after it, the shorter comes first: "2.0" before "2.0b" before "2.0b2", so a suffix always
// reads as a later version (no letter is taken for a pre-release). Texts equal by these rules
// are ordered by their bytes, so the order is total.
std::strong_ordering CompareVersions(std::string_view a, std::string_view b);

enum class CellOutcome { None, Ok, Failed };

// A version's last outcome at a site, in the order its history holds the lines.
struct OverviewCell {
    CellOutcome outcome = CellOutcome::None;
    std::optional<store::Date> date;  // as the history holds it; none without an outcome
    bool operator==(const OverviewCell&) const = default;
};

struct OverviewVersion {
    std::string version;  // as the version's program file spells it, trimmed
    std::string history;  // its history file
    bool retired = false;
    // Against the sites of the list (not those only found in a history): the sites where the
    // version's last outcome is a success, a failure, and where it has none.
    std::size_t done = 0;
    std::size_t failed = 0;
    std::size_t notYet = 0;
    bool operator==(const OverviewVersion&) const = default;
};

struct OverviewRow {
    SiteList list = SiteList::Web;
    std::string site;  // the address as the list holds it, or as a history names it
    std::string name;  // the list's name for it; empty when not in the list
    bool inList = true;
    std::vector<OverviewCell> cells;  // one per version, in the overview's version order
    // The newest version (an index into the versions) with a success there.
    std::optional<std::size_t> newestSuccess;
    // An older version succeeded there, and the newest active version has not.
    bool stale = false;
    // No version ever succeeded there.
    bool never = false;
    // The newest active version's last outcome there is a failure.
    bool retry = false;
    bool operator==(const OverviewRow&) const = default;
};

struct SubmissionOverview {
    std::string program;                    // the name, trimmed
    std::vector<OverviewVersion> versions;  // in natural version order, retired ones included
    std::optional<std::size_t> newestActive;
    // The sites of the list in list order (web before mail for both, a site listed twice
    // shown once), then those found only in a history, in the order first met, oldest version
    // first.
    std::vector<OverviewRow> rows;
};

// The overview of every version whose name is `name` (blanks around and letter case ignored).
// No version: an overview without versions or rows. A history line belongs to the list its
// letter names, and names a site of it when the text after its date, blanks around ignored,
// is the site's address exactly, as the pending sites are found. Each history and each list
// is read once. A history line that is not an outcome with a date (mm/dd/yy, the year read as
// the distribution record reads it) is refused as a store::ContentError naming the file and
// the line.
SubmissionOverview ComputeOverview(const store::Folder& folder, std::string_view name,
                                   OverviewLists lists);

}  // namespace pregonix::app
