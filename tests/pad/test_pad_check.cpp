/*
 * Exercises CheckPad, which takes a PAD document as path-to-value pairs plus a format version and
 * returns a list of findings. Tests start from a complete valid document for 3.11 or 4.0, change
 * one or a few elements, run the check and look up the finding for the path concerned. Three
 * parameterized fixtures carry the case tables: one for values that keep or break their element's
 * rule, one for warnings that depend on other elements or on the version, and one for the rule
 * ids. Plain tests cover whole documents, the order of findings and trimming. The tables rely on
 * the two base documents giving no findings.
 */
#include "formats/pad/PadCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pregonix::pad {
namespace {

using V = PadVersion;

// The count is of copies, not of bytes or characters: Repeat("é", 120) gives 120 characters in 240
// bytes, which is how the length cases tell the two apart. Zero copies give an empty string.
std::string Repeat(std::string_view text, std::size_t times) {
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// The values of a complete, valid PAD 3.11 file: the sample full-3.11.xml, its 450-character
// description on one line, with the File_Info/Filename_* and extension elements it carries.
Values Valid311() {
    // These values also have to agree with each other, because the checker compares elements.
    // Program_Type is Shareware, so a price is given; Has_Expire_Info is Y, so Expire_Count is
    // given; and 2359296 bytes / 1024 = 2304 KB, / 1024 = 2.25 MB. Changing one of these alone can
    // add a finding to the base document, and each failing case in PadCheckValue expects exactly
    // one finding. The elements with empty values show that an optional element may be present
    // without content.
    return {
        {"MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION", "3.11"},
        {"MASTER_PAD_VERSION_INFO/MASTER_PAD_EDITOR", "Hand-written test file"},
        {"MASTER_PAD_VERSION_INFO/MASTER_PAD_INFO", "A test file for import and export."},
        {"Company_Info/Company_Name", "Northwind Softworks"},
        {"Company_Info/Address_1", "12 Rue de l'Église"},
        {"Company_Info/Address_2", "Bâtiment B"},
        {"Company_Info/City_Town", "Montréal"},
        {"Company_Info/State_Province", "QC"},
        {"Company_Info/Zip_Postal_Code", "H2X 1Y4"},
        {"Company_Info/Country", "Canada"},
        {"Company_Info/Company_WebSite_URL", "http://northwind.example"},
        {"Company_Info/Contact_Info/Author_First_Name", "Amélie"},
        {"Company_Info/Contact_Info/Author_Last_Name", "Tremblay"},
        {"Company_Info/Contact_Info/Author_Email", "amelie@northwind.example"},
        {"Company_Info/Contact_Info/Contact_First_Name", "Jean Marc"},
        {"Company_Info/Contact_Info/Contact_Last_Name", "Dubois"},
        {"Company_Info/Contact_Info/Contact_Email", "contact@northwind.example"},
        {"Company_Info/Support_Info/Sales_Email", "sales@northwind.example"},
        {"Company_Info/Support_Info/Support_Email", "help@northwind.example"},
        {"Company_Info/Support_Info/General_Email", "info@northwind.example"},
        {"Company_Info/Support_Info/Sales_Phone", "+1 514 555 0101"},
        {"Company_Info/Support_Info/Support_Phone", "+1 514 555 0102"},
        {"Company_Info/Support_Info/General_Phone", "+1 514 555 0100"},
        {"Company_Info/Support_Info/Fax_Phone", "+1 514 555 0199"},
        {"Program_Info/Program_Name", "Tidy Clocks"},
        {"Program_Info/Program_Version", "3.2.1"},
        {"Program_Info/Program_Release_Month", "07"},
        {"Program_Info/Program_Release_Day", "04"},
        {"Program_Info/Program_Release_Year", "2026"},
        {"Program_Info/Program_Cost_Dollars", "24.95"},
        {"Program_Info/Program_Cost_Other_Code", "EUR"},
        {"Program_Info/Program_Cost_Other", "22.95"},
        {"Program_Info/Program_Type", "Shareware"},
        {"Program_Info/Program_Release_Status", "Minor Update"},
        {"Program_Info/Program_Install_Support", "Install and Uninstall"},
        {"Program_Info/Program_OS_Support", "Win7 x32,Win7 x64,WinOther,Linux"},
        {"Program_Info/Program_Language", "English,French"},
        {"Program_Info/Program_Change_Info", "Faster alarms; a new dark theme."},
        {"Program_Info/Program_Specific_Category", "Utilities"},
        {"Program_Info/Program_Category_Class", "Desktop::Clocks & Alarms"},
        {"Program_Info/Program_System_Requirements", "64 MB RAM, 20 MB disk"},
        {"Program_Info/File_Info/Filename_Versioned", "tidyclk321.zip"},
        {"Program_Info/File_Info/Filename_Previous", "tidyclk320.zip"},
        {"Program_Info/File_Info/Filename_Generic", "tidyclk.zip"},
        {"Program_Info/File_Info/Filename_Long", "TidyClocks-3.2.1-setup.zip"},
        {"Program_Info/File_Info/File_Size_Bytes", "2359296"},
        {"Program_Info/File_Info/File_Size_K", "2304"},
        {"Program_Info/File_Info/File_Size_MB", "2.25"},
        {"Program_Info/Expire_Info/Has_Expire_Info", "Y"},
        {"Program_Info/Expire_Info/Expire_Count", "30"},
        {"Program_Info/Expire_Info/Expire_Based_On", "Days"},
        {"Program_Info/Expire_Info/Expire_Other_Info", "The alarms keep working after the trial."},
        {"Program_Info/Expire_Info/Expire_Month", ""},
        {"Program_Info/Expire_Info/Expire_Day", ""},
        {"Program_Info/Expire_Info/Expire_Year", ""},
        {"Program_Descriptions/English/Keywords", "clock, alarm, world time, timer, desktop"},
        {"Program_Descriptions/English/Char_Desc_45", "World clocks and alarms for your desktop"},
        {"Program_Descriptions/English/Char_Desc_80",
         "Tidy Clocks shows the time around the world and rings your alarms on time."},
        {"Program_Descriptions/English/Char_Desc_250",
         "Tidy Clocks puts the time of every city you care about on your desktop, with alarms, "
         "timers and a stopwatch. Costs €22.95 in Europe."},
        {"Program_Descriptions/English/Char_Desc_450",
         "Tidy Clocks puts the time of every city you care about on your desktop. Alarms, timers "
         "and a stopwatch are one click away, and every alarm can play its own sound."},
        {"Program_Descriptions/English/Char_Desc_2000",
         "Tidy Clocks puts the time of every city you care about on your desktop.\n\n- Alarms "
         "with their own sounds\n- Timers and a stopwatch\n- A dark theme\n\nIt is small, fast "
         "and starts with your computer."},
        {"Program_Descriptions/French/Keywords", "horloge, réveil, fuseau"},
        {"Program_Descriptions/French/Char_Desc_45", "Horloges du monde et réveils"},
        {"Program_Descriptions/French/Char_Desc_80",
         "Tidy Clocks affiche l'heure du monde entier et sonne vos réveils à l'heure."},
        {"Program_Descriptions/French/Char_Desc_250",
         "Tidy Clocks affiche l'heure de chaque ville sur votre bureau."},
        {"Program_Descriptions/French/Char_Desc_450",
         "Tidy Clocks affiche l'heure de chaque ville sur votre bureau."},
        {"Program_Descriptions/French/Char_Desc_2000",
         "Tidy Clocks affiche l'heure de chaque ville sur votre bureau."},
        {"Web_Info/Application_URLs/Application_Info_URL", "http://northwind.example/tidyclocks/"},
        {"Web_Info/Application_URLs/Application_Order_URL", "http://northwind.example/buy"},
        {"Web_Info/Application_URLs/Application_Screenshot_URL",
         "http://northwind.example/tidyclocks/shot.png"},
        {"Web_Info/Application_URLs/Application_Icon_URL",
         "http://northwind.example/tidyclocks/icon.gif"},
        {"Web_Info/Application_URLs/Application_XML_File_URL",
         "http://northwind.example/tidyclocks/pad.xml"},
        {"Web_Info/Download_URLs/Primary_Download_URL",
         "http://northwind.example/files/tidyclk321.zip"},
        {"Web_Info/Download_URLs/Secondary_Download_URL",
         "ftp://mirror.northwind.example/tidyclk321.zip"},
        {"Web_Info/Download_URLs/Additional_Download_URL_1", ""},
        {"Web_Info/Download_URLs/Additional_Download_URL_2", ""},
        {"Permissions/Distribution_Permissions",
         "You may put the unchanged zip file on any download site or disc."},
        {"Permissions/EULA", "Use it for 30 days; then buy a licence or remove it."},
        {"Northwind_Extension/Northwind_Build", "8841"},
    };
}

// The same program as a valid 4.0 file: the AppVisor elements 4.0 requires, https addresses.
Values Valid40() {
    // Works on a copy of the 3.11 values, so an element added to or changed in Valid311 reaches
    // the 4.0 document too, and must be valid there as well.
    Values values = Valid311();
    // CheckPad gets the version to check against as an argument. This value only keeps the
    // document consistent with itself.
    values["MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION"] = "4.0";
    // CERTIFIED, PublisherID and AppID are the three additions 4.0 cannot do without: a 3.11
    // document checked as 4.0 gets an error for each of them.
    values["MASTER_PAD_VERSION_INFO/CERTIFIED"] = "N";
    // The certificate id and licence may be empty, and leaving them out gives no finding either,
    // as the test that checks a 3.11 document as 4.0 shows.
    values["MASTER_PAD_VERSION_INFO/CERTIFICATE_ID"] = "";
    values["MASTER_PAD_VERSION_INFO/CERTIFICATE_LICENSE"] = "";
    // The id is "pid-" followed by exactly 12 digits and lower-case letters; 0123456789ab is those
    // 12.
    values["Company_Info/PublisherID"] = "pid-0123456789ab";
    values["Program_Info/AppID"] = "app-0123456789ab";
    values["Company_Info/Company_WebSite_URL"] = "https://northwind.example";
    values["Web_Info/Application_URLs/Application_Info_URL"] =
        "https://northwind.example/tidyclocks/";
    values["Web_Info/Download_URLs/Primary_Download_URL"] =
        "https://northwind.example/files/tidyclk321.zip";
    return values;
}

// Gives the base document that matches the rule set a case is checked with. A version other than
// V311 gets the 4.0 document, so a further version would need its own branch here.
Values Valid(PadVersion version) {
    return version == V::V311 ? Valid311() : Valid40();
}

// Returns a pointer into the caller's vector, so the findings must be kept in a named variable for
// as long as the result is used; passing the result of CheckPad directly would leave the pointer
// dangling. If a path had several findings, the first would be returned.
const Finding* FindingFor(const std::vector<Finding>& findings, std::string_view path) {
    for (const Finding& finding : findings) {
        if (finding.path == path) return &finding;
    }
    // Null means that nothing was reported for the path. The tests treat this as an outcome of its
    // own and assert against it before they read the finding.
    return nullptr;
}

// Writes one line per finding, such as "Company_Info/Company_Name [error] is missing; it is
// required". No findings give an empty string, so comparing the result with "" both tests for a
// clean document and prints each unexpected finding when it fails.
std::string Describe(const std::vector<Finding>& findings) {
    std::string text;
    for (const Finding& finding : findings) {
        text += finding.path + (finding.severity == Severity::Error ? " [error] " : " [warning] ") +
                finding.problem + "\n";
    }
    return text;
}

// One element of a valid document set to `value` (or removed): the element then keeps its
// rule (`problem` empty) or breaks it with an error whose words hold `problem`.
struct ValueCase {
    // Becomes the last part of the test's name through the lambda at the end of each table.
    // GoogleTest accepts only letters, digits and underscores there, and a name may occur only
    // once within one instantiation.
    std::string name;
    // Selects both the base document and the rules CheckPad applies, so the two cannot drift apart
    // within a case.
    PadVersion version;
    // The element that is changed and also the one whose finding is looked up. It need not exist
    // in the base document: setting a value adds it.
    std::string path;
    std::optional<std::string> value;  // nullopt: the element is missing
    // Quoting the telling part of the message is enough: "at most 15" will do for a version of 16
    // characters. An empty string is not a wildcard but turns the case into one that must pass.
    std::string problem;
};

// The fixture holds no state. It exists so that several tables, split by kind of rule, can feed
// the same test body.
class PadCheckValue : public testing::TestWithParam<ValueCase> {};

TEST_P(PadCheckValue, KeepsOrBreaksItsRule) {
    const ValueCase& c = GetParam();
    Values values = Valid(c.version);
    if (c.value) {
        // Adds the element where the base document has none, as for LinkedinPage or the German
        // descriptions, and replaces its value otherwise.
        values[c.path] = *c.value;
    } else {
        // Erasing differs from setting an empty value: for a required element the first must be
        // reported as "is missing", the second as "is empty".
        values.erase(c.path);
    }
    // In a failing case the comparisons between elements must stay quiet too. With File_Size_Bytes
    // set to "266,752", File_Size_K still says 2304, yet only the bytes element may be reported,
    // since a broken number cannot be compared with anything.
    const std::vector<Finding> findings = CheckPad(values, c.version);
    const Finding* finding = FindingFor(findings, c.path);
    // A passing case looks only at its own path and lets a warning through, because a warning is
    // advice and not a broken rule. PadCheckAdvice tests where warnings must and must not appear.
    if (c.problem.empty()) {
        EXPECT_TRUE(finding == nullptr || finding->severity == Severity::Warning)
            << Describe(findings);
        return;
    }
    // Has to be an ASSERT and not an EXPECT: it leaves the test when there is no finding, and the
    // lines below would otherwise dereference a null pointer.
    ASSERT_NE(finding, nullptr) << Describe(findings);
    EXPECT_EQ(finding->severity, Severity::Error);
    EXPECT_NE(finding->problem.find(c.problem), std::string::npos)
        << "problem: " << finding->problem << "\nwanted: " << c.problem;
    // The value as checked: without the white space around it.
    const std::string given = c.value.value_or("");
    // These four characters are the white space expected to be trimmed. For "\r\n\t\tWorld
    // clocks\r\n\t\tand alarms\r\n" the first other character is at index 4, and the break between
    // the two lines stays in the value, which is why that case still fails.
    const std::size_t first = given.find_first_not_of(" \t\r\n");
    // The case of only white space needs its own branch: find_first_not_of then gives npos, and
    // substr would throw for that position. A missing element is expected to be reported with an
    // empty value, which value_or supplies.
    EXPECT_EQ(finding->value,
              first == std::string::npos
                  ? ""
                  : given.substr(first, given.find_last_not_of(" \t\r\n") + 1 - first));
    // Nothing else is touched by one element's value.
    EXPECT_EQ(findings.size(), 1u) << Describe(findings);
}

// Paths used by several cases are named once here. Being constexpr views of literals, they are
// ready before the tables below are built during static initialization; the helpers copy them into
// std::string fields.
constexpr std::string_view kName = "Company_Info/Company_Name";
constexpr std::string_view kDesc45 = "Program_Descriptions/English/Char_Desc_45";
constexpr std::string_view kDesc2000 = "Program_Descriptions/English/Char_Desc_2000";
constexpr std::string_view kAddress = "Company_Info/Address_1";
constexpr std::string_view kCity = "Company_Info/City_Town";
constexpr std::string_view kState = "Company_Info/State_Province";
constexpr std::string_view kCountry = "Company_Info/Country";
// The program's own version, free text of limited length and characters. It is a different element
// from kPadVersion, which holds the version of the file format.
constexpr std::string_view kVersion = "Program_Info/Program_Version";
// The size in bytes is the reference for the comparisons with File_Size_K and File_Size_MB. Its
// own rule allows digits only, at least three of them, so a grouped number such as 266,752 is
// refused.
constexpr std::string_view kBytes = "Program_Info/File_Info/File_Size_Bytes";
constexpr std::string_view kType = "Program_Info/Program_Type";
constexpr std::string_view kStatus = "Program_Info/Program_Release_Status";
// Besides its own Y or N rule, this element receives the warning when it says Y but no count or
// date of expiry is given. That warning is caused by other elements, so it does not appear under
// their paths.
constexpr std::string_view kHasExpiry = "Program_Info/Expire_Info/Has_Expire_Info";
constexpr std::string_view kExpiryBase = "Program_Info/Expire_Info/Expire_Based_On";
constexpr std::string_view kCurrency = "Program_Info/Program_Cost_Other_Code";
constexpr std::string_view kCategory = "Program_Info/Program_Category_Class";
// May be empty, unlike kCategory, which is required. The two elements have separate lists of
// allowed names.
constexpr std::string_view kOldCategory = "Program_Info/Program_Specific_Category";
constexpr std::string_view kOs = "Program_Info/Program_OS_Support";
constexpr std::string_view kLanguage = "Program_Info/Program_Language";
constexpr std::string_view kWebSite = "Company_Info/Company_WebSite_URL";
constexpr std::string_view kInfoUrl = "Web_Info/Application_URLs/Application_Info_URL";
constexpr std::string_view kOrderUrl = "Web_Info/Application_URLs/Application_Order_URL";
constexpr std::string_view kShot = "Web_Info/Application_URLs/Application_Screenshot_URL";
constexpr std::string_view kPadUrl = "Web_Info/Application_URLs/Application_XML_File_URL";
constexpr std::string_view kDownload = "Web_Info/Download_URLs/Primary_Download_URL";
constexpr std::string_view kMirror = "Web_Info/Download_URLs/Secondary_Download_URL";
// In neither base document, so each case that uses it adds the element. 3.11 has no rule for it
// and accepts any ordinary text, while 4.0 allows it to be empty or wants an address with at least
// 4 characters after the scheme.
constexpr std::string_view kLinkedin = "Company_Info/LinkedinPage";
constexpr std::string_view kEmail = "Company_Info/Contact_Info/Author_Email";
constexpr std::string_view kPhone = "Company_Info/Support_Info/Sales_Phone";
constexpr std::string_view kMonth = "Program_Info/Program_Release_Month";
constexpr std::string_view kDay = "Program_Info/Program_Release_Day";
constexpr std::string_view kYear = "Program_Info/Program_Release_Year";
// May be empty, unlike the release year. Both have the range 1900 to 2199, and the message for
// this one therefore begins with "must be empty or".
constexpr std::string_view kExpiryYear = "Program_Info/Expire_Info/Expire_Year";
constexpr std::string_view kPrice = "Program_Info/Program_Cost_Dollars";
constexpr std::string_view kPadVersion = "MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION";
constexpr std::string_view kPublisher = "Company_Info/PublisherID";
constexpr std::string_view kCertificate = "MASTER_PAD_VERSION_INFO/CERTIFICATE_ID";

// Builds a case that must give no error; the empty problem is what tells the test so. The value is
// a plain string, so a case in which a missing element passes cannot be written with this helper.
ValueCase Passes(std::string name, PadVersion version, std::string_view path, std::string value) {
    return {std::move(name), version, std::string(path), std::move(value), ""};
}

// Builds a case that must give exactly one error. The value may be nullopt for a missing element.
// The problem must not be empty, or the test would read the case as one that passes.
ValueCase Fails(std::string name, PadVersion version, std::string_view path,
                std::optional<std::string> value, std::string problem) {
    // The initializer is positional and has to follow the order of the fields in ValueCase; path
    // and problem are both strings, so the compiler would not notice if they were swapped.
    return {std::move(name), version, std::string(path), std::move(value), std::move(problem)};
}

const std::string kLong = "https://northwind.example/";  // 18 characters after the scheme

// Rules for free text, mostly tested in pairs on either side of a limit: 45 and 46 characters,
// 20000 and 20001. The allowed characters differ by element: an address accepts "½" but not "Ō",
// which lies beyond Latin-1, and a state name refuses the apostrophe that a country name may hold.
// In "Caf\xC3(" the byte C3 opens a two-byte sequence that "(" cannot continue, so the text is not
// UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Text, PadCheckValue,
    testing::Values(
        // Lengths count characters: 45 "é" are 90 bytes.
        Passes("Desc45_45AccentedLetters", V::V311, kDesc45, Repeat("é", 45)),
        Fails("Desc45_46AccentedLetters", V::V311, kDesc45, Repeat("é", 46),
              "is 46 characters long; at most 45"),
        Fails("Desc45_LineFeed", V::V311, kDesc45, "World clocks\nand alarms",
              "holds a line break; it must be one line"),
        Fails("Desc45_CarriageReturn", V::V311, kDesc45, "World clocks\rand alarms",
              "holds a line break; it must be one line"),
        // The white space around a value is the file's layout, not the value.
        Passes("Desc45_IndentedOnItsOwnLine", V::V311, kDesc45, "\n\t\t\tWorld clocks\n\t\t"),
        Fails("Desc45_IndentedTwoLines", V::V311, kDesc45,
              "\r\n\t\tWorld clocks\r\n\t\tand alarms\r\n",
              "holds a line break; it must be one line"),
        Fails("CompanyName_OnlyWhiteSpace", V::V311, kName, "\n\t\t", "is empty; it is required"),
        Passes("Desc2000_TabsAndLineBreaks", V::V311, kDesc2000, "One\r\n\tTwo\rThree\n"),
        Fails("Desc2000_LessThan", V::V311, kDesc2000, "Tidy <b>Clocks</b>",
              "holds a character it may not hold: \"<\""),
        Passes("Eula_20000", V::V311, "Permissions/EULA", Repeat("x", 20000)),
        Fails("Eula_20001", V::V311, "Permissions/EULA", Repeat("x", 20001),
              "is 20001 characters long; at most 20000"),
        Passes("ChangeInfo_LineBreak", V::V311, "Program_Info/Program_Change_Info", "One\nTwo"),
        Passes("CompanyName_TwoCharacters", V::V311, kName, "N€"),
        Fails("CompanyName_OneCharacter", V::V311, kName, "N", "is 1 character long; at least 2"),
        Fails("CompanyName_41", V::V311, kName, Repeat("a", 41),
              "is 41 characters long; at most 40"),
        Fails("CompanyName_Tab", V::V311, kName, "North\twind",
              "holds a character it may not hold: a tab"),
        Fails("CompanyName_Empty", V::V311, kName, "", "is empty; it is required"),
        Fails("CompanyName_Missing", V::V40, kName, std::nullopt, "is missing; it is required"),
        Fails("CompanyName_NotUtf8", V::V311, kName, "Caf\xC3(", "not UTF-8"),
        Passes("Address_AccentsAndSigns", V::V311, kAddress, "Straße 5, #3/B Côte-d'Or ½"),
        Fails("Address_At", V::V311, kAddress, "Box @ 5",
              "holds a character it may not hold: \"@\"; it may hold only letters, digits, "
              "accented letters, spaces and . - , # / '"),
        Fails("Address_BeyondLatin1", V::V311, kAddress, "Ōsaka 1",
              "holds a character it may not hold: \"Ō\""),
        Fails("City_Empty", V::V311, kCity, "", "is empty; it is required"),
        Fails("City_PolishLetter", V::V311, kCity, "Łódź", "may not hold: \"Ł\""),
        Passes("State_Letters", V::V311, kState, "Québec"),
        Fails("State_Apostrophe", V::V311, kState, "O'Higgins", "may not hold: \"'\""),
        Passes("Country_AccentAndApostrophe", V::V311, kCountry, "Côte d'Ivoire"),
        Fails("Country_Digit", V::V311, kCountry, "Area 51", "may not hold: \"5\""),
        Passes("Version_Signs", V::V311, kVersion, "3.2.1-beta_2"),
        Fails("Version_Space", V::V311, kVersion, "v 1.0", "may not hold: \" \""),
        Fails("Version_16", V::V311, kVersion, Repeat("1", 16), "at most 15"),
        Passes("Bytes_Digits", V::V311, kBytes, "2359296"),
        Fails("Bytes_Comma", V::V311, kBytes, "266,752",
              "holds a character it may not hold: \",\"; it may hold only digits"),
        Fails("Bytes_TwoDigits", V::V311, kBytes, "12", "is 2 characters long; at least 3"),
        Fails("SizeK_Letters", V::V311, "Program_Info/File_Info/File_Size_K", "2304 KB",
              "may not hold: \" \"; it may hold only digits and ."),
        Fails("ExpireCount_Word", V::V311, "Program_Info/Expire_Info/Expire_Count", "thirty",
              "may hold only digits"),
        // Elements without a rule are not checked.
        Passes("Filename_NoRule", V::V311, "Program_Info/File_Info/Filename_Long", "<\t>"),
        Passes("Extension_NoRule", V::V311, "Northwind_Extension/Northwind_Build", "<\t>"),
        Passes("NewIn40_NoRuleIn311", V::V311, kLinkedin, "<\t>")),
    [](const auto& info) { return info.param.name; });

// Names must match exactly, including case; a value that differs only in case is still an error,
// but the message suggests the right spelling. The two lists are split differently. Operating
// systems may have a space after the comma and a comma at the end, but not one at the start.
// Languages are split at the comma alone, so "English, French" holds the unknown name " French".
// "Linux Console, Linux" makes sure that a name is not mistaken for a longer or shorter one with
// the same beginning.
INSTANTIATE_TEST_SUITE_P(
    Enumerations, PadCheckValue,
    testing::Values(
        Passes("Type_DataOnly", V::V311, kType, "Data Only"),
        Fails("Type_LowerCase", V::V311, kType, "shareware",
              "must be one of Shareware, Freeware, Adware, Demo, Commercial, Data Only; did you "
              "mean \"Shareware\"?"),
        Fails("Type_Unknown", V::V311, kType, "Open Source",
              "must be one of Shareware, Freeware, Adware, Demo, Commercial, Data Only"),
        Fails("Type_Empty", V::V311, kType, "", "is empty; it is required"),
        Passes("Status_NewRelease", V::V311, kStatus, "New Release"),
        Fails("Status_Final", V::V311, kStatus, "Final",
              "must be one of Major Update, Minor Update, New Release, Beta, Alpha, Media Only"),
        Fails("Install_NearMiss", V::V311, "Program_Info/Program_Install_Support", "Install only",
              "did you mean \"Install Only\"?"),
        Passes("HasExpiry_LowerN", V::V311, kHasExpiry, "n"),
        Fails("HasExpiry_Yes", V::V311, kHasExpiry, "Yes", "must be Y or N"),
        Passes("ExpiryBase_Empty", V::V311, kExpiryBase, ""),
        Passes("ExpiryBase_EitherOr", V::V311, kExpiryBase, "Either/Or"),
        Fails("ExpiryBase_Space", V::V311, kExpiryBase, "Either or",
              "must be empty or one of Days, Uses, Either/Or"),
        Passes("Currency_Empty", V::V311, kCurrency, ""),
        Passes("Currency_Last", V::V311, kCurrency, "ZWD"),
        Fails("Currency_LowerCase", V::V311, kCurrency, "eur", "did you mean \"EUR\"?"),
        Fails("Currency_Unknown", V::V311, kCurrency, "EURO", "currency code"),
        Passes("Category_Signs", V::V311, kCategory, "Development::C / C++ / C#"),
        Passes("Category_Last", V::V311, kCategory, "Web Development::XML/CSS Tools"),
        Fails("Category_ClassOnly", V::V311, kCategory, "Desktop",
              "must be one of the format's categories"),
        Fails("Category_Prefix", V::V311, kCategory, "Desktop::Clocks", "categories"),
        Fails("Category_LowerCase", V::V311, kCategory, "desktop::clocks & alarms",
              "did you mean \"Desktop::Clocks & Alarms\"?"),
        Fails("Category_Missing", V::V311, kCategory, std::nullopt, "is missing; it is required"),
        Passes("OldCategory_Empty", V::V311, kOldCategory, ""),
        Passes("OldCategory_Slash", V::V311, kOldCategory, "Home/Hobby"),
        Fails("OldCategory_Unknown", V::V311, kOldCategory, "Hobby", "must be empty or one of"),
        Passes("Os311_CommaNoSpace", V::V311, kOs, "Win7 x32,Win7 x64"),
        Passes("Os311_SharedBeginnings", V::V311, kOs, "Linux Console, Linux, WinVista x64,"),
        Passes("Os40_Windows8", V::V40, kOs, "Windows 8,Windows RT"),
        Fails("Os311_Windows8", V::V311, kOs, "Win7 x32,Windows 8",
              "holds \"Windows 8\", which is not an operating system name of PAD 3.11 (it is new "
              "in PAD 4.0)"),
        Fails("Os40_Unknown", V::V40, kOs, "WinXP, Windows 10",
              "holds \"Windows 10\", which is not an operating system name of PAD 4.0"),
        Fails("Os_LeadingComma", V::V311, kOs, ", Linux",
              "must begin with an operating system name"),
        Fails("Os_LowerCase", V::V311, kOs, "linux", "holds \"linux\""),
        Fails("Os_Missing", V::V311, kOs, std::nullopt, "is missing; it is required"),
        Passes("Language_Two", V::V311, kLanguage, "English,French"),
        Passes("Language_Hyphen", V::V311, kLanguage, "Rhaeto-Romance,Serbo-Croatian"),
        Fails("Language_CommaSpace", V::V311, kLanguage, "English, French",
              "holds \" French\", which is not a language name of PAD 3.11; names are separated "
              "by \",\" alone, without spaces"),
        Fails("Language_Unknown", V::V40, kLanguage, "English,Klingon",
              "holds \"Klingon\", which is not a language name of PAD 4.0")),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Addresses, PadCheckValue,
    testing::Values(
        Passes("WebSite311_Http", V::V311, kWebSite, "http://northwind.example"),
        Fails("WebSite311_Https", V::V311, kWebSite, "https://northwind.example",
              "must start with http://; https:// is new in PAD 4.0"),
        Passes("WebSite40_Https", V::V40, kWebSite, "https://northwind.example"),
        Fails("WebSite40_Ftp", V::V40, kWebSite, "ftp://northwind.example",
              "must start with http:// or https://"),
        Fails("WebSite_CapitalScheme", V::V311, kWebSite, "HTTP://northwind.example",
              "must start with http://"),
        Fails("WebSite_OneCharacter", V::V311, kWebSite, "http://x",
              "has 1 character after \"http://\"; at least 2"),
        Passes("WebSite_120", V::V311, kWebSite, "http://" + Repeat("é", 120)),
        Fails("WebSite_121", V::V311, kWebSite, "http://" + Repeat("é", 121),
              "has 121 characters after \"http://\"; at most 120"),
        Fails("InfoUrl_LineBreak", V::V311, kInfoUrl, "http://northwind\n.example",
              "holds a line break"),
        Fails("InfoUrl_Missing", V::V40, kInfoUrl, std::nullopt, "is missing; it is required"),
        // 3.11 allowed https for the order page already.
        Passes("OrderUrl311_Https", V::V311, kOrderUrl, "https://northwind.example/buy"),
        Passes("OrderUrl_Empty", V::V311, kOrderUrl, ""),
        Fails("OrderUrl_Ftp", V::V40, kOrderUrl, "ftp://northwind.example/buy",
              "must start with http:// or https://"),
        Passes("Shot311_Png", V::V311, kShot, "http://northwind.example/a.png"),
        Fails("Shot311_Https", V::V311, kShot, "https://northwind.example/a.png",
              "must start with http://"),
        Passes("Shot40_Https", V::V40, kShot, "https://northwind.example/a.jpg"),
        Fails("Shot_NoExtension", V::V311, kShot, "http://northwind.example/shot",
              "must end in .gif, .jpg or .png"),
        Fails("Shot_CapitalExtension", V::V311, kShot, "http://northwind.example/shot.PNG",
              "must end in .gif, .jpg or .png, in lower case"),
        Passes("Shot_120BeforeExtension", V::V311, kShot, "http://" + Repeat("a", 120) + ".gif"),
        Fails("Shot_121BeforeExtension", V::V311, kShot, "http://" + Repeat("a", 121) + ".gif",
              "has 121 characters between \"http://\" and \".gif\"; at most 120"),
        Fails("Shot_Missing", V::V311, kShot, std::nullopt, "is missing; it is required"),
        Passes("PadUrl_Php", V::V311, kPadUrl, "http://northwind.example/pad.php"),
        Fails("PadUrl_Query", V::V311, kPadUrl, "http://northwind.example/pad.php?id=3",
              "must end in .xml, .cgi, .php or .asp"),
        Passes("Download311_Ftp", V::V311, kDownload, "ftp://mirror.example/tidy.exe"),
        Passes("Download_TarGz", V::V311, kDownload, "http://northwind.example/tidy.tar.gz"),
        Passes("Download_OneLetterExtension", V::V311, kDownload, "http://northwind.example/t.z"),
        Fails("Download311_Https", V::V311, kDownload, "https://northwind.example/tidy.zip",
              "must start with http:// or ftp://; https:// is new in PAD 4.0"),
        Passes("Download40_Https", V::V40, kDownload, "https://northwind.example/tidy.msi"),
        Fails("Download40_Sftp", V::V40, kDownload, "sftp://northwind.example/tidy.zip",
              "must start with http://, https:// or ftp://"),
        Fails("Download_Page", V::V311, kDownload, "http://northwind.example/download.html",
              "must end in .air, .apk, .app, .bin, .com, .exe, .dmg, .hqx, .gz, .gzip, .jar, "
              ".msi, .rar, .sea, .sh, .sis, .sit, .sitx, .tar, .taz, .tgx, .tgz, .uu, .z or .zip"),
        Fails("Download_Empty", V::V311, kDownload, "", "is empty; it is required"),
        Passes("Mirror_Empty", V::V311, kMirror, ""),
        Fails("Mirror_NoExtension", V::V311, kMirror, "http://mirror.example/", "must end in"),
        Passes("Linkedin40_Empty", V::V40, kLinkedin, ""),
        Passes("Linkedin40_Four", V::V40, kLinkedin, "https://abcd"),
        Fails("Linkedin40_Three", V::V40, kLinkedin, "https://abc",
              "has 3 characters after \"https://\"; at least 4"),
        Passes("Email_Plain", V::V311, kEmail, "amelie@northwind.example"),
        Passes("Email_Shortest", V::V311, kEmail, "ab@cd.ef"),
        Passes("Email_Subdomains", V::V311, kEmail, "first.last@mail.northwind.co.uk"),
        // Any split will do: the first "@" leaves a one-letter name, the second does not.
        Passes("Email_SecondAtSplits", V::V311, kEmail, "a@b@cd.ef"),
        // The last "." leaves a one-letter ending, an earlier one does not.
        Passes("Email_EarlierDotSplits", V::V311, kEmail, "ab@cd.efg.x"),
        Passes("Email_Name30", V::V311, kEmail, Repeat("n", 30) + "@cd.ef"),
        Fails("Email_Name31", V::V311, kEmail, Repeat("n", 31) + "@cd.ef",
              "must be an e-mail address: 2 to 30 characters"),
        Fails("Email_OneLetterName", V::V311, kEmail, "a@cd.ef", "must be an e-mail address"),
        Fails("Email_OneLetterDomain", V::V311, kEmail, "ab@c.de", "must be an e-mail address"),
        Fails("Email_OneLetterEnding", V::V311, kEmail, "ab@cd.e", "must be an e-mail address"),
        Passes("Email_Ending20", V::V311, kEmail, "ab@cd." + Repeat("e", 20)),
        Fails("Email_Ending21", V::V311, kEmail, "ab@cd." + Repeat("e", 21),
              "must be an e-mail address"),
        Fails("Email_NoDot", V::V311, kEmail, "name@example", "must be an e-mail address"),
        Fails("Email_NoAt", V::V311, kEmail, "name.example.com", "has no \"@\""),
        Fails("Email_LineBreak", V::V311, kEmail, "ab@cd\n.ef", "holds a line break"),
        Fails("Email_Empty", V::V311, "Company_Info/Support_Info/General_Email", "",
              "is empty; it is required"),
        Passes("Phone_International", V::V311, kPhone, "+1 514 555 0101"),
        Passes("Phone_Empty", V::V311, kPhone, ""), Passes("Phone_BarePlus", V::V311, kPhone, "+"),
        Passes("Phone_TwoPluses", V::V311, kPhone, "++"),
        Fails("Phone_ThreePluses", V::V311, kPhone, "+++", "has 3 digits and signs; at least 7"),
        Passes("Phone_SevenDigits", V::V311, kPhone, "1234567"),
        Fails("Phone_SixDigits", V::V311, kPhone, "123 456", "has 6 digits and signs; at least 7"),
        // ")-/" is a range: ) * + , - . / are all signs.
        Passes("Phone_RangeSigns", V::V311, kPhone, "(0)*+,-./_#9"),
        Passes("Phone_Forty", V::V311, kPhone, Repeat("1", 40)),
        Passes("Phone_FortyAfterTwoPluses", V::V311, kPhone, "++" + Repeat("1", 40)),
        Fails("Phone_FortyOne", V::V311, kPhone, Repeat("1", 41),
              "has 41 digits and signs; at most 40"),
        Fails("Phone_Letters", V::V311, kPhone, "555-CALL-NOW",
              "holds a character it may not hold: \"C\"; a phone number may hold only digits"),
        Fails("Phone_Pipe", V::V311, kPhone, "555|1234567", "may not hold: \"|\""),
        // A "+" followed by a space is one of the 7 to 40.
        Fails("Phone_PlusSpaceFortyDigits", V::V311, kPhone, "+ " + Repeat("1", 40),
              "has 41 digits and signs; at most 40")),
    [](const auto& info) { return info.param.name; });

// These values are checked as text, not as numbers: "7" is a valid month only as "07", and a price
// has either no decimals or exactly two, so "24.9" and "24." both fail. The ranges are tested on
// both sides of their ends, such as 1899 and 1900, 2199 and 2200. The two ids differ in case: a
// publisher id takes lower-case letters and a certificate id capital ones, and only the
// certificate id may be empty.
INSTANTIATE_TEST_SUITE_P(
    Numbers, PadCheckValue,
    testing::Values(
        Passes("Month_07", V::V311, kMonth, "07"), Passes("Month_12", V::V311, kMonth, "12"),
        Fails("Month_7", V::V311, kMonth, "7", "must be two digits from 01 to 12"),
        Fails("Month_00", V::V311, kMonth, "00", "must be two digits from 01 to 12"),
        Fails("Month_13", V::V311, kMonth, "13", "must be two digits from 01 to 12"),
        Passes("Day_31", V::V311, kDay, "31"),
        Fails("Day_4", V::V311, kDay, "4", "must be two digits from 01 to 31"),
        Fails("Day_32", V::V311, kDay, "32", "must be two digits from 01 to 31"),
        Passes("Year_1900", V::V311, kYear, "1900"), Passes("Year_2199", V::V311, kYear, "2199"),
        Fails("Year_1899", V::V311, kYear, "1899", "must be four digits from 1900 to 2199"),
        Fails("Year_2200", V::V311, kYear, "2200", "must be four digits from 1900 to 2199"),
        Fails("Year_TwoDigits", V::V311, kYear, "26", "must be four digits"),
        Fails("Year_Missing", V::V311, kYear, std::nullopt, "is missing; it is required"),
        Passes("ExpiryYear_Empty", V::V311, kExpiryYear, ""),
        Fails("ExpiryYear_1899", V::V311, kExpiryYear, "1899",
              "must be empty or four digits from 1900 to 2199"),
        Passes("Price_Cents", V::V311, kPrice, "24.95"),
        Passes("Price_Whole", V::V311, kPrice, "25"),
        Fails("Price_Dollar", V::V311, kPrice, "$24.95", "must be a price such as 20 or 19.95"),
        Fails("Price_OneDecimal", V::V311, kPrice, "24.9", "must be a price"),
        Fails("Price_Comma", V::V311, kPrice, "24,95", "must be a price"),
        Fails("Price_NoWhole", V::V311, kPrice, ".95", "must be a price"),
        Fails("Price_TrailingPoint", V::V311, kPrice, "24.", "must be a price"),
        Passes("PadVersion_311", V::V311, kPadVersion, "3.11"),
        Passes("PadVersion_40", V::V40, kPadVersion, "4.0"),
        Fails("PadVersion_Digit", V::V311, kPadVersion, "3", "must be a version"),
        Fails("PadVersion_Prefixed", V::V311, kPadVersion, "v3.11", "must be a version"),
        Fails("PadVersion_Missing", V::V311, kPadVersion, std::nullopt, "is missing"),
        Passes("Publisher_Id", V::V40, kPublisher, "pid-0a1b2c3d4e5f"),
        Fails("Publisher_Capitals", V::V40, kPublisher, "pid-0A1B2C3D4E5F",
              "must be \"pid-\" followed by 12 digits and lower-case letters"),
        Fails("Publisher_Short", V::V40, kPublisher, "pid-0a1b2c3d4e5", "must be \"pid-\""),
        Fails("Publisher_Missing", V::V40, kPublisher, std::nullopt, "is missing"),
        Passes("Certificate_Empty", V::V40, kCertificate, ""),
        Passes("Certificate_Capitals", V::V40, kCertificate, "crt-0A1B2C3D4E5F"),
        Fails("Certificate_Small", V::V40, kCertificate, "crt-0a1b2c3d4e5f",
              "must be empty or \"crt-\" followed by 12 digits and capital letters"),
        // The other languages' descriptions follow English's rules.
        Fails("FrenchDesc45_46", V::V311, "Program_Descriptions/French/Char_Desc_45",
              Repeat("é", 46), "is 46 characters long; at most 45"),
        Fails("GermanDesc80_LineBreak", V::V40, "Program_Descriptions/German/Char_Desc_80",
              "Weltuhren\nund Wecker", "holds a line break")),
    [](const auto& info) { return info.param.name; });

// A control character is its element's one error, whatever else the element's rule allows.
INSTANTIATE_TEST_SUITE_P(
    ControlCharacters, PadCheckValue,
    testing::Values(Fails("Desc45_Escape", V::V311, kDesc45, "Red \x1b[31malert",
                          "holds the control character U+001B at character 5"),
                    Fails("Desc2000_BellAfterATab", V::V311, kDesc2000, "Ring\tring\x07",
                          "holds the control character U+0007 at character 10"),
                    Passes("Desc2000_TabAndLines", V::V311, kDesc2000, "Ring\tring\r\nring"),
                    Fails("Address_Delete", V::V311, kAddress, "12 Main St\x7F",
                          "holds the control character U+007F at character 11"),
                    Fails("Name_NextLine", V::V40, kName, "Acme\xC2\x85Tools",
                          "holds the control character U+0085 at character 5")),
    [](const auto& info) { return info.param.name; });

// The other tests build on this one. If a base document had a finding of its own, even a warning,
// the failing cases that expect exactly one finding would break as well, so look here first when
// many tests fail together.
TEST(PadCheck, CompleteDocumentsHaveNoFindings) {
    EXPECT_EQ(Describe(CheckPad(Valid311(), V::V311)), "");
    EXPECT_EQ(Describe(CheckPad(Valid40(), V::V40)), "");
}

// A file that puts every value on a line of its own, indented, as the reader hands it over.
TEST(PadCheck, IndentedValuesAreCheckedWithoutTheirIndentation) {
    // Uses the complete document so that each kind of rule it meets, whether for lengths, names,
    // addresses, sizes or dates, has to work on the trimmed value.
    Values values = Valid311();
    // The value is bound by reference so that the document itself changes. Empty values are
    // wrapped too: Expire_Month becomes nothing but white space and must still count as empty, or
    // its number rule would report it.
    for (auto& [path, value] : values) value = "\r\n\t\t\t" + value + "\r\n\t\t";
    EXPECT_EQ(Describe(CheckPad(values, V::V311)), "");

    // The second half breaks one rule while the indentation stays, to see which text ends up in
    // the finding.
    values["Program_Info/Program_Type"] = "\r\n\t\t\tshareware\r\n\t\t";
    const std::vector<Finding> findings = CheckPad(values, V::V311);
    // Stops the test when the count is wrong, so that findings[0] below is not read from an empty
    // vector.
    ASSERT_EQ(findings.size(), 1u) << Describe(findings);
    // The finding carries the trimmed text, not the value as it stands in the document with its
    // tabs and line breaks.
    EXPECT_EQ(findings[0].value, "shareware");
}

// Elements without a rule of their own (an extension's, a block the table does not know) are
// checked for control characters too: export would refuse them.
TEST(PadCheck, AControlCharacterInAnyElementIsAnError) {
    Values values = Valid311();
    // The literal is in two parts because a hex escape takes in all the hex digits that follow it:
    // written as one, "\x0141" would be a single escape too large for a char. The control
    // character comes after two others, hence "at character 3" in the message.
    values["Northwind_Extension/Northwind_Build"] =
        "88\x01"
        "41";
    // The base document has no such element; the assignment adds a name that the French
    // descriptions do not otherwise use. The character stands first, so positions are counted from
    // 1.
    values["Program_Descriptions/French/Char_Desc_Other"] = "\x1b";
    // Whole findings are compared here: path, severity, message, value and rule id, in that order.
    // The value must still hold the control character itself, unescaped.
    const std::vector<Finding> expected = {
        {"Northwind_Extension/Northwind_Build", Severity::Error,
         "holds the control character U+0001 at character 3",
         "88\x01"
         "41",
         rule::kControlCharacter},
        {"Program_Descriptions/French/Char_Desc_Other", Severity::Error,
         "holds the control character U+001B at character 1", "\x1b", rule::kControlCharacter}};
    // Comparing the vectors also checks the number and the order of the findings, so nothing
    // further may be reported for either element.
    EXPECT_EQ(CheckPad(values, V::V311), expected);
}

TEST(PadCheck, MissingProgramTypeIsTheOnlyError) {
    Values values = Valid311();
    // The type also decides whether an empty price gets a warning. With the type gone, that
    // comparison must not add a finding of its own.
    values.erase("Program_Info/Program_Type");
    // A missing element is reported with an empty value and the same rule id as a required element
    // that is present but empty; only the message tells the two apart.
    const std::vector<Finding> expected = {{"Program_Info/Program_Type", Severity::Error,
                                            "is missing; it is required", "", rule::kRequired}};
    EXPECT_EQ(CheckPad(values, V::V311), expected);
}

TEST(PadCheck, SampleDescriptionOnSeveralLinesIsFlagged) {
    Values values = Valid311();
    // The same text as in Valid311, except that a blank line stands where the base document has a
    // space after "desktop.". The line break is therefore the only thing that can cause a finding.
    const std::string asWritten =
        "Tidy Clocks puts the time of every city you care about on your desktop.\n\nAlarms, "
        "timers and a stopwatch are one click away, and every alarm can play its own sound.";
    values["Program_Descriptions/English/Char_Desc_450"] = asWritten;
    // Two line feeds in a row still give one finding. Its value equals the text as written,
    // because trimming removes white space at the ends only.
    const std::vector<Finding> expected = {
        {"Program_Descriptions/English/Char_Desc_450", Severity::Error,
         "holds a line break; it must be one line", asWritten, rule::kLineBreak}};
    EXPECT_EQ(CheckPad(values, V::V311), expected);
}

// Reduces findings to the two parts that the order tests compare, so that rewording a message does
// not break them.
std::vector<std::pair<std::string, Severity>> PathsAndSeverities(
    const std::vector<Finding>& findings) {
    std::vector<std::pair<std::string, Severity>> result;
    for (const Finding& finding : findings) result.emplace_back(finding.path, finding.severity);
    return result;
}

TEST(PadCheck, A311DocumentCheckedAs40LacksTheAppVisorElementsAndHttps) {
    const std::vector<std::pair<std::string, Severity>> expected = {
        {"MASTER_PAD_VERSION_INFO/CERTIFIED", Severity::Error},
        {"Company_Info/PublisherID", Severity::Error},
        {"Company_Info/Company_WebSite_URL", Severity::Warning},
        {"Program_Info/AppID", Severity::Error},
        {"Web_Info/Application_URLs/Application_Info_URL", Severity::Warning},
        {"Web_Info/Download_URLs/Primary_Download_URL", Severity::Warning},
    };
    // The document still says 3.11 in its own version element. The version argument alone chooses
    // the rules, and no finding is expected for the disagreement.
    EXPECT_EQ(PathsAndSeverities(CheckPad(Valid311(), V::V40)), expected);
}

TEST(PadCheck, FindingsComeInTheFormatsOrderOncePerElement) {
    // The elements are changed in exactly the reverse of the expected order, which is not
    // alphabetical either: MASTER_PAD_VERSION_INFO comes before Company_Info, and Permissions
    // comes last. An order taken from the assignments or from sorted paths would therefore fail.
    Values values = Valid311();
    values["Permissions/EULA"] = "<b>";
    values["Web_Info/Download_URLs/Primary_Download_URL"] = "http://northwind.example/";
    values["Program_Descriptions/German/Char_Desc_45"] = "Welt\tuhren";
    values["Program_Descriptions/French/Keywords"] = "<";
    values["Program_Descriptions/English/Char_Desc_2000"] = "<";
    // Too long and on two lines: one finding, not two.
    values["Program_Descriptions/English/Char_Desc_45"] = Repeat("x", 50) + "\n" + Repeat("x", 5);
    values["Program_Info/Program_Type"] = "Free";
    // One character that is also not allowed breaks two rules, the minimum of 2 characters and the
    // allowed characters, and must still give a single finding.
    values["Company_Info/Company_Name"] = "<";
    // Emptying the version does not stop the check: the other elements are still expected to be
    // judged by the rules passed to CheckPad.
    values["MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION"] = "";
    const std::vector<std::pair<std::string, Severity>> expected = {
        {"MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION", Severity::Error},
        {"Company_Info/Company_Name", Severity::Error},
        {"Program_Info/Program_Type", Severity::Error},
        {"Program_Descriptions/English/Char_Desc_45", Severity::Error},
        {"Program_Descriptions/English/Char_Desc_2000", Severity::Error},
        {"Program_Descriptions/French/Keywords", Severity::Error},
        {"Program_Descriptions/German/Char_Desc_45", Severity::Error},
        {"Web_Info/Download_URLs/Primary_Download_URL", Severity::Error},
        {"Permissions/EULA", Severity::Error},
    };
    const std::vector<Finding> findings = CheckPad(values, V::V311);
    EXPECT_EQ(PathsAndSeverities(findings), expected);
    // The value has 50 + 1 + 5 = 56 characters, over the limit of 45, and also a line break. The
    // message shows which of the two problems is given as the one finding: the line break comes
    // before the length.
    const Finding* desc45 = FindingFor(findings, "Program_Descriptions/English/Char_Desc_45");
    ASSERT_NE(desc45, nullptr);
    EXPECT_EQ(desc45->problem, "holds a line break; it must be one line");
}

TEST(PadCheck, EmptyValuesGiveAnErrorForEveryRequiredElementOnly) {
    // With no values at all, each required element is reported as missing, which shows the
    // required set as the checker sees it.
    const std::vector<Finding> findings = CheckPad(Values{}, V::V311);
    std::vector<std::string> paths;
    for (const Finding& finding : findings) {
        // Warnings are skipped because optional elements may give advice when they have no
        // content, as Char_Desc_45 does, and this test is about errors only.
        if (finding.severity == Severity::Warning) continue;
        EXPECT_EQ(finding.problem, "is missing; it is required") << finding.path;
        paths.push_back(finding.path);
    }
    // A selection of required elements, not the full list: further required elements in the result
    // do not make the test fail.
    for (std::string_view required :
         {"Company_Info/Company_Name", "Program_Info/Program_Type",
          "Program_Info/Program_Category_Class", "Web_Info/Application_URLs/Application_Info_URL",
          "Web_Info/Download_URLs/Primary_Download_URL",
          "Web_Info/Application_URLs/Application_Screenshot_URL"}) {
        EXPECT_NE(std::find(paths.begin(), paths.end(), required), paths.end()) << required;
    }
    // These must not be reported as errors. PublisherID is in the list because it is required in
    // 4.0 only, so an error here would mean that 3.11 was checked with the rules of 4.0.
    for (std::string_view optional :
         {"Company_Info/Address_1", "Company_Info/Support_Info/Sales_Phone",
          "Program_Info/Program_Cost_Dollars", "Program_Descriptions/English/Char_Desc_45",
          "Web_Info/Download_URLs/Secondary_Download_URL", "Company_Info/PublisherID"}) {
        EXPECT_EQ(std::find(paths.begin(), paths.end(), optional), paths.end()) << optional;
    }
}

// A valid document with some elements changed (nullopt: removed): `path` then gets a warning
// holding `warning`, or none when `warning` is empty.
struct AdviceCase {
    std::string name;
    PadVersion version;
    // A list, because some warnings depend on several elements at once, such as the price together
    // with the program type. An empty list checks the base document as it is.
    std::vector<std::pair<std::string, std::optional<std::string>>> changes;
    // The element the warning belongs to, which need not be one of those changed: removing
    // Expire_Count must give a warning on Has_Expire_Info.
    std::string path;
    // Compared as a part of the message, like the problem in ValueCase.
    std::string warning;
};

class PadCheckAdvice : public testing::TestWithParam<AdviceCase> {};

TEST_P(PadCheckAdvice, WarnsOnlyWhereSitesWouldStumble) {
    const AdviceCase& c = GetParam();
    Values values = Valid(c.version);
    // The changes are applied in the order listed, so if a path were listed twice the later entry
    // would win.
    for (const auto& [path, value] : c.changes) {
        if (value) {
            values[path] = *value;
        } else {
            values.erase(path);
        }
    }
    const std::vector<Finding> findings = CheckPad(values, c.version);
    const Finding* finding = FindingFor(findings, c.path);
    // Stricter than a passing case in PadCheckValue: here the element may have no finding at all,
    // neither error nor warning. Findings on other elements are not looked at, so the case with
    // File_Size_Bytes "266,752" can pass although that element itself has an error.
    if (c.warning.empty()) {
        EXPECT_EQ(finding, nullptr) << Describe(findings);
        return;
    }
    ASSERT_NE(finding, nullptr) << Describe(findings);
    // An error whose message happened to hold the same words would not do: advice must not turn a
    // document into one that breaks the rules.
    EXPECT_EQ(finding->severity, Severity::Warning);
    EXPECT_NE(finding->problem.find(c.warning), std::string::npos)
        << "problem: " << finding->problem << "\nwanted: " << c.warning;
}

// The base size is 2359296 bytes, or 2304 KB at 1024 bytes each. 2359 is accepted as well, being
// the size at 1000 bytes each (2359.296) without its decimals, but 2305 is already a disagreement.
// 1000 bytes may be given as 1, since 1000 / 1024 = 0.98 rounds up.
constexpr std::string_view kSizeK = "Program_Info/File_Info/File_Size_K";
// The base size is exactly 2.25 MB. Both the rounded 2.3 and the cut 2 are accepted, while a
// misplaced decimal point, 22.5, gets the warning.
constexpr std::string_view kSizeMB = "Program_Info/File_Info/File_Size_MB";

// Takes the fields in the order of AdviceCase. An empty warning is meaningful: it states that the
// element must stay without a finding.
AdviceCase Advice(std::string name, PadVersion version,
                  std::vector<std::pair<std::string, std::optional<std::string>>> changes,
                  std::string_view path, std::string warning) {
    return {std::move(name), version, std::move(changes), std::string(path), std::move(warning)};
}

INSTANTIATE_TEST_SUITE_P(
    Warnings, PadCheckAdvice,
    testing::Values(
        Advice("Http40_WebSite", V::V40, {{std::string(kWebSite), "http://northwind.example"}},
               kWebSite, "uses http://; download sites now prefer https://"),
        Advice("Http40_Download", V::V40, {{std::string(kDownload), "http://n.example/t.zip"}},
               kDownload, "uses http://"),
        Advice("Ftp40_Download", V::V40, {{std::string(kDownload), "ftp://n.example/t.zip"}},
               kDownload, ""),
        Advice("Https40_NoWarning", V::V40, {}, kInfoUrl, ""),
        Advice("Http311_NoWarning", V::V311, {}, kWebSite, ""),
        Advice("Price_EmptyShareware", V::V311, {{std::string(kPrice), ""}}, kPrice,
               "is empty, but Program_Type is Shareware"),
        Advice("Price_MissingCommercial", V::V311,
               {{std::string(kPrice), std::nullopt}, {std::string(kType), "Commercial"}}, kPrice,
               "Program_Type is Commercial"),
        Advice("Price_EmptyFreeware", V::V311,
               {{std::string(kPrice), ""}, {std::string(kType), "Freeware"}}, kPrice, ""),
        Advice("SizeK_Disagrees", V::V311, {{std::string(kSizeK), "3000"}}, kSizeK,
               "does not agree with File_Size_Bytes: 2359296 bytes are 2304 KB"),
        Advice("SizeK_OneOff", V::V311, {{std::string(kSizeK), "2305"}}, kSizeK, "does not agree"),
        Advice("SizeK_WithDecimals", V::V311, {{std::string(kSizeK), "2304.0"}}, kSizeK, ""),
        Advice("SizeK_Thousands", V::V311, {{std::string(kSizeK), "2359"}}, kSizeK, ""),
        Advice("SizeK_RoundedUp", V::V311,
               {{std::string(kBytes), "1000"},
                {std::string(kSizeK), "1"},
                {std::string(kSizeMB), "0"}},
               kSizeK, ""),
        Advice("SizeK_NotANumber", V::V311, {{std::string(kSizeK), "2.3.4"}}, kSizeK,
               "is not a number"),
        Advice("SizeK_BytesBroken", V::V311,
               {{std::string(kBytes), "266,752"}, {std::string(kSizeK), "9"}}, kSizeK, ""),
        Advice("SizeMB_Rounded", V::V311, {{std::string(kSizeMB), "2.3"}}, kSizeMB, ""),
        Advice("SizeMB_Cut", V::V311, {{std::string(kSizeMB), "2"}}, kSizeMB, ""),
        Advice("SizeMB_Disagrees", V::V311, {{std::string(kSizeMB), "22.5"}}, kSizeMB,
               "does not agree with File_Size_Bytes: 2359296 bytes are 2.25 MB"),
        Advice("Expiry_Unsaid", V::V311, {{"Program_Info/Expire_Info/Expire_Count", std::nullopt}},
               kHasExpiry, "is Y, but neither Expire_Count nor an expiry date is given"),
        Advice("Expiry_ByDate", V::V311,
               {{"Program_Info/Expire_Info/Expire_Count", ""},
                {"Program_Info/Expire_Info/Expire_Year", "2027"}},
               kHasExpiry, ""),
        Advice("Expiry_None", V::V311,
               {{std::string(kHasExpiry), "N"}, {"Program_Info/Expire_Info/Expire_Count", ""}},
               kHasExpiry, ""),
        Advice("Desc45_Empty", V::V311, {{std::string(kDesc45), ""}}, kDesc45,
               "is empty; download sites list programs by this description"),
        Advice("FrenchDesc45_Empty", V::V311, {{"Program_Descriptions/French/Char_Desc_45", ""}},
               "Program_Descriptions/French/Char_Desc_45", "")),
    [](const auto& info) { return info.param.name; });

// Each kind of rule names itself in its findings by a stable id, which tools match on: one
// value that breaks it (with the elements erased that would keep a warning quiet), and the id.
struct RuleCase {
    std::string name;
    PadVersion version;
    std::string path;
    // Always set, so unlike ValueCase a row cannot describe a missing element; an empty string
    // reaches the rule for required elements just as well.
    std::string value;
    // A view, so it must refer to text that outlives the table; the rows use the constants in the
    // rule namespace. Naming the constant instead of its text means that this table does not pin
    // down the wording of an id.
    std::string_view rule;
    // The defaults for this field and the next keep the rows for errors down to five entries; rows
    // for warnings have to state their severity.
    Severity severity = Severity::Error;
    // Removed after the value has been set, so the case's own path must not be listed here or the
    // value under test would be lost.
    std::vector<std::string> erased = {};
};

class PadCheckRule : public testing::TestWithParam<RuleCase> {};

TEST_P(PadCheckRule, NamesTheRuleItBreaks) {
    const RuleCase& c = GetParam();
    Values values = Valid(c.version);
    // The value may equal the one in the base document. The row for the expiry warning sets
    // Has_Expire_Info to Y, which it already is, and relies on the erased elements to bring the
    // warning out.
    values[c.path] = c.value;
    for (const std::string& path : c.erased) values.erase(path);
    const std::vector<Finding> findings = CheckPad(values, c.version);
    // Other elements may have findings too; only the one for the case's path is judged.
    const Finding* finding = FindingFor(findings, c.path);
    ASSERT_NE(finding, nullptr) << Describe(findings);
    // The id must be equal, not just contained, because tools match on it. The message is printed
    // only to show which rule answered instead.
    EXPECT_EQ(finding->rule, c.rule) << finding->problem;
    EXPECT_EQ(finding->severity, c.severity) << finding->problem;
}

// All four elements have to go, since either a count or part of a date would keep the warning
// quiet. This vector must stay above kRuleCases, whose initializer copies it: variables in one
// source file are initialized in the order of their definitions.
const std::vector<std::string> kExpiries = {
    "Program_Info/Expire_Info/Expire_Count", "Program_Info/Expire_Info/Expire_Month",
    "Program_Info/Expire_Info/Expire_Day", "Program_Info/Expire_Info/Expire_Year"};

const RuleCase kRuleCases[] = {
    {"Required", V::V311, std::string(kType), "", rule::kRequired},
    {"ControlCharacter", V::V311, std::string(kName), "ab\x01", rule::kControlCharacter},
    {"NotUtf8", V::V311, std::string(kName), "ab\xFF", rule::kNotUtf8},
    {"LineBreak", V::V311, std::string(kDesc45), "one\ntwo", rule::kLineBreak},
    {"Characters", V::V311, std::string(kCity), "Mont<real", rule::kCharacters},
    {"Length", V::V311, std::string(kName), "N", rule::kLength},
    {"OneOf", V::V311, std::string(kType), "shareware", rule::kOneOf},
    {"NameList", V::V311, std::string(kOs), "Plan 9", rule::kNameList},
    {"UrlScheme", V::V311, std::string(kInfoUrl), "gopher://northwind.example", rule::kUrlScheme},
    {"UrlExtension", V::V311, std::string(kShot), "http://northwind.example/shot.bmp",
     rule::kUrlExtension},
    {"UrlLength", V::V311, std::string(kInfoUrl), "http://n", rule::kUrlLength},
    {"Email", V::V311, std::string(kEmail), "nobody", rule::kEmail},
    {"Phone", V::V311, std::string(kPhone), "12", rule::kPhone},
    {"Number", V::V311, std::string(kMonth), "13", rule::kNumber},
    {"Price", V::V311, std::string(kPrice), "$5", rule::kPrice},
    {"Identifier", V::V40, std::string(kPublisher), "pid-1", rule::kIdentifier},
    {"FormatVersion", V::V311, std::string(kPadVersion), "three", rule::kFormatVersion},
    {"PreferHttps", V::V40, std::string(kInfoUrl), "http://northwind.example", rule::kPreferHttps,
     Severity::Warning},
    {"PriceForPaid", V::V311, std::string(kPrice), "", rule::kPriceForPaid, Severity::Warning},
    {"SizeInKilobytes", V::V311, "Program_Info/File_Info/File_Size_K", "1", rule::kSizeInKilobytes,
     Severity::Warning},
    {"SizeInMegabytes", V::V311, "Program_Info/File_Info/File_Size_MB", "999",
     rule::kSizeInMegabytes, Severity::Warning},
    {"ExpiryGiven", V::V311, std::string(kHasExpiry), "Y", rule::kExpiryGiven, Severity::Warning,
     kExpiries},
    {"DescriptionWanted", V::V311, std::string(kDesc45), "", rule::kDescriptionWanted,
     Severity::Warning},
};

// Turns each row into a test of its own, named like
// Rules/PadCheckRule.NamesTheRuleItBreaks/Required, so that one rule can be run alone with a
// filter.
INSTANTIATE_TEST_SUITE_P(Rules, PadCheckRule, testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pregonix::pad
