/*
 * Holds the fixed texts and limits of the window's fields and menus as constant tables, and looks
 * them up by enum value. Each lookup casts the enumerator to its number and takes the row at that
 * place, so the tables must keep the exact order of Field and Menu. Nothing is computed or changed
 * at run time, and the returned views point at string literals, so they stay valid for the life of
 * the program.
 */
#include "app/WindowOps.h"

#include <array>

namespace pregonix::app {

namespace {

// One name for each Field, in the enum's order: Field::SiteTech is number 33, after 25 program and
// 8 company fields, and finds "SiteTech" here. A missing entry would still compile: the names
// after the gap would move up by one and the last would be empty.
constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "appName",     "appVer",     "appFileName",  "appRelease",     "appBytes",    "appKB",
    "appMB",       "appOldFile", "appStatus",    "appCost",        "appPlatform", "appCategory",
    "appKeywords", "appSysReq",  "appPrimaryDL", "appSecondaryDL", "appInfoHTML", "appScreenShotDL",
    "app45",       "app80",      "app250",       "app450",         "app2000",     "appPAD_HTML",
    "appPAD_XML",  "CoName",     "CoAdd1",       "CoAdd2",         "CoPhone",     "CoFax",
    "CoURL",       "CoContact",  "CoEmail",      "SiteTech",       "SiteNick",    "Text1"};

// The same rule holds for Menu: an item put into the middle of the enum needs its name at the same
// place here, or the items from there on answer with a neighbour's name.
constexpr std::array<std::string_view, kMenuCount> kMenuNames = {"mu_programs",
                                                                 "mu_retrievePI",
                                                                 "mu_savePI",
                                                                 "mu_Retire",
                                                                 "mu_reactivate",
                                                                 "mu_selectsite",
                                                                 "mu_listwebs",
                                                                 "mu_listemails",
                                                                 "mu_closeLists",
                                                                 "mu_email",
                                                                 "mu_mailcompose",
                                                                 "mu_mailtoNewestShareware",
                                                                 "mu_mailtoSimtel",
                                                                 "mu_emailclose",
                                                                 "mu_history",
                                                                 "mu_history_success",
                                                                 "mu_history_failure",
                                                                 "mu_history_show",
                                                                 "mu_history_closerecord",
                                                                 "mu_sitemaint",
                                                                 "mu_maintWeb",
                                                                 "mu_maintEmail",
                                                                 "mu_maintEdit",
                                                                 "mu_maintAdd",
                                                                 "mu_maintClose",
                                                                 "mu_companyinfo",
                                                                 "mu_notes",
                                                                 "mu_opennotes",
                                                                 "mu_savenotes",
                                                                 "mu_help",
                                                                 "mu_helpContents",
                                                                 "mu_helpAbout"};

// What a field shows and accepts. The label is not a key: "Name" stands for both CoName and
// SiteNick, so code that must tell fields apart needs FieldName.
struct FieldFacts {
    std::string_view label;
    // Placeholder text, not data. Multi-line ones end in CR LF, as the window's texts do.
    std::string_view initial;
    // Zero means no limit, so test for it before comparing a length with this number.
    int limit;
};

// Rows follow Field as well. The outer pair of braces is for std::array and the inner pair for the
// array it wraps; with one pair the braced rows would not compile.
constexpr std::array<FieldFacts, kFieldCount> kFacts = {{
    {"Program Name", "", 50},
    {"Version", "", 12},
    {"File Name", "file name", 50},
    {"Date", "release ", 10},
    {"File Size (bytes)", "size bytes", 10},
    {"(KB)", "kb", 6},
    {"(MB)", "mb", 5},
    {"Replaces", "old file name", 50},
    {"Type", "Shareware Freeware", 50},
    {"$", "dollars", 10},
    {"Platform", "Win 95-98", 50},
    {"Suggested Category", "i.e. Games, Finance", 100},
    {"Keywords", "keywords", 200},
    {"Req.", "8 MB RAM, Mouse", 50},
    {"Primary Download URL", "http://www (primary download)", 100},
    {"Second Download URL", "http://www (secondary download)", 100},
    {"Information Page URL", "http://www (product page .html)", 100},
    {"Screenshot File URL", "http://www (screenshot file .gif)", 100},
    {"45 Byte Description", "45 byte description", 45},
    {"80 Byte Description", "80 byte description", 80},
    {"250 Byte Description", "250 byte description\r\n", 250},
    {"450 Byte Description", "450 byte description\r\n", 450},
    {"2000 Byte Description", "2000 byte description\r\n", 2000},
    {"PAD html URL", "http://www (PAD html file)", 100},
    {"PAD xml URL", "http://www (PAD xml file)", 100},
    {"Name", "Text2", 0},
    {"Address 1", "Text3", 0},
    {"Address 2", "Text4", 0},
    {"Phone", "Text5", 0},
    {"Fax", "Text6", 0},
    {"Homepage", "Text7", 0},
    {"Contact", "Text8", 0},
    {"Email", "Text9", 0},
    {"URL / Address", "Text2", 0},
    {"Name", "Text3", 0},
    {"", "Text1", 0},
}};

}  // namespace

// There is no range check here or in the lookups below, so the value must be a real enumerator.
// ProgramField and CompanyField cast any int: CompanyField(3) gives 28, which is CoPhone and the
// label "Phone", but an index past the last field would read outside the table.
std::string_view FieldLabel(Field field) {
    return kFacts[static_cast<std::size_t>(field)].label;
}
std::string_view InitialFieldText(Field field) {
    return kFacts[static_cast<std::size_t>(field)].initial;
}
// For example, appVer is number 1 and gives 12, while CoName is number 25 and gives 0, no limit.
int FieldLimit(Field field) {
    return kFacts[static_cast<std::size_t>(field)].limit;
}

std::string_view FieldName(Field field) {
    return kFieldNames[static_cast<std::size_t>(field)];
}
std::string_view MenuName(Menu menu) {
    return kMenuNames[static_cast<std::size_t>(menu)];
}

}  // namespace pregonix::app
