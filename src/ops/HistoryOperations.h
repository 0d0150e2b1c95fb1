#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ops/Fields.h"
#include "ops/SiteLists.h"
#include "store/Date.h"
#include "store/FileIo.h"

// A version's submission history without a window. `program` is always the program's name and
// version as ProgramTextOf gives them; errors are store::FileError, naming the file and why.
namespace pregonix::app {

enum class Outcome { Success, Failure };

// The history file of the program; refused when the text cannot name a file.
std::string HistoryFileOf(std::string_view program);

// Makes the program's history file, empty, when it is missing, as the window's commands do
// before they read it. The readers below create nothing: a missing history has no lines.
void CreateMissingHistory(const store::Folder& folder, std::string_view program);

// Appends the outcome with the site (exactly as given, blanks included), the list it was picked
// from and the date to the program's history.
void RecordOutcome(const store::Folder& folder, std::string_view program, SiteList list,
                   std::string_view site, Outcome outcome, const store::Date& date);

// The whole distribution record: the program's facts from the fields as given, then its
// successes and failures by list, from one reading of the history. `dateText` is the date the
// record is as of, in the reader's own format.
std::string DistributionRecord(const store::Folder& folder, std::string_view program,
                               const FieldTexts& texts, std::string_view dateText);

// The entries of the four sections of the distribution record, each as the record shows it
// (the date, a colon, the site).
struct HistorySections {
    std::vector<std::string> okWeb, okMail, failedWeb, failedMail;
    bool operator==(const HistorySections&) const = default;
};
HistorySections ReadHistorySections(const store::Folder& folder, std::string_view program);

// An entry of a section taken apart: the date as the file holds it ("mm/dd/yy", any one
// character between the figures) and the site after ": ". `date` is that date with the year
// of century 00-79 taken as 2000-2079 and 80-99 as 1980-1999; it is empty when the entry does
// not begin with such a date, and `stored` is then the text before ": " (all of it without one).
struct HistoryEntry {
    std::optional<store::Date> date;
    std::string stored;
    std::string site;
    bool operator==(const HistoryEntry&) const = default;
};
HistoryEntry ParseHistoryEntry(std::string_view entry);

}  // namespace pregonix::app
