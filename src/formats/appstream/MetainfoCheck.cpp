/*
 * Judges a parsed Metainfo and returns what breaks a rule as a list of findings. CheckMetainfo
 * goes through the values group by group, from the id and the texts over addresses, developer and
 * releases to licence, categories and style. Two lambdas, one for each rule set, put a prefix on
 * the rule name and pass the finding to a third that appends it, so findings come in the order of
 * the checks. The helpers split ids, look for addresses and words and take licence expressions
 * apart. The checks rely on what ParseMetainfo leaves: trimmed values, no empty blocks, one item
 * in a paragraph.
 */
#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "formats/appstream/Metainfo.h"
#include "formats/appstream/SpdxIds.h"
#include "formats/channel/ReleaseFacts.h"
#include "formats/channel/SharedChecks.h"

namespace pregonix::appstream {
namespace {

using channel::Finding;
using channel::Level;

// The freedesktop menu categories the validator knows, sorted for a binary search.
constexpr std::string_view kCategories[] = {
    "2DGraphics",
    "3DGraphics",
    "Accessibility",
    "ActionGame",
    "Adult",
    "AdventureGame",
    "Amusement",
    "ArcadeGame",
    "Archiving",
    "Art",
    "ArtificialIntelligence",
    "Astronomy",
    "Audio",
    "AudioVideo",
    "AudioVideoEditing",
    "Biology",
    "BlocksGame",
    "BoardGame",
    "Building",
    "Calculator",
    "Calendar",
    "CardGame",
    "Chart",
    "Chat",
    "Chemistry",
    "Clock",
    "Compression",
    "ComputerScience",
    "ConsoleOnly",
    "Construction",
    "ContactManagement",
    "Core",
    "DataVisualization",
    "Database",
    "Debugger",
    "DesktopSettings",
    "Development",
    "Dialup",
    "Dictionary",
    "DiscBurning",
    "Documentation",
    "Economy",
    "Education",
    "Electricity",
    "Electronics",
    "Email",
    "Emulator",
    "Engineering",
    "Feed",
    "FileManager",
    "FileTools",
    "FileTransfer",
    "Filesystem",
    "Finance",
    "FlowChart",
    "GNOME",
    "GTK",
    "GUIDesigner",
    "Game",
    "Geography",
    "Geology",
    "Geoscience",
    "Graphics",
    "HamRadio",
    "HardwareSettings",
    "History",
    "Humanities",
    "IDE",
    "IRCClient",
    "ImageProcessing",
    "InstantMessaging",
    "Java",
    "KDE",
    "KidsGame",
    "Languages",
    "Literature",
    "LogicGame",
    "Maps",
    "Math",
    "MedicalSoftware",
    "Midi",
    "Mixer",
    "Monitor",
    "Motif",
    "Music",
    "Network",
    "News",
    "NumericalAnalysis",
    "OCR",
    "Office",
    "P2P",
    "PDA",
    "PackageManager",
    "ParallelComputing",
    "Photography",
    "Physics",
    "Player",
    "Presentation",
    "Printing",
    "Profiling",
    "ProjectManagement",
    "Publishing",
    "Qt",
    "RasterGraphics",
    "Recorder",
    "RemoteAccess",
    "RevisionControl",
    "Robotics",
    "RolePlaying",
    "Scanning",
    "Science",
    "Security",
    "Sequencer",
    "Settings",
    "Shooter",
    "Simulation",
    "Spirituality",
    "Sports",
    "SportsGame",
    "Spreadsheet",
    "StrategyGame",
    "System",
    "TV",
    "Telephony",
    "TelephonyTools",
    "TerminalEmulator",
    "TextEditor",
    "TextTools",
    "Translation",
    "Tuner",
    "Utility",
    "VectorGraphics",
    "Video",
    "VideoConference",
    "Viewer",
    "WebBrowser",
    "WebDevelopment",
    "WordProcessor",
    "XFCE",
};
// Plain byte order counts, here as in the std::binary_search of CheckMetainfo: capitals sort
// before small letters, so "GUIDesigner" stands before "Game". An entry in the wrong place stops
// the build instead of making the search miss names.
static_assert(std::is_sorted(std::begin(kCategories), std::end(kCategories)));

// The validator measures in bytes (strlen), Flathub in characters.
constexpr std::size_t kSummaryMaxBytes = 100;
// Compared with size(), so a letter such as "ü" counts twice.
constexpr std::size_t kFirstParagraphMinBytes = 80;
// The first length that gets the warning: 19 characters pass with a note, 20 do not.
constexpr std::size_t kFlathubNameMax = 20;
// The first length that gets the note, so 15 characters pass without a finding.
constexpr std::size_t kFlathubNameIdeal = 16;
// A maximum that is itself allowed: 35 passes, 36 is reported.
constexpr std::size_t kFlathubSummaryMax = 35;
// Measured on the sum of all paragraphs and list items, not on one of them.
constexpr std::size_t kFlathubDescriptionMin = 210;
// Counted for one list at a time: ten items pass, eleven are reported.
constexpr std::size_t kFlathubListMax = 10;

bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsAlnum(char c) {
    return IsLower(c) || IsUpper(c) || IsDigit(c);
}

// Gives one part more than there are separators, so at least one: "" gives one empty part, "a..b"
// gives "a", "" and "b". Callers must rule out empty parts before they use front(). The parts are
// views into `text`, whose characters must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t end = text.find(separator, at);
        // With no separator left `end` is npos, which as a count means the rest of the text.
        parts.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) return parts;
        at = end + 1;
    }
}

bool HoldsUrl(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower.find("http://") != std::string::npos ||
           lower.find("https://") != std::string::npos || lower.find("ftp://") != std::string::npos;
}

// Changes A to Z only, byte for byte and whatever the locale, so UTF-8 sequences stay intact and
// the length is the same.
std::string Lowered(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (IsUpper(c)) c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// Whether `word` stands in `text` as a word of its own, ignoring ASCII letter case.
bool HoldsWord(std::string_view text, std::string_view word) {
    // A component without a name passes "" here. An empty needle is found at every position and
    // could count as a word, for instance at the end of a text that ends with a dot.
    if (word.empty()) return false;
    const std::string haystack = Lowered(text);
    const std::string needle = Lowered(word);
    // Goes on one byte after a failed match, as a later one may stand alone: for "Paint" in
    // "Painter for paint" the match at 0 runs on into "e", while the one at 12 ends the text and
    // counts.
    for (std::size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + 1)) {
        // The ends of the text bound a word too; asking for the start first keeps `at - 1` from
        // wrapping below zero.
        const bool startsWord = at == 0 || !IsAlnum(haystack[at - 1]);
        const std::size_t end = at + needle.size();
        const bool endsWord = end == haystack.size() || !IsAlnum(haystack[end]);
        if (startsWord && endsWord) return true;
    }
    return false;
}

// A day written YYYY-MM-DD, alone or starting a full ISO 8601 time ("2024-05-14T10:00:00Z").
bool IsIsoDay(std::string_view date) {
    // A true result also means that at least ten characters are there, on which the date
    // comparisons in CheckMetainfo rely. What follows the "T" is not looked at.
    if (date.size() == 10) return channel::IsIsoDate(date);
    return date.size() > 10 && date[10] == 'T' && channel::IsIsoDate(date.substr(0, 10));
}

// Reverse-DNS in the developer's sense: two or more parts of lower-case letters, digits, "-"
// and "_".
bool IsLowerRdns(std::string_view id) {
    // "" splits into one part and fails on the count; "org..example" has three and fails on the
    // empty one.
    const std::vector<std::string_view> parts = Split(id, '.');
    if (parts.size() < 2) return false;
    return std::all_of(parts.begin(), parts.end(), [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) {
            return IsLower(c) || IsDigit(c) || c == '-' || c == '_';
        });
    });
}

// The licence ids of an SPDX expression that the SPDX list does not hold (LicenseRef- and
// DocumentRef- forms are the author's own).
std::vector<std::string> UnknownLicenses(std::string_view expression) {
    // Gathers words up to a blank or a parenthesis and looks each up according to the word before
    // it: "(MIT OR Foo-1) AND LicenseRef-Mine" gives just "Foo-1". The grammar of the expression
    // is not checked, and an unknown id that stands there twice is returned twice.
    std::vector<std::string> unknown;
    std::string word;
    bool afterWith = false;
    // Deals with the word gathered so far and empties it. Two separators in a row, as in ") ",
    // call it without a word, hence the early return.
    const auto finish = [&] {
        if (word.empty()) return;
        if (word == "AND" || word == "OR" || word == "and" || word == "or") {
            afterWith = false;
        } else if (word == "WITH" || word == "with") {
            afterWith = true;
        } else if (afterWith) {
            // The word after WITH names an exception, and exceptions have a list of their own. The
            // flag covers that one word; the next is taken as a licence or an operator again.
            if (!IsSpdxExceptionId(word)) unknown.push_back(word);
            afterWith = false;
        } else if (!word.starts_with("LicenseRef-") && !word.starts_with("DocumentRef-")) {
            std::string_view id = word;
            // The whole word is tried first because the list holds some ids that end in "+"
            // themselves, such as "GPL-2.0+". For "Apache-2.0+" the sign comes off and
            // "Apache-2.0" is looked up. An unknown id is still reported with its sign, as the
            // author wrote it.
            if (id.ends_with('+') && !IsSpdxLicenseId(id)) id.remove_suffix(1);
            if (!IsSpdxLicenseId(id)) unknown.push_back(word);
        }
        word.clear();
    };
    for (const char c : expression) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '(' || c == ')') {
            finish();
        } else {
            word += c;
        }
    }
    // The last word has no separator after it; without this call an expression of a single id
    // would never be looked up.
    finish();
    return unknown;
}

// Takes both kinds of slash on every platform; a path without one is returned whole.
std::string BaseName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

}  // namespace

std::string NoReleaseNotesText(std::string_view version) {
    return "release " + std::string(version) + " has no description of its changes";
}

// Runs on after a finding instead of stopping at the first, and one value can break several rules:
// a summary that ends with a single dot gets one finding under "appstream/" and one under
// "flathub/". An empty result means that no rule had anything to report. An empty `today` turns
// the limit on release dates off.
std::vector<Finding> CheckMetainfo(const Metainfo& metainfo, std::string_view path,
                                   std::string_view today) {
    std::vector<Finding> findings;
    const std::string file(path);
    const auto add = [&](Level level, std::string_view rule, std::string text) {
        findings.push_back(Finding{level, std::string(rule), file, std::move(text)});
    };
    const auto validator = [&](Level level, std::string_view tag, std::string text) {
        add(level, "appstream/" + std::string(tag), std::move(text));
    };
    // `level` comes last so that calls can leave it out; the softer of the two name-length
    // findings passes Level::Info.
    const auto flathub = [&](std::string_view rule, std::string text,
                             Level level = Level::Warning) {
        add(level, "flathub/" + std::string(rule), std::move(text));
    };
    // The validator's warnings fail `appstreamcli validate`, so a file must have none of them.
    constexpr Level kValidatorWarning = Level::Error;

    // The component id.
    const std::string id = metainfo.id.value_or("");
    // The parts are views into the local `id`, which lives until the end of the function.
    // Splitting the result of value_or directly would leave them pointing into a destroyed
    // temporary.
    const std::vector<std::string_view> parts = Split(id, '.');
    // A missing id and an empty one are treated alike. The other id checks stay in the else
    // branch, as id.front() needs a character.
    if (id.empty()) {
        validator(Level::Error, "cid-is-not-rdns", "no component id (fill app-id)");
    } else {
        // The count alone is not enough: "org..Widget" splits into three parts with nothing in the
        // middle one.
        if (parts.size() < 3 || std::any_of(parts.begin(), parts.end(),
                                            [](std::string_view part) { return part.empty(); })) {
            validator(Level::Error, "cid-is-not-rdns",
                      "id " + Quoted(id) + " is not reverse-DNS ({tld}.{vendor}.{product})");
        }
        // Stops at the first character outside the set, so an id gets at most one finding of this
        // rule.
        const auto bad = std::find_if(id.begin(), id.end(), [](char c) {
            return !IsAlnum(c) && c != '.' && c != '-' && c != '_';
        });
        if (bad != id.end()) {
            validator(Level::Error, "cid-invalid-character",
                      "id " + Quoted(id) + " holds " + Quoted(std::string(1, *bad)) +
                          " (only ASCII letters, digits, \".\", \"-\" and \"_\")");
        }
        if (!IsAlnum(id.front())) {
            validator(Level::Error, "cid-punctuation-prefix",
                      "id " + Quoted(id) + " starts with punctuation");
        }
        // The minimum keeps an id of one part from being read past its end. The break leaves it at
        // one finding for "Org.Example.Widget", where both parts have capitals.
        for (std::size_t index = 0; index < std::min<std::size_t>(2, parts.size()); ++index) {
            if (std::any_of(parts[index].begin(), parts[index].end(), IsUpper)) {
                validator(Level::Error, "cid-domain-not-lowercase",
                          "id " + Quoted(id) + ": its first two parts must be lower case");
                break;
            }
        }
        if (parts.size() > 1) {
            // Everything before the last dot: "org.my-site" for "org.my-site.Widget". A hyphen in
            // the last part is let through. With more than one part there is a dot for rfind to
            // find.
            const std::string_view domain = std::string_view(id).substr(0, id.rfind('.'));
            if (domain.find('-') != std::string_view::npos) {
                validator(
                    kValidatorWarning, "cid-rdns-contains-hyphen",
                    "id " + Quoted(id) + " has a hyphen in its domain part " + Quoted(domain));
            }
        }
        for (const std::string_view part : parts) {
            // Split can give empty parts, which have no front(); the reverse-DNS rule above has
            // reported them already.
            if (!part.empty() && IsDigit(part.front())) {
                validator(Level::Info, "cid-has-number-prefix",
                          "id " + Quoted(id) + ": part " + Quoted(part) + " starts with a digit");
                break;
            }
        }
        // Directories do not matter, letter case does. Both endings are accepted, while the
        // message proposes the name that MetainfoFileName gives.
        if (const std::string base = BaseName(path);
            base != id + ".metainfo.xml" && base != id + ".appdata.xml") {
            validator(kValidatorWarning, "metainfo-filename-cid-mismatch",
                      "the file name is not " + Quoted(MetainfoFileName(id)));
        }
    }

    // Name and summary.
    const std::string name = metainfo.name.value_or("");
    if (name.empty()) validator(Level::Error, "component-name-missing", "no name (fill name)");
    const std::string summary = metainfo.summary.value_or("");
    if (summary.empty()) {
        validator(Level::Error, "component-summary-missing", "no summary (fill desc45)");
    } else {
        // The reader trims a summary at its ends only, so a line break inside it arrives here.
        if (summary.find_first_of("\t\n") != std::string::npos) {
            validator(Level::Error, "summary-has-tabs-or-linebreaks",
                      "the summary holds a tab or a line break");
        }
        if (HoldsUrl(summary)) {
            validator(Level::Error, "summary-has-url", "the summary holds a web address");
        }
        if (summary.size() > kSummaryMaxBytes) {
            validator(kValidatorWarning, "summary-too-long",
                      "the summary has " + std::to_string(summary.size()) + " bytes; at most " +
                          std::to_string(kSummaryMaxBytes));
        }
        // An ellipsis is let through here; the Flathub rule on a final dot further down makes no
        // such exception.
        if (summary.ends_with('.') && !summary.ends_with("...")) {
            validator(Level::Info, "summary-has-dot-suffix", "the summary ends with \".\"");
        }
        // Relies on a trimmed summary: a blank at its front would make the first word empty and
        // front() invalid. Without a blank in it the whole summary is the first word.
        const std::string_view firstWord = std::string_view(summary).substr(0, summary.find(' '));
        // A capital anywhere in the word excuses the small first letter: "eBook reader" passes,
        // "edits pictures" is noted.
        if (IsLower(firstWord.front()) &&
            std::none_of(firstWord.begin(), firstWord.end(), IsUpper)) {
            validator(Level::Info, "summary-first-word-not-capitalized",
                      "the summary starts with " + Quoted(firstWord));
        }
    }

    // Description.
    if (metainfo.description.empty()) {
        // The test is on the blocks, not on hasDescription: a description element with nothing but
        // empty paragraphs leaves no block and counts as missing.
        validator(Level::Error, "app-description-required",
                  "no description with a paragraph or a list (fill desc2000)");
    }
    // Gathered over all blocks: the sum serves the minimum length near the end, and the flag
    // leaves it at one finding however many addresses the text holds.
    std::size_t descriptionCharacters = 0;
    bool plainUrl = false;
    for (const channel::TextBlock& block : metainfo.description) {
        for (const std::string& item : block.items) {
            descriptionCharacters += channel::CharacterCount(item);
            plainUrl = plainUrl || HoldsUrl(item);
        }
        if (block.list && block.items.size() > kFlathubListMax) {
            flathub("list-long", "a list of the description has " +
                                     std::to_string(block.items.size()) + " items; at most " +
                                     std::to_string(kFlathubListMax));
        }
    }
    if (plainUrl) {
        validator(kValidatorWarning, "description-has-plaintext-url",
                  "the description holds a web address as plain text");
    }
    // A description may open with a list, so lists are passed over; one made of lists alone gets
    // no finding from this rule.
    const auto firstParagraph =
        std::find_if(metainfo.description.begin(), metainfo.description.end(),
                     [](const channel::TextBlock& block) { return !block.list; });
    // The reader gives a paragraph block exactly one item, which is what makes items.front()
    // valid.
    if (firstParagraph != metainfo.description.end() &&
        firstParagraph->items.front().size() < kFirstParagraphMinBytes) {
        validator(Level::Info, "description-first-para-too-short",
                  "the first paragraph has " +
                      std::to_string(firstParagraph->items.front().size()) + " bytes; at least " +
                      std::to_string(kFirstParagraphMinBytes));
    }

    // Launchable and addresses.
    const bool desktopId = std::any_of(metainfo.launchables.begin(), metainfo.launchables.end(),
                                       [](const Link& link) { return link.type == "desktop-id"; });
    if (!desktopId) {
        validator(Level::Error, "desktop-app-launchable-missing",
                  "no launchable of type desktop-id");
    }
    const bool homepage = std::any_of(metainfo.urls.begin(), metainfo.urls.end(),
                                      [](const Link& link) { return link.type == "homepage"; });
    if (!homepage) {
        validator(kValidatorWarning, "url-homepage-missing", "no homepage URL (fill info-url)");
    }
    // The list holds the addresses of the releases too, so the same rules apply to them. The https
    // note is tried only where WebUrlProblem reports nothing, so an address gets one finding at
    // most.
    for (const Link& url : metainfo.urls) {
        if (const auto problem = channel::WebUrlProblem(url.value)) {
            validator(Level::Error, "web-url-expected",
                      "url " + Quoted(url.type) + " " + *problem + ": " + url.value);
        } else if (Lowered(url.value).starts_with("http:")) {
            validator(Level::Info, "url-not-secure",
                      "url " + Quoted(url.type) + " is not https: " + url.value);
        }
    }

    // Developer.
    if (metainfo.hasDeveloper) {
        // The validator's rule lets an empty id pass, but the Flathub rule below asks for one,
        // since IsLowerRdns("") is false. A malformed id gets both findings.
        if (!metainfo.developerId.empty() && !IsLowerRdns(metainfo.developerId)) {
            validator(
                kValidatorWarning, "developer-id-invalid",
                "developer id " + Quoted(metainfo.developerId) + " is not lower-case reverse-DNS");
        }
        if (HoldsUrl(metainfo.developerName)) {
            validator(kValidatorWarning, "developer-name-has-url",
                      "the developer name holds a web address");
        }
    }
    if (!metainfo.hasDeveloper || !IsLowerRdns(metainfo.developerId) ||
        metainfo.developerName.empty()) {
        flathub("developer", "no developer with a reverse-DNS id and a name (fill company.name)");
    }

    // Releases.
    const std::string* previousDate = nullptr;
    // Remembered until after the loop, so that a badly sorted list gets one finding and not one
    // for each release.
    bool outOfOrder = false;
    for (const Release& release : metainfo.releases) {
        const std::string version = release.version.value_or("");
        if (version.empty()) {
            validator(Level::Error, "release-version-missing", "a release without a version");
        }
        if (!release.date || release.date->empty()) {
            validator(Level::Error, "release-time-missing",
                      "release " + version + " has no date (fill release)");
            // A release without a usable date takes no part in the order: `previousDate` stays,
            // and the next release is compared with the last one that had a date.
            continue;
        }
        const std::string& date = *release.date;
        if (!IsIsoDay(date)) {
            validator(kValidatorWarning, "invalid-iso8601-date",
                      "release " + version + ": " + Quoted(date) + " is not a date YYYY-MM-DD");
            continue;
        }
        // Dates written YYYY-MM-DD sort as text just as they do in time. The order breaks where a
        // later day follows an earlier one: "2024-05-14" listed after "2024-03-01" does, two
        // releases on one day do not.
        if (previousDate && date.compare(0, 10, *previousDate, 0, 10) > 0) outOfOrder = true;
        previousDate = &date;
        // Compares the first ten characters, so a time of day plays no part and a release dated
        // today passes.
        if (!today.empty() && date.compare(0, 10, today) > 0) {
            flathub("release-date", "release " + version + " is dated " + date.substr(0, 10) +
                                        ", after today (" + std::string(today) + ")");
        }
    }
    if (outOfOrder) {
        validator(kValidatorWarning, "releases-not-in-order", "the releases are not newest first");
    }
    // A loop of its own, because the one above leaves its body early for releases without a usable
    // date, and these need notes as well.
    for (const Release& release : metainfo.releases) {
        if (!release.hasDescription || release.notes.empty()) {
            flathub("release-notes", NoReleaseNotesText(release.version.value_or("")));
        }
    }

    // Licence and categories.
    if (metainfo.projectLicense) {
        for (const std::string& license : UnknownLicenses(*metainfo.projectLicense)) {
            validator(kValidatorWarning, "spdx-license-unknown",
                      "project_license " + Quoted(license) + " is not on the SPDX licence list");
        }
    }
    for (const std::string& category : metainfo.categories) {
        // Letter case counts: "game" is reported although "Game" is in the table.
        if (!std::binary_search(std::begin(kCategories), std::end(kCategories), category)) {
            validator(kValidatorWarning, "category-invalid",
                      "category " + Quoted(category) + " is not a desktop menu category");
        }
    }

    // Flathub's style of the texts.
    const std::size_t nameCharacters = channel::CharacterCount(name);
    // The higher limit must be asked first, or the note would swallow the warning: 22 characters
    // get the warning, 17 the note "ideally at most 15".
    if (nameCharacters >= kFlathubNameMax) {
        flathub("name-length", "the name has " + std::to_string(nameCharacters) +
                                   " characters; fewer than " + std::to_string(kFlathubNameMax));
    } else if (nameCharacters >= kFlathubNameIdeal) {
        flathub("name-length",
                "the name has " + std::to_string(nameCharacters) + " characters; ideally at most " +
                    std::to_string(kFlathubNameIdeal - 1),
                Level::Info);
    }
    if (const std::size_t characters = channel::CharacterCount(summary);
        characters > kFlathubSummaryMax) {
        flathub("summary-length", "the summary has " + std::to_string(characters) +
                                      " characters; at most " + std::to_string(kFlathubSummaryMax));
    }
    if (!summary.empty()) {
        if (HoldsWord(summary, name)) {
            flathub("summary-style", "the summary repeats the name " + Quoted(name));
        }
        // The blank is part of the test: "An editor" is reported, "Animated stickers" is not.
        if (summary.starts_with("A ") || summary.starts_with("An ") ||
            summary.starts_with("The ")) {
            flathub("summary-style", "the summary starts with an article: " + Quoted(summary));
        }
        if (summary.ends_with('.')) flathub("summary-style", "the summary ends with \".\"");
    }
    // A missing description has its own finding above and is not called short as well.
    if (!metainfo.description.empty() && descriptionCharacters < kFlathubDescriptionMin) {
        flathub("description-short",
                "the description has " + std::to_string(descriptionCharacters) +
                    " characters; at least " + std::to_string(kFlathubDescriptionMin));
    }
    if (metainfo.screenshots.empty()) {
        flathub("screenshot", "no screenshot (fill screenshot-url)");
    }
    for (const Screenshot& screenshot : metainfo.screenshots) {
        const std::string& caption = screenshot.caption;
        // The reader gives "" for a screenshot without a caption; skipping it also keeps
        // caption.front() valid.
        if (caption.empty()) continue;
        // A mark with a blank after it is taken for the end of a sentence that another follows, so
        // "Sorted, e.g. by size" counts as well.
        const bool sentences = caption.find(". ") != std::string::npos ||
                               caption.find("! ") != std::string::npos ||
                               caption.find("? ") != std::string::npos;
        if (caption.ends_with('.') || IsDigit(caption.front()) || sentences) {
            flathub("caption", "caption " + Quoted(caption) +
                                   ": one sentence, no final \".\", not starting with a digit");
        }
    }
    // The type must match exactly; "oars-1.0" does not satisfy the rule.
    const bool oars = std::find(metainfo.contentRatings.begin(), metainfo.contentRatings.end(),
                                "oars-1.1") != metainfo.contentRatings.end();
    if (!oars) flathub("oars", "no content_rating of type oars-1.1");
    // None is reported like two or more; a component without launchables gets this finding besides
    // the validator's.
    if (metainfo.launchables.size() != 1) {
        flathub("launchable",
                std::to_string(metainfo.launchables.size()) + " launchables; exactly one");
    }
    return findings;
}

}  // namespace pregonix::appstream
