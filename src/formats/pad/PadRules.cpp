/*
 * Holds the rule table for PAD values: each row ties an element's path and the format versions it
 * applies to with the rule its value must keep, and some rows add a piece of advice. Nothing is
 * matched here; the code only builds data for others to read. Character sets are worked out at
 * compile time as bit masks, then combined with word lists, URL shapes and number ranges into rows
 * on the first call of Elements. Rules refer to their lists through views, so whatever a row names
 * has to live as long as the table.
 */
#include "formats/pad/PadRules.h"

#include "formats/pad/PadVocabulary.h"

#include <initializer_list>
#include <iterator>

namespace pregonix::pad::rules {
namespace {

// Builds a set from what it allows: each character of `parts` turns on one bit, and a character
// left out stays refused. `words` is the same set put for people and is not derived from `parts`,
// so the two have to be changed together. `parts` may hold ASCII only: a byte of 128 or more would
// shift by 64 or more, which is no constant expression, so a constexpr set using it would not
// compile. Accented letters come in through the flag instead.
constexpr CharSet Only(std::initializer_list<std::string_view> parts, bool latin1Letters,
                       std::string_view words) {
    // The masks are not named here, so they keep their defaults, and the loop below only ever adds
    // bits to them.
    CharSet set{.latin1Letters = latin1Letters, .words = words, .refused = {}};
    for (std::string_view part : parts) {
        for (char c : part) {
            const auto u = static_cast<unsigned char>(c);
            // Plain char may be signed; without the cast a byte above 127 could turn negative,
            // pass the test below and give a negative shift.
            if (u < 64) {
                // The 64-bit one matters, since shifting a plain int this far would overflow.
                // Example: '-' is 45, so it sets bit 45 of `low`.
                set.low |= std::uint64_t{1} << u;
            } else {
                // Codes 64 to 127 start again at bit 0: 'A' is 65 and sets bit 1 of `high`, 'z' is
                // 122 and sets bit 58.
                set.high |= std::uint64_t{1} << (u - 64);
            }
        }
    }
    return set;
}

// The reverse of Only: starts with everything allowed, non-ASCII included, and takes out the
// characters of `refused`. The set keeps `refused` as a view, not a copy, so the argument must
// outlive it; the string literals passed below do. As in Only, the characters have to be ASCII.
constexpr CharSet AllBut(std::string_view refused) {
    // `words` stays empty for these sets; `refused` is what describes them, as listing all they
    // allow would be endless.
    CharSet set{.low = ~std::uint64_t{0},
                .high = ~std::uint64_t{0},
                .latin1Letters = true,
                .otherNonAscii = true,
                .words = {},
                .refused = refused};
    for (char c : refused) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 64) {
            // Clears one bit and leaves the others: for "<\t", '<' (60) and tab (9) lose their
            // bits in `low`, while `high` stays all ones.
            set.low &= ~(std::uint64_t{1} << u);
        } else {
            set.high &= ~(std::uint64_t{1} << (u - 64));
        }
    }
    return set;
}

constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";

// [^<\x09]: free text.
constexpr CharSet kText = AllBut("<\t");
// [^<\x09\x0a\x0d]: free text on one line.
constexpr CharSet kOneLine = AllBut("<\t\n\r");
// [^<]: long text, tabs and line breaks allowed.
constexpr CharSet kLongText = AllBut("<");
// The characters here and the words beside them name the same set; a character added to one
// belongs in the other too.
constexpr CharSet kAddress = Only({kLower, kUpper, kDigits, " .-,#/'"}, true,
                                  "letters, digits, accented letters, spaces and . - , # / '");
// Narrower than kAddress: '#' and the apostrophe are missing, so a value that fits an address line
// need not fit here.
constexpr CharSet kState = Only({kLower, kUpper, kDigits, " .-,/"}, true,
                                "letters, digits, accented letters, spaces and . - , /");
// Has neither digits nor points: "Cote d'Ivoire" fits, "St. Lucia" does not because of its point.
constexpr CharSet kCountry =
    Only({kLower, kUpper, " '-"}, true, "letters, accented letters, spaces, ' and -");
// Without blanks or accented letters: "1.0-beta_2" fits, "1.0 beta" does not.
constexpr CharSet kVersionChars =
    Only({kLower, kUpper, kDigits, "_.-"}, false, "letters, digits and _ . -");
constexpr CharSet kDigitsOnly = Only({kDigits}, false, "digits");
// Limits which characters occur, not how they are arranged; a set knows nothing of order or count.
constexpr CharSet kDigitsAndPoint = Only({kDigits, "."}, false, "digits and .");
// Used for CERTIFICATE_ID alone; the other three Identifier rows take the lower-case set below, so
// the two are not interchangeable.
constexpr CharSet kDigitsAndCapitals = Only({kDigits, kUpper}, false, "digits and capital letters");
constexpr CharSet kDigitsAndSmallLetters =
    Only({kDigits, kLower}, false, "digits and lower-case letters");

}  // namespace

// Gives the whole table, the same one at each call. A path whose rule differs between the versions
// has two rows, one In::V311 and one In::V40, so a lookup has to go by path and version together;
// a path that has only an In::V40 row has no rule for 3.11. When a rule splits, replace its
// In::Both row by such a pair, or two rows would apply to one version.
std::span<const Element> Elements() {
    // Both cases are entries of their own, so the list does not depend on a comparison that
    // ignores case.
    static constexpr std::string_view kYesNo[] = {"Y", "y", "N", "n"};
    static constexpr std::string_view kProgramTypes[] = {"Shareware", "Freeware",   "Adware",
                                                         "Demo",      "Commercial", "Data Only"};
    static constexpr std::string_view kReleaseStatuses[] = {
        "Major Update", "Minor Update", "New Release", "Beta", "Alpha", "Media Only"};
    static constexpr std::string_view kInstallSupports[] = {"Install and Uninstall", "Install Only",
                                                            "No Install Support", "Uninstall Only"};
    static constexpr std::string_view kExpiryBases[] = {"Days", "Uses", "Either/Or"};
    static constexpr std::string_view kSpecificCategories[] = {
        "Audio",      "Business", "Development Tools", "Education",     "Games",    "Graphics",
        "Home/Hobby", "Internet", "Miscellaneous",     "Screen Savers", "Utilities"};
    // These three are set up in this order on the first call, since the next two are cut from the
    // first, and all must exist before kElements is built.
    static const Words kOs = OperatingSystems();
    // Relies on the order of the vocabulary: the names 3.11 knows must come first, kOsIn311 of
    // them, and the list must be at least that long. If the count were 3 in a list of 5, this
    // would take entries 0 to 2 and the next line entries 3 and 4.
    static const Words kOsOf311 = kOs.first(kOsIn311);
    // Passed along in the 3.11 row, so that a name that is merely too new for that version can be
    // told from an unknown one.
    static const Words kOsNewIn40 = kOs.subspan(kOsIn311);

    // A constexpr object can refer only to objects of static storage, so the arrays that the Url
    // constants below point to have to be static as well.
    static constexpr std::string_view kHttp[] = {"http://"};
    static constexpr std::string_view kHttpOrHttps[] = {"http://", "https://"};
    static constexpr std::string_view kHttpOrFtp[] = {"http://", "ftp://"};
    static constexpr std::string_view kHttpHttpsOrFtp[] = {"http://", "https://", "ftp://"};
    static constexpr std::string_view kImages[] = {"gif", "jpg", "png"};
    static constexpr std::string_view kPadFiles[] = {"xml", "cgi", "php", "asp"};
    // Extensions are written without their point and in lower case; a new entry should follow that
    // form. The list is shared by the 3.11 and 4.0 download rules, so a change reaches both
    // versions.
    static constexpr std::string_view kDownloads[] = {
        "air", "apk", "app", "bin", "com",  "exe", "dmg", "hqx", "gz",  "gzip", "jar", "msi", "rar",
        "sea", "sh",  "sis", "sit", "sitx", "tar", "taz", "tgx", "tgz", "uu",   "z",   "zip"};

    static constexpr Url kPage311{kHttp, 2, 120, {}, false};
    static constexpr Url kPage40{kHttpOrHttps, 2, 120, {}, false};
    static constexpr Url kSocialPage{kHttpOrHttps, 4, 120, {}, true};
    static constexpr Url kImage311{kHttp, 2, 120, kImages, false};
    static constexpr Url kImage40{kHttpOrHttps, 2, 120, kImages, false};
    static constexpr Url kDownload311{kHttpOrFtp, 2, 120, kDownloads, false};
    static constexpr Url kDownload40{kHttpHttpsOrFtp, 2, 120, kDownloads, false};
    // The mirrors repeat the download rules but for the last flag; the primary download uses the
    // one kind, the secondary and additional ones the other.
    static constexpr Url kMirror311{kHttpOrFtp, 2, 120, kDownloads, true};
    static constexpr Url kMirror40{kHttpHttpsOrFtp, 2, 120, kDownloads, true};
    static constexpr Number kMonth{2, 1, 12, false};
    // The upper bound is that of the longest month, because a rule sees one value and not the
    // month beside it.
    static constexpr Number kDay{2, 1, 31, false};
    // The expiry date rows repeat the ranges of these three constants with the last flag set; a
    // changed bound has to be changed there too.
    static constexpr Number kYear{4, 1900, 2199, false};
    static constexpr Chars kName{2, 30, kText};

    // Built on first use: the long word lists are in another file.
    static const Element kElements[] = {
        {"MASTER_PAD_VERSION_INFO/MASTER_PAD_VERSION", In::Both, FormatVersion{}},
        {"MASTER_PAD_VERSION_INFO/MASTER_PAD_EDITOR", In::Both, Chars{0, 100, kText}},
        {"MASTER_PAD_VERSION_INFO/MASTER_PAD_INFO", In::Both, Chars{0, 1000, kText}},
        {"MASTER_PAD_VERSION_INFO/CERTIFIED", In::V40, OneOf{kYesNo, false, "Y or N"}},
        {"MASTER_PAD_VERSION_INFO/CERTIFICATE_ID", In::V40,
         Identifier{"crt-", 12, kDigitsAndCapitals, true}},
        {"MASTER_PAD_VERSION_INFO/CERTIFICATE_LICENSE", In::V40,
         Identifier{"http://repository.appvisor.com/crt-", 12, kDigitsAndSmallLetters, true}},
        {"Company_Info/PublisherID", In::V40,
         Identifier{"pid-", 12, kDigitsAndSmallLetters, false}},
        {"Company_Info/Company_Name", In::Both, Chars{2, 40, kText}},
        {"Company_Info/Address_1", In::Both, Chars{0, 40, kAddress}},
        {"Company_Info/Address_2", In::Both, Chars{0, 40, kAddress}},
        {"Company_Info/City_Town", In::Both, Chars{2, 40, kAddress}},
        {"Company_Info/State_Province", In::Both, Chars{0, 30, kState}},
        {"Company_Info/Zip_Postal_Code", In::Both, Chars{0, 20, kText}},
        {"Company_Info/Country", In::Both, Chars{2, 40, kCountry}},
        {"Company_Info/Company_WebSite_URL", In::V311, kPage311},
        {"Company_Info/Company_WebSite_URL", In::V40, kPage40, Advice::PreferHttps},
        {"Company_Info/Contact_Info/Author_First_Name", In::Both, kName},
        {"Company_Info/Contact_Info/Author_Last_Name", In::Both, kName},
        {"Company_Info/Contact_Info/Author_Email", In::Both, Email{}},
        {"Company_Info/Contact_Info/Contact_First_Name", In::Both, kName},
        {"Company_Info/Contact_Info/Contact_Last_Name", In::Both, kName},
        {"Company_Info/Contact_Info/Contact_Email", In::Both, Email{}},
        {"Company_Info/Support_Info/Sales_Email", In::Both, Email{}},
        {"Company_Info/Support_Info/Support_Email", In::Both, Email{}},
        {"Company_Info/Support_Info/General_Email", In::Both, Email{}},
        {"Company_Info/Support_Info/Sales_Phone", In::Both, Phone{}},
        {"Company_Info/Support_Info/Support_Phone", In::Both, Phone{}},
        {"Company_Info/Support_Info/General_Phone", In::Both, Phone{}},
        {"Company_Info/Support_Info/Fax_Phone", In::Both, Phone{}},
        {"Company_Info/GooglePlusPage", In::V40, kSocialPage},
        {"Company_Info/LinkedinPage", In::V40, kSocialPage},
        {"Company_Info/TwitterCompanyPage", In::V40, kSocialPage},
        {"Company_Info/FacebookCompanyPage", In::V40, kSocialPage},
        {"Company_Info/CompanyStorePage", In::V40, kSocialPage},
        {"Program_Info/AppID", In::V40, Identifier{"app-", 12, kDigitsAndSmallLetters, false}},
        {"Program_Info/Program_Name", In::Both, Chars{1, 40, kText}},
        {"Program_Info/Program_Version", In::Both, Chars{1, 15, kVersionChars}},
        {"Program_Info/Program_Release_Month", In::Both, kMonth},
        {"Program_Info/Program_Release_Day", In::Both, kDay},
        {"Program_Info/Program_Release_Year", In::Both, kYear},
        {"Program_Info/Program_Cost_Dollars", In::Both, Price{}, Advice::PriceForPaid},
        {"Program_Info/Program_Cost_Other_Code", In::Both,
         OneOf{Currencies(), true,
               "empty or a three-letter currency code of the format, e.g. EUR"}},
        {"Program_Info/Program_Cost_Other", In::Both, Price{}},
        {"Program_Info/Program_Type", In::Both, OneOf{kProgramTypes, false}},
        {"Program_Info/Program_Release_Status", In::Both, OneOf{kReleaseStatuses, false}},
        {"Program_Info/Program_Install_Support", In::Both, OneOf{kInstallSupports, false}},
        {"Program_Info/Program_OS_Support", In::V311,
         NameList{kOsOf311, ", ", false, "an operating system name", kOsNewIn40}},
        {"Program_Info/Program_OS_Support", In::V40,
         NameList{kOs, ", ", false, "an operating system name"}},
        {"Program_Info/Program_Language", In::Both,
         NameList{Languages(), ",", true, "a language name"}},
        {"Program_Info/File_Info/File_Size_Bytes", In::Both, Chars{3, 16, kDigitsOnly}},
        {"Program_Info/File_Info/File_Size_K", In::Both, Chars{1, 12, kDigitsAndPoint},
         Advice::SizeInKilobytes},
        {"Program_Info/File_Info/File_Size_MB", In::Both, Chars{1, 8, kDigitsAndPoint},
         Advice::SizeInMegabytes},
        {"Program_Info/Expire_Info/Has_Expire_Info", In::Both, OneOf{kYesNo, false, "Y or N"},
         Advice::ExpiryGiven},
        {"Program_Info/Expire_Info/Expire_Count", In::Both, Chars{0, 15, kDigitsOnly}},
        {"Program_Info/Expire_Info/Expire_Based_On", In::Both, OneOf{kExpiryBases, true}},
        {"Program_Info/Expire_Info/Expire_Other_Info", In::Both, Chars{0, 100, kText}},
        {"Program_Info/Expire_Info/Expire_Month", In::Both, Number{2, 1, 12, true}},
        {"Program_Info/Expire_Info/Expire_Day", In::Both, Number{2, 1, 31, true}},
        {"Program_Info/Expire_Info/Expire_Year", In::Both, Number{4, 1900, 2199, true}},
        {"Program_Info/Program_Change_Info", In::Both, Chars{0, 300, kText}},
        {"Program_Info/Program_Category_Class", In::Both,
         OneOf{Categories(), false,
               "one of the format's categories, written Class::Subclass, e.g. "
               "\"Business::Other\""}},
        {"Program_Info/Program_Specific_Category", In::Both, OneOf{kSpecificCategories, true}},
        {"Program_Info/Program_System_Requirements", In::Both, Chars{0, 100, kText}},
        {"Program_Info/FacebookProductPage", In::V40, kSocialPage},
        {"Program_Info/GooglePlusProductPage", In::V40, kSocialPage},
        {"Program_Descriptions/English/Keywords", In::Both, Chars{0, 250, kText}},
        {"Program_Descriptions/English/Char_Desc_45", In::Both, Chars{0, 45, kOneLine},
         Advice::DescriptionWanted},
        {"Program_Descriptions/English/Char_Desc_80", In::Both, Chars{0, 80, kOneLine},
         Advice::DescriptionWanted},
        {"Program_Descriptions/English/Char_Desc_250", In::Both, Chars{0, 250, kOneLine}},
        {"Program_Descriptions/English/Char_Desc_450", In::Both, Chars{0, 450, kOneLine}},
        {"Program_Descriptions/English/Char_Desc_2000", In::Both, Chars{0, 2000, kLongText}},
        {"Web_Info/Application_URLs/Application_Info_URL", In::V311, kPage311},
        {"Web_Info/Application_URLs/Application_Info_URL", In::V40, kPage40, Advice::PreferHttps},
        // 3.11 already allowed https here, and only here.
        {"Web_Info/Application_URLs/Application_Order_URL", In::Both,
         Url{kHttpOrHttps, 2, 120, {}, true}},
        {"Web_Info/Application_URLs/Application_Screenshot_URL", In::V311, kImage311},
        {"Web_Info/Application_URLs/Application_Screenshot_URL", In::V40, kImage40},
        {"Web_Info/Application_URLs/Application_Icon_URL", In::V311, kImage311},
        {"Web_Info/Application_URLs/Application_Icon_URL", In::V40, kImage40},
        {"Web_Info/Application_URLs/Application_XML_File_URL", In::V311,
         Url{kHttp, 2, 120, kPadFiles, false}},
        {"Web_Info/Application_URLs/Application_XML_File_URL", In::V40,
         Url{kHttpOrHttps, 2, 120, kPadFiles, false}},
        {"Web_Info/Download_URLs/Primary_Download_URL", In::V311, kDownload311},
        {"Web_Info/Download_URLs/Primary_Download_URL", In::V40, kDownload40, Advice::PreferHttps},
        {"Web_Info/Download_URLs/Secondary_Download_URL", In::V311, kMirror311},
        {"Web_Info/Download_URLs/Secondary_Download_URL", In::V40, kMirror40},
        {"Web_Info/Download_URLs/Additional_Download_URL_1", In::V311, kMirror311},
        {"Web_Info/Download_URLs/Additional_Download_URL_1", In::V40, kMirror40},
        {"Web_Info/Download_URLs/Additional_Download_URL_2", In::V311, kMirror311},
        {"Web_Info/Download_URLs/Additional_Download_URL_2", In::V40, kMirror40},
        {"Web_Info/Application_URLs/Video_Link_1_URL", In::V40, kSocialPage},
        {"Web_Info/Application_URLs/Video_Link_2_URL", In::V40, kSocialPage},
        {"Permissions/Distribution_Permissions", In::Both, Chars{0, 2000, kLongText}},
        {"Permissions/EULA", In::Both, Chars{0, 20000, kLongText}},
    };
    // The span refers to the static array itself, so callers may keep it, and pointers to its
    // rows, without copying.
    return kElements;
}

}  // namespace pregonix::pad::rules
