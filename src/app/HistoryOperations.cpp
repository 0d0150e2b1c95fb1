/*
 * Keeps the outcome of each submission in one history file per program and turns that file back
 * into text or lists. RecordOutcome appends a line that starts from an OK or NO word and a list
 * letter. DistributionRecord and ReadHistorySections read the file whole, split it into fields and
 * sort them with the shared table kSections. The words written and the prefixes in that table must
 * therefore change together.
 */
#include "app/HistoryOperations.h"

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
    // A pointer to the member that collects this section's entries, so ReadHistorySections needs
    // no branch per outcome and list.
    std::vector<std::string> HistorySections::*entries;
};
// The order here is the order of the sections in the record. The first header opens with one line
// break because the last record field already ends with one; the others need two to leave a blank
// line.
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
    // The views in `fields` refer to the bytes of `history`, so it must stay alive and unchanged
    // until the text is built.
    const std::string history = store::ReadHistoryBytes(folder, HistoryFileOf(program));
    const std::vector<std::string_view> fields = store::HistoryFieldViews(history);
    std::string text = "Distribution record for " + store::Trim(program) + " as of " +
                       std::string(dateText) + std::string(kCrLf);
    for (const Labelled& item : kRecordFields) {
        // The suffix is added even to an empty text: a size of 120 gives "Size:120kb", no size
        // gives "Size:kb".
        text.append(kCrLf).append(item.label).append(texts[item.field]).append(item.suffix);
    }
    for (const Section& section : kSections) {
        text.append(section.header);
        for (const std::string_view field : fields) {
            if (store::InSection(field, section.prefix)) {
                // For "OK W " the entry starts at index 5, behind four prefix characters and the
                // blank.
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
            // Each match is copied into a std::string, since `history` ends with this function.
            if (store::InSection(field, section.prefix)) {
                (sections.*section.entries).emplace_back(field.substr(kEntryStart));
            }
        }
    }
    return sections;
}

}  // namespace pregonix::app
