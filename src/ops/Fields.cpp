/*
 * Keeps one compile-time table of the window's text fields and answers from it what depends on a
 * field: its width, key, initial text and the places its text goes to. Static asserts tie the
 * table to the Field enum, the record's texts and the lines of the company file, so lookups index
 * by enum value and the company loops count lines without checks at run time. The conversions walk
 * the table and skip rows without the link they need: texts come from a record or company into
 * FieldTexts, and go from there back to storage or on to an announcement.
 */
#include "ops/Fields.h"

namespace pregonix::app {

namespace {

using Announced = compose::AnnouncementFields;
using store::RecordText;
// A row's container is more than its place on screen: it sets the scope of the row's key, decides
// whether a double click copies, and marks the rows that make up the company record.
constexpr Container kClient = Container::ClientArea;
constexpr Container kCompany = Container::CompanyBox;
// Rows of the site box and the text pane have no key, stored text, announcement member or PAD
// path, so the conversions below pass over them.
constexpr Container kSite = Container::SiteBox;
constexpr Container kTextPane = Container::TextPane;

// Every text field of the window, once. Geometry in twips, within the row's container.
constexpr std::array<FieldRow, kFieldCount> kFields = {{
    {.field = Field::appName,
     .name = "appName",
     .key = "name",
     .label = "Program Name",
     .initial = "",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 120, 2415, 285},
     .stored = RecordText::name,
     .announced = &Announced::appName,
     .pad = "Program_Info/Program_Name"},
    {.field = Field::appVer,
     .name = "appVer",
     .key = "version",
     .label = "Version",
     .initial = "",
     .in = kClient,
     .labelLeft = 4440,
     .rect = {5160, 120, 1335, 285},
     .stored = RecordText::version,
     .announced = &Announced::appVer,
     .pad = "Program_Info/Program_Version"},
    {.field = Field::appFileName,
     .name = "appFileName",
     .key = "file",
     .label = "File Name",
     .initial = "file name",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 360, 2415, 285},
     .stored = RecordText::fileName,
     .announced = &Announced::appFileName,
     .pad = "Program_Info/File_Info/Filename_Versioned"},
    {.field = Field::appRelease,
     .name = "appRelease",
     .key = "release",
     .label = "Date",
     .initial = "release ",
     .in = kClient,
     .labelLeft = 4440,
     .rect = {5160, 360, 1335, 285},
     .stored = RecordText::releaseDate,
     .announced = &Announced::appRelease},
    {.field = Field::appBytes,
     .name = "appBytes",
     .key = "bytes",
     .label = "File Size (bytes)",
     .initial = "size bytes",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 720, 975, 285},
     .stored = RecordText::sizeBytes,
     .pad = "Program_Info/File_Info/File_Size_Bytes"},
    {.field = Field::appKB,
     .name = "appKB",
     .key = "kb",
     .label = "(KB)",
     .initial = "kb",
     .in = kClient,
     .labelLeft = 3240,
     .rect = {3720, 720, 615, 285},
     .stored = RecordText::sizeKB,
     .announced = &Announced::appKB,
     .pad = "Program_Info/File_Info/File_Size_K"},
    {.field = Field::appMB,
     .name = "appMB",
     .key = "mb",
     .label = "(MB)",
     .initial = "mb",
     .in = kClient,
     .labelLeft = 4440,
     .rect = {4920, 720, 615, 285},
     .stored = RecordText::sizeMB,
     .pad = "Program_Info/File_Info/File_Size_MB"},
    {.field = Field::appOldFile,
     .name = "appOldFile",
     .key = "replaces",
     .label = "Replaces",
     .initial = "old file name",
     .in = kClient,
     .labelLeft = 5640,
     .rect = {6480, 720, 1815, 285},
     .stored = RecordText::replacesFile,
     .announced = &Announced::appOldFile,
     .pad = "Program_Info/File_Info/Filename_Previous"},
    {.field = Field::appStatus,
     .name = "appStatus",
     .key = "type",
     .label = "Type",
     .initial = "Shareware Freeware",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 1080, 2415, 285},
     .stored = RecordText::programType,
     .announced = &Announced::appStatus,
     .pad = "Program_Info/Program_Type"},
    {.field = Field::appCost,
     .name = "appCost",
     .key = "cost",
     .label = "$",
     .initial = "dollars",
     .in = kClient,
     .labelLeft = 4440,
     .rect = {4920, 1080, 615, 285},
     .stored = RecordText::cost,
     .announced = &Announced::appCost,
     .pad = "Program_Info/Program_Cost_Dollars"},
    {.field = Field::appPlatform,
     .name = "appPlatform",
     .key = "platform",
     .label = "Platform",
     .initial = "Win 95-98",
     .in = kClient,
     .labelLeft = 5640,
     .rect = {6480, 1080, 1815, 285},
     .stored = RecordText::platform,
     .announced = &Announced::appPlatform,
     .pad = "Program_Info/Program_OS_Support"},
    {.field = Field::appCategory,
     .name = "appCategory",
     .key = "category",
     .label = "Suggested Category",
     .initial = "i.e. Games, Finance",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 1320, 2415, 285},
     .stored = RecordText::category,
     .announced = &Announced::appCategory,
     .pad = "Program_Info/Program_Category_Class"},
    {.field = Field::appSysReq,
     .name = "appSysReq",
     .key = "requirements",
     .label = "Req.",
     .initial = "8 MB RAM, Mouse",
     .in = kClient,
     .labelLeft = 5640,
     .rect = {6480, 1320, 1815, 285},
     .stored = RecordText::systemRequirements,
     .announced = &Announced::appSysReq,
     .pad = "Program_Info/Program_System_Requirements"},
    {.field = Field::appKeywords,
     .name = "appKeywords",
     .key = "keywords",
     .label = "Keywords",
     .initial = "keywords",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 1680, 6375, 285},
     .stored = RecordText::keywords,
     .pad = "Program_Descriptions/English/Keywords"},
    {.field = Field::appPrimaryDL,
     .name = "appPrimaryDL",
     .key = "primary-url",
     .label = "Primary Download URL",
     .initial = "http://www (primary download)",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 2040, 6375, 285},
     .stored = RecordText::primaryDownloadUrl,
     .announced = &Announced::appPrimaryDL,
     .pad = "Web_Info/Download_URLs/Primary_Download_URL"},
    {.field = Field::appSecondaryDL,
     .name = "appSecondaryDL",
     .key = "secondary-url",
     .label = "Second Download URL",
     .initial = "http://www (secondary download)",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 2280, 6375, 285},
     .stored = RecordText::secondaryDownloadUrl,
     .announced = &Announced::appSecondaryDL,
     .pad = "Web_Info/Download_URLs/Secondary_Download_URL"},
    {.field = Field::appInfoHTML,
     .name = "appInfoHTML",
     .key = "info-url",
     .label = "Information Page URL",
     .initial = "http://www (product page .html)",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 2520, 6375, 285},
     .stored = RecordText::infoPageUrl,
     .announced = &Announced::appInfoHTML,
     .pad = "Web_Info/Application_URLs/Application_Info_URL"},
    {.field = Field::appScreenShotDL,
     .name = "appScreenShotDL",
     .key = "screenshot-url",
     .label = "Screenshot File URL",
     .initial = "http://www (screenshot file .gif)",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 2760, 6375, 285},
     .stored = RecordText::screenshotUrl,
     .announced = &Announced::appScreenShotDL,
     .pad = "Web_Info/Application_URLs/Application_Screenshot_URL"},
    {.field = Field::appPAD_HTML,
     .name = "appPAD_HTML",
     .key = "pad-html-url",
     .label = "PAD html URL",
     .initial = "http://www (PAD html file)",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 3000, 6375, 285},
     .stored = RecordText::padHtmlUrl,
     .announced = &Announced::appPAD_HTML},
    {.field = Field::appPAD_XML,
     .name = "appPAD_XML",
     .key = "pad-xml-url",
     .label = "PAD xml URL",
     .initial = "http://www (PAD xml file)",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 3240, 6375, 285},
     .stored = RecordText::padXmlUrl,
     .announced = &Announced::appPAD_XML,
     .pad = "Web_Info/Application_URLs/Application_XML_File_URL"},
    {.field = Field::app45,
     .name = "app45",
     .key = "desc45",
     .label = "45 Byte Description",
     .initial = "45 byte description",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 3600, 6375, 285},
     .stored = RecordText::description45,
     .announced = &Announced::app45,
     .pad = "Program_Descriptions/English/Char_Desc_45"},
    {.field = Field::app80,
     .name = "app80",
     .key = "desc80",
     .label = "80 Byte Description",
     .initial = "80 byte description",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 3840, 6375, 285},
     .stored = RecordText::description80,
     .announced = &Announced::app80,
     .pad = "Program_Descriptions/English/Char_Desc_80"},
    {.field = Field::app250,
     .name = "app250",
     .key = "desc250",
     .label = "250 Byte Description",
     .initial = "250 byte description\r\n",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 4200, 6375, 525},
     .multiLine = true,
     .stored = RecordText::description250,
     .announced = &Announced::app250,
     .pad = "Program_Descriptions/English/Char_Desc_250"},
    {.field = Field::app450,
     .name = "app450",
     .key = "desc450",
     .label = "450 Byte Description",
     .initial = "450 byte description\r\n",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 4680, 6375, 525},
     .multiLine = true,
     .stored = RecordText::description450,
     .announced = &Announced::app450,
     .pad = "Program_Descriptions/English/Char_Desc_450"},
    {.field = Field::app2000,
     .name = "app2000",
     .key = "desc2000",
     .label = "2000 Byte Description",
     .initial = "2000 byte description\r\n",
     .in = kClient,
     .labelLeft = 120,
     .rect = {1920, 5160, 6375, 615},
     .multiLine = true,
     .stored = RecordText::description2000,
     .announced = &Announced::app2000,
     .pad = "Program_Descriptions/English/Char_Desc_2000"},
    {.field = Field::CoName,
     .name = "CoName",
     .key = "name",
     .label = "Name",
     .initial = "Text2",
     .in = kCompany,
     .labelLeft = 120,
     .rect = {1080, 720, 2775, 285},
     .announced = &Announced::CoName,
     .pad = "Company_Info/Company_Name"},
    {.field = Field::CoAdd1,
     .name = "CoAdd1",
     .key = "address1",
     .label = "Address 1",
     .initial = "Text3",
     .in = kCompany,
     .labelLeft = 120,
     .rect = {1080, 960, 2775, 285},
     .announced = &Announced::CoAdd1,
     .pad = "Company_Info/Address_1"},
    {.field = Field::CoAdd2,
     .name = "CoAdd2",
     .key = "address2",
     .label = "Address 2",
     .initial = "Text4",
     .in = kCompany,
     .labelLeft = 120,
     .rect = {1080, 1200, 2775, 285},
     .announced = &Announced::CoAdd2,
     .pad = "Company_Info/Address_2"},
    {.field = Field::CoPhone,
     .name = "CoPhone",
     .key = "phone",
     .label = "Phone",
     .initial = "Text5",
     .in = kCompany,
     .labelLeft = 120,
     .rect = {1080, 1440, 2775, 285},
     .announced = &Announced::CoPhone,
     .pad = "Company_Info/Support_Info/General_Phone"},
    {.field = Field::CoFax,
     .name = "CoFax",
     .key = "fax",
     .label = "Fax",
     .initial = "Text6",
     .in = kCompany,
     .labelLeft = 120,
     .rect = {1080, 1680, 2775, 285},
     .announced = &Announced::CoFax,
     .pad = "Company_Info/Support_Info/Fax_Phone"},
    {.field = Field::CoURL,
     .name = "CoURL",
     .key = "homepage",
     .label = "Homepage",
     .initial = "Text7",
     .in = kCompany,
     .labelLeft = 120,
     .rect = {1080, 1920, 2775, 285},
     .announced = &Announced::CoURL,
     .pad = "Company_Info/Company_WebSite_URL"},
    {.field = Field::CoContact,
     .name = "CoContact",
     .key = "contact",
     .label = "Contact",
     .initial = "Text8",
     .in = kCompany,
     .labelLeft = 120,
     .rect = {1080, 2160, 2775, 285},
     .announced = &Announced::CoContact},
    {.field = Field::CoEmail,
     .name = "CoEmail",
     .key = "email",
     .label = "Email",
     .initial = "Text9",
     .in = kCompany,
     .labelLeft = 120,
     .rect = {1080, 2400, 2775, 285},
     .announced = &Announced::CoEmail,
     .pad = "Company_Info/Contact_Info/Contact_Email"},
    {.field = Field::SiteTech,
     .name = "SiteTech",
     .label = "URL / Address",
     .initial = "Text2",
     .in = kSite,
     .labelLeft = 120,
     .rect = {1440, 600, 3735, 285}},
    {.field = Field::SiteNick,
     .name = "SiteNick",
     .label = "Name",
     .initial = "Text3",
     .in = kSite,
     .labelLeft = 120,
     .rect = {1440, 960, 3735, 285}},
    {.field = Field::Text1,
     .name = "Text1",
     .label = "",
     .initial = "Text1",
     .in = kTextPane,
     .rect = {5040, 2400, 1095, 495},
     .multiLine = true},
}};

// Lets FieldRowOf index the table by the enum's value. It runs at compile time only, so a row
// added or moved out of place stops the build instead of giving one field another's label and
// storage.
constexpr bool RowsFollowTheEnum() {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        // The name test catches a row that was never filled in: with fewer initialisers than
        // kFieldCount the array is still valid, and its last rows are just empty.
        if (kFields[i].field != static_cast<Field>(i) || kFields[i].name.empty()) return false;
    }
    return true;
}
static_assert(RowsFollowTheEnum(), "one row per field, in the order of the Field enum");

// Each of the record's texts but the spare one is kept by exactly one field.
constexpr bool EveryRecordTextStoredOnce() {
    // Goes by record text rather than by row, so that a text no row mentions is noticed too. For
    // RecordText::name only the appName row matches, which makes one keeper.
    for (std::size_t t = 0; t < store::kRecordTextCount; ++t) {
        // With two keepers, the later row would overwrite the earlier one's text when a record is
        // stored; with none, the text would be neither shown nor saved from the window.
        int keepers = 0;
        for (const FieldRow& row : kFields) {
            if (row.stored && static_cast<std::size_t>(*row.stored) == t) ++keepers;
        }
        // The spare text must have no keeper at all, because WithProgramTexts empties it after the
        // fields are stored.
        const bool spare = static_cast<RecordText>(t) == RecordText::spareText;
        if (keepers != (spare ? 0 : 1)) return false;
    }
    return true;
}
static_assert(EveryRecordTextStoredOnce());

// Counts at compile time for the assert below. The company box has eight rows, CoName to CoEmail,
// and the count must equal the number of lines in the company record.
constexpr std::size_t RowsIn(Container in) {
    std::size_t count = 0;
    for (const FieldRow& row : kFields) count += row.in == in ? 1 : 0;
    return count;
}
// The company box's fields are the lines of company.dat, in order.
static_assert(RowsIn(Container::CompanyBox) == store::kCompanyFieldCount);

}  // namespace

// The extent is part of the span's type, so a caller knows the number of rows at compile time. The
// rows live as long as the program and cannot be changed.
std::span<const FieldRow, kFieldCount> FieldRows() {
    return kFields;
}

// A plain index without a search or range check: the field must be one of those the table has a
// row for. The reference stays valid for the life of the program.
const FieldRow& FieldRowOf(Field field) {
    return kFields[static_cast<std::size_t>(field)];
}

// The width comes from the record's layout, not from the table, so the two cannot drift apart.
// Fields without a stored text, such as CoName or SiteTech, give 0, which a caller has to tell
// from a real width.
int FieldLimit(Field field) {
    const FieldRow& fieldRow = FieldRowOf(field);
    return fieldRow.stored ? static_cast<int>(store::TextWidth(*fieldRow.stored)) : 0;
}

// The container is needed because keys are unique only within one: "name" is appName in the client
// area and CoName in the company box. The match is exact, letter case included.
std::optional<Field> FieldKeyed(std::string_view key, Container in) {
    for (const FieldRow& row : kFields) {
        // Rows without a key are left out explicitly; otherwise an empty key asked for in the site
        // box would find SiteTech.
        if (row.in == in && !row.key.empty() && row.key == key) return row.field;
    }
    return std::nullopt;
}

// True for the program and company fields; a field in the site box or the text pane gives false.
bool CopiesOnDoubleClick(Field field) {
    const Container in = FieldRowOf(field).in;
    return in == Container::ClientArea || in == Container::CompanyBox;
}

// Fills in each field, also those that are never stored. CompanyInfoOf relies on this to make the
// default company record, whose eight lines are then "Text2" to "Text9".
FieldTexts InitialFieldTexts() {
    FieldTexts texts;
    for (const FieldRow& row : kFields) texts[row.field] = std::string(row.initial);
    return texts;
}

// Tells a field nobody has filled in from one with a real value. White space at both ends is
// ignored on both sides, since some initial texts end in it: "release " has a trailing space and
// the 250 byte description a line break. Letter case and inner spaces count.
bool HoldsInitialText(Field field, std::string_view text) {
    constexpr std::string_view kWhiteSpace = " \t\r\n";
    const auto trimmed = [&](std::string_view value) {
        const std::size_t first = value.find_first_not_of(kWhiteSpace);
        // Text of nothing but white space becomes empty here; without this return, substr would be
        // given npos as its start and throw.
        if (first == std::string_view::npos) return std::string_view();
        // The last position is inclusive, hence the + 1: for "release " first is 0 and the last is
        // 6, which gives 7 characters, "release".
        return value.substr(first, value.find_last_not_of(kWhiteSpace) - first + 1);
    };
    const std::string_view initial = trimmed(FieldRowOf(field).initial);
    // A field whose initial text is empty, as appName's and appVer's are, never counts as holding
    // it, not even when the field is empty itself.
    return !initial.empty() && trimmed(text) == initial;
}

// Fills only the fields kept in the record. The company, site and text pane entries stay as a new
// FieldTexts has them, so company texts have to be added with PutCompanyInfo.
FieldTexts ShownProgramTexts(const store::ProgramRecord& record) {
    FieldTexts texts;
    for (const FieldRow& row : kFields) {
        if (row.stored) texts[row.field] = store::ShownText(record, *row.stored);
    }
    return texts;
}

// Takes the record to build on by value, so the caller's own copy is untouched and whatever the
// record holds besides its texts carries over. Each kept text is replaced, also by an empty one,
// so `texts` must be complete and not just hold the changes.
store::ProgramRecord WithProgramTexts(store::ProgramRecord record, const FieldTexts& texts) {
    for (const FieldRow& row : kFields) {
        if (row.stored) store::StoreText(record, *row.stored, texts[row.field]);
    }
    // No field keeps the spare text, so the loop does not reach it; whatever the given record had
    // there is dropped.
    store::StoreText(record, RecordText::spareText, "");
    return record;
}

store::CompanyInfo CompanyInfoOf(const FieldTexts& texts) {
    store::CompanyInfo info;
    std::size_t line = 0;
    for (const FieldRow& row : kFields) {
        // The line moves on only for company rows, and the assert on their number keeps it below
        // kCompanyFieldCount.
        if (row.in == Container::CompanyBox) info[line++] = texts[row.field];
    }
    return info;
}

// The reverse of CompanyInfoOf, walking the rows in the same order so that each line returns to
// the field it came from. Only company entries are overwritten; program texts already in `texts`
// stay, so it can follow ShownProgramTexts.
void PutCompanyInfo(FieldTexts& texts, const store::CompanyInfo& info) {
    std::size_t line = 0;
    for (const FieldRow& row : kFields) {
        if (row.in == Container::CompanyBox) texts[row.field] = info[line++];
    }
}

// Copies the texts as they stand, initial texts included: a caller that wants those left out has
// to clear them first, with HoldsInitialText.
compose::AnnouncementFields AnnouncementFieldsOf(const FieldTexts& texts) {
    compose::AnnouncementFields fields;
    for (const FieldRow& row : kFields) {
        // The row holds a pointer to a member, which picks the string to fill in. Rows without
        // one, such as appBytes, appMB and appKeywords, have no part in an announcement.
        if (row.announced != nullptr) fields.*row.announced = texts[row.field];
    }
    return fields;
}

}  // namespace pregonix::app
