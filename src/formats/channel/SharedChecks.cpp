/*
 * Gathers the errors that do not depend on one channel's format: control characters, malformed
 * addresses, a release date that is no date, and incomplete installers. CheckShared runs these
 * passes one after another over the record and appends to one list, so a failed check does not
 * stop the later ones. Each finding is an error filed against the file that the caller names. The
 * installer pass runs when the caller asks for it, while installer addresses and silent switches
 * are searched for control characters in either case.
 */
#include "formats/channel/SharedChecks.h"

#include "formats/channel/ChannelText.h"
#include "text/Control.h"

namespace pregonix::channel {
namespace {

// U+0000-U+001F but tab, line feed and carriage return, DEL and C1: what no channel file holds.
bool IsForbidden(char32_t code) {
    return text::IsControlCharacter(code) && code != '\t' && code != '\n' && code != '\r';
}

}  // namespace

bool IsIsoDate(std::string_view text) {
    // The shape is settled before any number is made: ten bytes, two hyphens, and ASCII digits in
    // the other eight places. The size test comes first because the indexing after it relies on
    // ten bytes.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (const std::size_t at : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[at] < '0' || text[at] > '9') return false;
    }
    // Needs no check of its own, because the loop above has proved these places to be digits. For
    // "2024-02-29", number(5, 2) reads "02" and gives 2.
    const auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 2);
    const int day = number(8, 2);
    // The month must be in range before it indexes kDays below; month 0 would read before the
    // array.
    if (month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year through the 400 test, while 1900 fails both halves, so
    // "1900-02-29" is refused and "2000-02-29" passes.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= days;
}

std::vector<Finding> CheckShared(const ReleaseRecord& record, const SharedCheck& check) {
    std::vector<Finding> findings;
    const std::string file(check.file);
    const auto add = [&](std::string rule, std::string text) {
        findings.push_back(Finding{Level::Error, std::move(rule), file, std::move(text)});
    };

    // The keys appear in the finding's text, and the pointers spare copying long descriptions. A
    // string field added to the record or the company needs a row here to be searched for control
    // characters.
    const std::pair<std::string_view, const std::string*> values[] = {
        {"name", &record.name},
        {"version", &record.version},
        {"file", &record.file},
        {"release", &record.release},
        {"replaces", &record.replaces},
        {"bytes", &record.bytes},
        {"kb", &record.kb},
        {"mb", &record.mb},
        {"type", &record.type},
        {"cost", &record.cost},
        {"platform", &record.platform},
        {"category", &record.category},
        {"keywords", &record.keywords},
        {"requirements", &record.requirements},
        {"primary-url", &record.primaryUrl},
        {"secondary-url", &record.secondaryUrl},
        {"info-url", &record.infoUrl},
        {"screenshot-url", &record.screenshotUrl},
        {"pad-html-url", &record.padHtmlUrl},
        {"pad-xml-url", &record.padXmlUrl},
        {"desc45", &record.desc45},
        {"desc80", &record.desc80},
        {"desc250", &record.desc250},
        {"desc450", &record.desc450},
        {"desc2000", &record.desc2000},
        {"company.name", &record.company.name},
        {"company.address1", &record.company.address1},
        {"company.address2", &record.company.address2},
        {"company.phone", &record.company.phone},
        {"company.fax", &record.company.fax},
        {"company.homepage", &record.company.homepage},
        {"company.contact", &record.company.contact},
        {"company.email", &record.company.email},
    };
    // Gives at most one finding for a value, however many forbidden characters it holds.
    const auto checkControl = [&](std::string_view key, const std::string& value) {
        if (const auto control = text::FindCharacter(value, IsForbidden)) {
            add("all/control-character", std::string(key) + " holds " + text::Describe(*control));
        }
    };
    for (const auto& [key, value] : values) checkControl(key, *value);
    // The text facts come from FactKeys through member pointers, so a key added there is covered
    // without a change here.
    for (const FactKey& row : FactKeys()) checkControl(row.key, record.facts.*row.member);
    for (std::size_t index = 0; index < record.facts.installers.size(); ++index) {
        const Installer& installer = record.facts.installers[index];
        // Numbered from one for the reader: the installer at index 0 is "(installer 1)".
        const std::string which = " (installer " + std::to_string(index + 1) + ")";
        checkControl("installer.url" + which, installer.url);
        checkControl("installer.silent" + which, installer.silent);
    }

    for (const auto& [key, url] : check.urls) {
        const std::string value = Line(url);
        // An absent address is no error at this point; whether one is required is left to other
        // checks.
        if (value.empty()) continue;
        if (const auto problem = WebUrlProblem(value)) {
            add("all/url", std::string(key) + " " + *problem + ": " + value);
        }
    }

    // An empty release date passes; a text that is present must be a real date, so "2023-02-30" is
    // reported.
    const std::string release = Line(record.release);
    if (!release.empty() && !IsIsoDate(release)) {
        add("all/release-date",
            "release is not a date written YYYY-MM-DD: " + release + " (fill release)");
    }

    if (check.needsInstallers) {
        if (record.facts.installers.empty()) {
            add("all/no-installer", "no installer: fill installer (installer add)");
        }
        // With no installers this loop does nothing, so an empty list gives the single finding
        // above.
        for (std::size_t index = 0; index < record.facts.installers.size(); ++index) {
            const Installer& installer = record.facts.installers[index];
            const std::string which = " (installer " + std::to_string(index + 1) + ")";
            const std::pair<std::string_view, const std::string*> parts[] = {
                {"url", &installer.url},
                {"arch", &installer.arch},
                {"type", &installer.type},
                {"sha256", &installer.sha256},
            };
            for (const auto& [part, value] : parts) {
                if (value->empty()) {
                    add("all/installer-incomplete", "fill installer." + std::string(part) + which);
                }
            }
            // An empty digest was already reported as a part to fill, so the form is tested just
            // for one that is present. The address below is guarded in the same way.
            if (!installer.sha256.empty() && Sha256Problem(installer.sha256)) {
                add("all/installer-incomplete",
                    "installer.sha256" + which +
                        " is not 64 hexadecimal digits: " + installer.sha256);
            }
            if (!installer.url.empty()) {
                if (const auto problem = WebUrlProblem(installer.url)) {
                    add("all/url", "installer.url" + which + " " + *problem + ": " + installer.url);
                }
            }
        }
    }
    return findings;
}

}  // namespace pregonix::channel
