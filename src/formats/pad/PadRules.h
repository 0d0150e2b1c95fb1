#pragma once

// The rules of PAD 3.11 and 4.0 as data: one row per element, in the format's order, each with a
// small matcher that PadCheck.cpp interprets. The format publishes its rules as PCRE patterns
// anchored with ^ and \Z; the matchers give the same answers without a regex engine
// (std::regex is slow, and its grammar is not PCRE's) and say in words which part of a rule a
// value breaks.
//
// Reading of the patterns, decided once here:
// - A value is Unicode text; lengths count code points, not UTF-8 bytes, and \xbc-\xff is the
//   code point range U+00BC to U+00FF.
// - `.` is any code point but a line feed, as in PCRE and .NET by default.
// - A value is checked without the white space around it (the indentation of files that put
//   values on lines of their own), so \Z letting one final line feed through makes no
//   difference; inside a value, a line break is refused wherever the rule refuses one.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string_view>
#include <variant>

namespace pregonix::pad::rules {

// The code points a rule allows: a bit per ASCII character, and two ranges beyond ASCII.
struct CharSet {
    std::uint64_t low = 0;       // U+0000 to U+003F
    std::uint64_t high = 0;      // U+0040 to U+007F
    bool latin1Letters = false;  // U+00BC to U+00FF, the accented letters of the address rules
    bool otherNonAscii = false;  // every other code point from U+0080 up
    std::string_view words;      // what it may hold, for messages; empty for "all but a few"
    // For "all but a few": the few, all ASCII. UTF-8 never has an ASCII byte inside a longer
    // sequence, so the check looks for them as bytes, which is what keeps long texts fast.
    std::string_view refused;

    constexpr bool Has(char32_t c) const {
        if (c < 64) return (low >> c) & 1;
        if (c < 128) return (high >> (c - 64)) & 1;
        if (c >= 0xBC && c <= 0xFF) return latin1Letters;
        return otherNonAscii;
    }
};

constexpr CharSet Only(std::initializer_list<std::string_view> parts, bool latin1Letters,
                       std::string_view words) {
    CharSet set{.latin1Letters = latin1Letters, .words = words, .refused = {}};
    for (std::string_view part : parts) {
        for (char c : part) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 64) {
                set.low |= std::uint64_t{1} << u;
            } else {
                set.high |= std::uint64_t{1} << (u - 64);
            }
        }
    }
    return set;
}

constexpr CharSet AllBut(std::string_view refused) {
    CharSet set{.low = ~std::uint64_t{0},
                .high = ~std::uint64_t{0},
                .latin1Letters = true,
                .otherNonAscii = true,
                .words = {},
                .refused = refused};
    for (char c : refused) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 64) {
            set.low &= ~(std::uint64_t{1} << u);
        } else {
            set.high &= ~(std::uint64_t{1} << (u - 64));
        }
    }
    return set;
}

inline constexpr std::string_view kLower = "abcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline constexpr std::string_view kDigits = "0123456789";

// [^<\x09]: free text.
inline constexpr CharSet kText = AllBut("<\t");
// [^<\x09\x0a\x0d]: free text on one line.
inline constexpr CharSet kOneLine = AllBut("<\t\n\r");
// [^<]: long text, tabs and line breaks allowed.
inline constexpr CharSet kLongText = AllBut("<");
inline constexpr CharSet kAddress =
    Only({kLower, kUpper, kDigits, " .-,#/'"}, true,
         "letters, digits, accented letters, spaces and . - , # / '");
inline constexpr CharSet kState = Only({kLower, kUpper, kDigits, " .-,/"}, true,
                                       "letters, digits, accented letters, spaces and . - , /");
inline constexpr CharSet kCountry =
    Only({kLower, kUpper, " '-"}, true, "letters, accented letters, spaces, ' and -");
inline constexpr CharSet kVersionChars =
    Only({kLower, kUpper, kDigits, "_.-"}, false, "letters, digits and _ . -");
inline constexpr CharSet kDigitsOnly = Only({kDigits}, false, "digits");
inline constexpr CharSet kDigitsAndPoint = Only({kDigits, "."}, false, "digits and .");
inline constexpr CharSet kDigitsAndCapitals =
    Only({kDigits, kUpper}, false, "digits and capital letters");
inline constexpr CharSet kDigitsAndSmallLetters =
    Only({kDigits, kLower}, false, "digits and lower-case letters");

using Words = std::span<const std::string_view>;

// min to max code points, each in `set`. Accepts empty when min is 0.
struct Chars {
    std::size_t min;
    std::size_t max;
    CharSet set;
};

// Exactly one of `words` (case matters), or empty when `optional`. `described` replaces the
// list in messages when it is too long to print.
struct OneOf {
    Words words;
    bool optional;
    std::string_view described = {};
};

// One or more names joined by runs of `separators` (no name holds a separator's first letter):
// the OS and language lists. `leadingSeparators` lets the value start with a run of them, as
// the language pattern's bare "," alternative does. `newer` are names a later version of the
// format added, named as such in messages.
struct NameList {
    Words names;
    std::string_view separators;
    bool leadingSeparators;
    std::string_view noun;  // "an operating system name"
    Words newer = {};
};

// A scheme of `schemes` (each with its "://"), then min to max code points, then, when
// `extensions` is not empty, "." and one of them (lower case, as the patterns write them).
struct Url {
    Words schemes;
    std::size_t min;
    std::size_t max;
    Words extensions;
    bool optional;
};

// ^.{2,30}\@.{2,63}\..{2,20}\Z: any split of the value that fits makes it an address.
struct Email {};

// ^\+{0,2}(([0-9#*()-\/_] *){7,40})?\Z, where )-\/ is the range ) * + , - . /
struct Phone {};

// Exactly `digits` ASCII digits whose number lies in lo..hi: months, days, years.
struct Number {
    int digits;
    int lo;
    int hi;
    bool optional;
};

// ^([0-9]+(\.[0-9]{2})?)?\Z: a price without a currency sign.
struct Price {};

// `prefix` and exactly `count` code points of `set`: the AppVisor identifiers.
struct Identifier {
    std::string_view prefix;
    std::size_t count;
    CharSet set;
    bool optional;
};

// ^\d.\d+\Z: MASTER_PAD_VERSION.
struct FormatVersion {};

using Rule = std::variant<Chars, OneOf, NameList, Url, Email, Phone, Number, Price, Identifier,
                          FormatVersion>;

// Which versions of the format have a row. An element whose rule changed has one row for each.
enum class In { Both, V311, V40 };

// A warning looked for once the element keeps its rule.
enum class Advice {
    None,
    PreferHttps,        // an http:// address where sites now want https://
    PriceForPaid,       // no price though Program_Type says the program is paid for
    SizeInKilobytes,    // File_Size_K against File_Size_Bytes
    SizeInMegabytes,    // File_Size_MB against File_Size_Bytes
    ExpiryGiven,        // an expiring trial that says neither when nor after how much
    DescriptionWanted,  // a short description that listings show, left empty
};

struct Element {
    std::string_view path;
    In in;
    Rule rule;
    Advice advice = Advice::None;
};

// The descriptions under Program_Descriptions/English repeat, with the same rules, under the
// name of every other language the program speaks.
inline constexpr std::string_view kEnglishDescriptions = "Program_Descriptions/English/";

// Every element of PAD 3.11 and 4.0 that has a rule, in the format's order. Signature, the
// File_Info/Filename_* elements and extension elements have none.
inline std::span<const Element> Elements() {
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
    static constexpr std::string_view kCurrencies[] = {
        "AED", "AFN", "ALL", "AMD", "ANG", "AOA", "ARS", "AUD", "AWG", "AZM", "BAM", "BBD", "BDT",
        "BGN", "BHD", "BIF", "BMD", "BND", "BOB", "BRL", "BSD", "BTN", "BWP", "BYR", "BZD", "CAD",
        "CDF", "CHF", "CLP", "CNY", "COP", "COU", "CRC", "CSD", "CZK", "CUP", "CVE", "CYP", "DJF",
        "DKK", "DOP", "DZD", "EEK", "EGP", "ERN", "ETB", "EUR", "FJD", "FKP", "GBP", "GEL", "GHC",
        "GIP", "GMD", "GNF", "GTQ", "GYD", "HKD", "HNL", "HRK", "HTG", "HUF", "IDR", "ILS", "INR",
        "IQD", "IRR", "ISK", "JMD", "JOD", "JPY", "KES", "KGS", "KHR", "KMF", "KPW", "KRW", "KWD",
        "KYD", "KZT", "LAK", "LBP", "LKR", "LRD", "LSL", "LTL", "LVL", "LYD", "MAD", "MDL", "MGA",
        "MKD", "MMK", "MNT", "MOP", "MRO", "MTL", "MUR", "MVR", "MWK", "MXN", "MYR", "MZN", "NAD",
        "NGN", "NIO", "NOK", "NPR", "NZD", "OMR", "PAB", "PEN", "PGK", "PHP", "PKR", "PLN", "PYG",
        "QAR", "RON", "RUB", "RWF", "SAR", "SBD", "SCR", "SDD", "SEK", "SGD", "SHP", "SIT", "SKK",
        "SLL", "SOS", "SRD", "STD", "SYP", "SZL", "THB", "TJS", "TMM", "TND", "TOP", "TRY", "TTD",
        "TWD", "TZS", "UAH", "UGX", "USD", "UYU", "UZS", "VEB", "VND", "VUV", "WST", "XAF", "XCD",
        "XOF", "XPF", "YER", "ZAR", "ZMK", "ZWD"};
    static constexpr std::string_view kLanguages[] = {"Abkhazian",
                                                      "Afar",
                                                      "Afrikaans",
                                                      "Albanian",
                                                      "Amharic",
                                                      "Arabic",
                                                      "Armenian",
                                                      "Assamese",
                                                      "Aymara",
                                                      "Azerbaijani",
                                                      "Bashkir",
                                                      "Basque",
                                                      "Bengali",
                                                      "Bhutani",
                                                      "Bihari",
                                                      "Bislama",
                                                      "Breton",
                                                      "Bulgarian",
                                                      "Burmese",
                                                      "Byelorussian",
                                                      "Cambodian",
                                                      "Catalan",
                                                      "Chinese",
                                                      "ChineseSimplified",
                                                      "ChineseTraditional",
                                                      "Corsican",
                                                      "Croatian",
                                                      "Czech",
                                                      "Danish",
                                                      "Dutch",
                                                      "English",
                                                      "Esperanto",
                                                      "Estonian",
                                                      "Faeroese",
                                                      "Fiji",
                                                      "Finnish",
                                                      "French",
                                                      "Frisian",
                                                      "Gaelic",
                                                      "Galician",
                                                      "Georgian",
                                                      "German",
                                                      "Greek",
                                                      "Greenlandic",
                                                      "Guarani",
                                                      "Gujarati",
                                                      "Hausa",
                                                      "Hebrew",
                                                      "Hindi",
                                                      "Hungarian",
                                                      "Icelandic",
                                                      "Indonesian",
                                                      "Interlingua",
                                                      "Interlingue",
                                                      "Inupiak",
                                                      "Irish",
                                                      "Italian",
                                                      "Japanese",
                                                      "Javanese",
                                                      "Kannada",
                                                      "Kashmiri",
                                                      "Kazakh",
                                                      "Kinyarwanda",
                                                      "Kirghiz",
                                                      "Kirundi",
                                                      "Korean",
                                                      "Kurdish",
                                                      "Laothian",
                                                      "Latin",
                                                      "Latvian",
                                                      "Lingala",
                                                      "Lithuanian",
                                                      "Macedonian",
                                                      "Malagasy",
                                                      "Malay",
                                                      "Malayalam",
                                                      "Maltese",
                                                      "Maori",
                                                      "Marathi",
                                                      "Moldavian",
                                                      "Mongolian",
                                                      "Nauru",
                                                      "Nepali",
                                                      "Norwegian",
                                                      "Occitan",
                                                      "Oriya",
                                                      "Oromo",
                                                      "Other",
                                                      "Pashto",
                                                      "Persian",
                                                      "Polish",
                                                      "Portuguese",
                                                      "Punjabi",
                                                      "Quechua",
                                                      "Rhaeto-Romance",
                                                      "Romanian",
                                                      "Russian",
                                                      "Samoan",
                                                      "Sangro",
                                                      "Sanskrit",
                                                      "Serbian",
                                                      "Serbo-Croatian",
                                                      "Sesotho",
                                                      "Setswana",
                                                      "Shona",
                                                      "Sindhi",
                                                      "Singhalese",
                                                      "Siswati",
                                                      "Slovak",
                                                      "Slovenian",
                                                      "Somali",
                                                      "Spanish",
                                                      "Sudanese",
                                                      "Swahili",
                                                      "Swedish",
                                                      "Tagalog",
                                                      "Tajik",
                                                      "Tamil",
                                                      "Tatar",
                                                      "Telugu",
                                                      "Thai",
                                                      "Tibetan",
                                                      "Tigrinya",
                                                      "Tonga",
                                                      "Tsonga",
                                                      "Turkish",
                                                      "Turkmen",
                                                      "Twi",
                                                      "Ukrainian",
                                                      "Urdu",
                                                      "Uzbek",
                                                      "Vietnamese",
                                                      "Volapuk",
                                                      "Welsh",
                                                      "Wolof",
                                                      "Xhosa",
                                                      "Yiddish",
                                                      "Yoruba",
                                                      "Zulu"};
    static constexpr std::string_view kCategories[] = {
        "Audio & Multimedia::Audio Encoders/Decoders",
        "Audio & Multimedia::Audio File Players",
        "Audio & Multimedia::Audio File Recorders",
        "Audio & Multimedia::CD Burners",
        "Audio & Multimedia::CD Players",
        "Audio & Multimedia::Multimedia Creation Tools",
        "Audio & Multimedia::Music Composers",
        "Audio & Multimedia::Other",
        "Audio & Multimedia::Presentation Tools",
        "Audio & Multimedia::Rippers & Converters",
        "Audio & Multimedia::Speech",
        "Audio & Multimedia::Video Tools",
        "Business::Accounting & Finance",
        "Business::Calculators & Converters",
        "Business::Databases & Tools",
        "Business::Helpdesk & Remote PC",
        "Business::Inventory & Barcoding",
        "Business::Investment Tools",
        "Business::Math & Scientific Tools",
        "Business::Office Suites & Tools",
        "Business::Other",
        "Business::PIMS & Calendars",
        "Business::Project Management",
        "Business::Vertical Market Apps",
        "Communications::Chat & Instant Messaging",
        "Communications::Dial Up & Connection Tools",
        "Communications::E-Mail Clients",
        "Communications::E-Mail List Management",
        "Communications::Fax Tools",
        "Communications::Newsgroup Clients",
        "Communications::Other Comms Tools",
        "Communications::Other E-Mail Tools",
        "Communications::Pager Tools",
        "Communications::Telephony",
        "Communications::Web/Video Cams",
        "Desktop::Clocks & Alarms",
        "Desktop::Cursors & Fonts",
        "Desktop::Icons",
        "Desktop::Other",
        "Desktop::Screen Savers: Art",
        "Desktop::Screen Savers: Cartoons",
        "Desktop::Screen Savers: Nature",
        "Desktop::Screen Savers: Other",
        "Desktop::Screen Savers: People",
        "Desktop::Screen Savers: Science",
        "Desktop::Screen Savers: Seasonal",
        "Desktop::Screen Savers: Vehicles",
        "Desktop::Themes & Wallpaper",
        "Development::Active X",
        "Development::Basic, VB, VB DotNet",
        "Development::C / C++ / C#",
        "Development::Compilers & Interpreters",
        "Development::Components & Libraries",
        "Development::Debugging",
        "Development::Delphi",
        "Development::Help Tools",
        "Development::Install & Setup",
        "Development::Management & Distribution",
        "Development::Other",
        "Development::Source Editors",
        "Education::Computer",
        "Education::Dictionaries",
        "Education::Geography",
        "Education::Kids",
        "Education::Languages",
        "Education::Mathematics",
        "Education::Other",
        "Education::Reference Tools",
        "Education::Science",
        "Education::Teaching & Training Tools",
        "Games & Entertainment::Action",
        "Games & Entertainment::Adventure & Roleplay",
        "Games & Entertainment::Arcade",
        "Games & Entertainment::Board",
        "Games & Entertainment::Card",
        "Games & Entertainment::Casino & Gambling",
        "Games & Entertainment::Kids",
        "Games & Entertainment::Online Gaming",
        "Games & Entertainment::Other",
        "Games & Entertainment::Puzzle & Word Games",
        "Games & Entertainment::Simulation",
        "Games & Entertainment::Sports",
        "Games & Entertainment::Strategy & War Games",
        "Games & Entertainment::Tools & Editors",
        "Graphic Apps::Animation Tools",
        "Graphic Apps::CAD",
        "Graphic Apps::Converters & Optimizers",
        "Graphic Apps::Editors",
        "Graphic Apps::Font Tools",
        "Graphic Apps::Gallery & Cataloging Tools",
        "Graphic Apps::Icon Tools",
        "Graphic Apps::Other",
        "Graphic Apps::Screen Capture",
        "Graphic Apps::Viewers",
        "Home & Hobby::Astrology/Biorhythms/Mystic",
        "Home & Hobby::Astronomy",
        "Home & Hobby::Cataloging",
        "Home & Hobby::Food & Drink",
        "Home & Hobby::Genealogy",
        "Home & Hobby::Health & Nutrition",
        "Home & Hobby::Other",
        "Home & Hobby::Personal Finance",
        "Home & Hobby::Personal Interest",
        "Home & Hobby::Recreation",
        "Home & Hobby::Religion",
        "Network & Internet::Ad Blockers",
        "Network & Internet::Browser Tools",
        "Network & Internet::Browsers",
        "Network & Internet::Download Managers",
        "Network & Internet::File Sharing/Peer to Peer",
        "Network & Internet::FTP Clients",
        "Network & Internet::Network Monitoring",
        "Network & Internet::Other",
        "Network & Internet::Remote Computing",
        "Network & Internet::Search/Lookup Tools",
        "Network & Internet::Terminal & Telnet Clients",
        "Network & Internet::Timers & Time Synch",
        "Network & Internet::Trace & Ping Tools",
        "Security & Privacy::Access Control",
        "Security & Privacy::Anti-Spam & Anti-Spy Tools",
        "Security & Privacy::Anti-Virus Tools",
        "Security & Privacy::Covert Surveillance",
        "Security & Privacy::Encryption Tools",
        "Security & Privacy::Other",
        "Security & Privacy::Password Managers",
        "Servers::Firewall & Proxy Servers",
        "Servers::FTP Servers",
        "Servers::Mail Servers",
        "Servers::News Servers",
        "Servers::Other Server Applications",
        "Servers::Telnet Servers",
        "Servers::Web Servers",
        "System Utilities::Automation Tools",
        "System Utilities::Backup & Restore",
        "System Utilities::Benchmarking",
        "System Utilities::Clipboard Tools",
        "System Utilities::File & Disk Management",
        "System Utilities::File Compression",
        "System Utilities::Launchers & Task Managers",
        "System Utilities::Other",
        "System Utilities::Printer",
        "System Utilities::Registry Tools",
        "System Utilities::Shell Tools",
        "System Utilities::System Maintenance",
        "System Utilities::Text/Document Editors",
        "Web Development::ASP & PHP",
        "Web Development::E-Commerce",
        "Web Development::Flash Tools",
        "Web Development::HTML Tools",
        "Web Development::Java & JavaScript",
        "Web Development::Log Analysers",
        "Web Development::Other",
        "Web Development::Site Administration",
        "Web Development::Wizards & Components",
        "Web Development::XML/CSS Tools"};
    static constexpr std::string_view kOs[] = {"Android",
                                               "BlackBerry",
                                               "Handheld/Mobile Other",
                                               "iPhone",
                                               "iPod",
                                               "iTouch",
                                               "Java",
                                               "Linux",
                                               "Linux Console",
                                               "Linux Gnome",
                                               "Linux GPL",
                                               "Linux Open Source",
                                               "Mac OS X",
                                               "Mac Other",
                                               "MS-DOS",
                                               "Netware",
                                               "OpenVMS",
                                               "Palm",
                                               "Pocket PC",
                                               "Symbian",
                                               "Unix",
                                               "Win2000",
                                               "Win7 x32",
                                               "Win7 x64",
                                               "Win98",
                                               "WinMobile",
                                               "WinOther",
                                               "WinServer",
                                               "WinVista",
                                               "WinVista x64",
                                               "WinXP",
                                               "Other",
                                               "Not Applicable",
                                               "iPad",
                                               "Windows 8",
                                               "Windows Phone 7",
                                               "Windows Phone 8",
                                               "Windows RT"};
    // PAD 3.11 knows the first 33 names; 4.0 added the last five.
    static constexpr std::size_t kOs311 = 33;
    static_assert(std::size(kOs) == kOs311 + 5);
    static constexpr Words kOsOf311 = Words(kOs).first(kOs311);
    static constexpr Words kOsNewIn40 = Words(kOs).subspan(kOs311);

    static constexpr std::string_view kHttp[] = {"http://"};
    static constexpr std::string_view kHttpOrHttps[] = {"http://", "https://"};
    static constexpr std::string_view kHttpOrFtp[] = {"http://", "ftp://"};
    static constexpr std::string_view kHttpHttpsOrFtp[] = {"http://", "https://", "ftp://"};
    static constexpr std::string_view kImages[] = {"gif", "jpg", "png"};
    static constexpr std::string_view kPadFiles[] = {"xml", "cgi", "php", "asp"};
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
    static constexpr Url kMirror311{kHttpOrFtp, 2, 120, kDownloads, true};
    static constexpr Url kMirror40{kHttpHttpsOrFtp, 2, 120, kDownloads, true};
    static constexpr Number kMonth{2, 1, 12, false};
    static constexpr Number kDay{2, 1, 31, false};
    static constexpr Number kYear{4, 1900, 2199, false};
    static constexpr Chars kName{2, 30, kText};

    static constexpr Element kElements[] = {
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
         OneOf{kCurrencies, true, "empty or a three-letter currency code of the format, e.g. EUR"}},
        {"Program_Info/Program_Cost_Other", In::Both, Price{}},
        {"Program_Info/Program_Type", In::Both, OneOf{kProgramTypes, false}},
        {"Program_Info/Program_Release_Status", In::Both, OneOf{kReleaseStatuses, false}},
        {"Program_Info/Program_Install_Support", In::Both, OneOf{kInstallSupports, false}},
        {"Program_Info/Program_OS_Support", In::V311,
         NameList{kOsOf311, ", ", false, "an operating system name", kOsNewIn40}},
        {"Program_Info/Program_OS_Support", In::V40,
         NameList{kOs, ", ", false, "an operating system name"}},
        {"Program_Info/Program_Language", In::Both,
         NameList{kLanguages, ",", true, "a language name"}},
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
         OneOf{kCategories, false,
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
    return kElements;
}

}  // namespace pregonix::pad::rules
