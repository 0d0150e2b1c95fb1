/*
 * Appends submission outcomes to a program's history file and turns that file back into a printed
 * record or four lists of entries. Both readers take the file in one read, split it into fields
 * and pick those matching a prefix in kSections, so that table must agree with the words and
 * letters RecordOutcome writes. ParseHistoryEntry takes one such entry, already without its
 * prefix, and touches no file.
 */
#include "ops/HistoryOperations.h"

#include <vector>

#include "store/FileNames.h"
#include "store/FixedText.h"
#include "store/History.h"

namespace pregonix::app {

namespace {

constexpr std::string_view kCrLf = "\r\n";

struct Section {
    std::string_view header;
    std::string_view prefix;
    std::vector<std::string> HistorySections::*entries;
};
// The order here is the order of the printed record. The first header opens with one line break
// because the last row of kRecordFields ends with another; the later ones bring two, since entries
// are appended without a break after them.
constexpr Section kSections[] = {
    {"\r\nSuccessful website submissions: \r\n", "OK W", &HistorySections::okWeb},
    {"\r\n\r\nSuccessful email submissions: \r\n", "OK M", &HistorySections::okMail},
    {"\r\n\r\nFailed / Passed Over website submissions: \r\n", "NO W", &HistorySections::failedWeb},
    {"\r\n\r\nFailed / Passed Over email submissions: \r\n", "NO M", &HistorySections::failedMail},
};
// Where an entry starts in its history field: after the outcome, the list letter and a blank.
constexpr std::size_t kEntryStart = 5;

// Each value touches its label's colon.
struct Labelled {
    std::string_view label;
    Field field;
    std::string_view suffix = "";
};
// Label and suffix are printed even when the field is empty: an appKB of "512" gives "Size:512kb",
// an empty one "Size:kb".
constexpr Labelled kRecordFields[] = {
    {"Program Name:", Field::appName},
    {"Version:", Field::appVer},
    {"Type:", Field::appStatus},
    {"Release Date:", Field::appRelease},
    {"Size:", Field::appKB, "kb"},
    {"Cost:", Field::appCost},
    {"Short Description:", Field::app80},
    {"Download URL:", Field::appPrimaryDL},
    {"Screen Shot URL:", Field::appScreenShotDL, "\r\n"},
};

}  // namespace

std::string HistoryFileOf(std::string_view program) {
    return store::HistoryFileName(program);
}

void CreateMissingHistory(const store::Folder& folder, std::string_view program) {
    store::EnsureFileExists(folder, HistoryFileOf(program));
}

void RecordOutcome(const store::Folder& folder, std::string_view program, SiteList list,
                   std::string_view site, Outcome outcome, const store::Date& date) {
    const std::string_view word = outcome == Outcome::Success ? "OK" : "NO";
    store::AppendHistoryLine(folder, HistoryFileOf(program),
                             store::HistoryLine(word, SiteListLetter(list), date, site));
}

std::string DistributionRecord(const store::Folder& folder, std::string_view program,
                               const FieldTexts& texts, std::string_view dateText) {
    // The views in `fields` point into this string, so it must outlive them.
    const std::string history = store::ReadHistoryBytes(folder, HistoryFileOf(program));
    const std::vector<std::string_view> fields = store::HistoryFieldViews(history);
    std::string text = "Distribution record for " + store::Trim(program) + " as of " +
                       std::string(dateText) + std::string(kCrLf);
    for (const Labelled& item : kRecordFields) {
        text.append(kCrLf).append(item.label).append(texts[item.field]).append(item.suffix);
    }
    // One pass over the fields for each section keeps entries in file order, and a section without
    // entries still shows its header.
    for (const Section& section : kSections) {
        text.append(section.header);
        for (const std::string_view field : fields) {
            if (store::InSection(field, section.prefix)) {
                text.append(kCrLf).append(field.substr(kEntryStart));
            }
        }
    }
    return text;
}

HistorySections ReadHistorySections(const store::Folder& folder, std::string_view program) {
    const std::string history = store::ReadHistoryBytes(folder, HistoryFileOf(program));
    HistorySections sections;
    for (const std::string_view field : store::HistoryFieldViews(history)) {
        for (const Section& section : kSections) {
            // The cut at kEntryStart throws std::out_of_range on a field under five characters, so
            // a match has to imply that length.
            if (store::InSection(field, section.prefix)) {
                (sections.*section.entries).emplace_back(field.substr(kEntryStart));
            }
        }
    }
    return sections;
}

HistoryEntry ParseHistoryEntry(std::string_view entry) {
    constexpr std::string_view kAfterDate = ": ";
    // The first ": " ends the date, so a site may itself contain ": ".
    const std::size_t colon = entry.find(kAfterDate);
    HistoryEntry parsed;
    parsed.stored = std::string(entry.substr(0, colon));
    if (colon != std::string_view::npos) {
        parsed.site = std::string(entry.substr(colon + kAfterDate.size()));
    }
    const std::string_view date = parsed.stored;
    // Reads two characters without a bounds check, so it may run only after the length test below.
    // The -1 for a non-digit then fails the range tests on month, day and year.
    const auto number = [&](std::size_t at) {
        const char tens = date[at];
        const char ones = date[at + 1];
        if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return -1;
        return (tens - '0') * 10 + (ones - '0');
    };
    if (date.size() != 8 || colon == std::string_view::npos) return parsed;
    const int month = number(0);
    const int day = number(3);
    const int year = number(6);
    // Both separators must be the same non-digit: "01-31-05" passes, "01/31-05" does not.
    const bool separated = (date[2] < '0' || date[2] > '9') && date[5] == date[2];
    if (!separated || month < 1 || month > 12 || day < 1 || year < 0) return parsed;
    const int fullYear = year < 80 ? 2000 + year : 1900 + year;
    // The century is settled first because February depends on it: "02/29/00" is 2000, a leap
    // year, and is accepted, while "02/29/01" leaves `date` empty.
    const bool leap = (fullYear % 4 == 0 && fullYear % 100 != 0) || fullYear % 400 == 0;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return parsed;
    parsed.date = store::Date{fullYear, month, day};
    return parsed;
}

}  // namespace pregonix::app
