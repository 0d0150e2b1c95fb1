/*
 * Turns a release record into an AppStream metainfo file with its findings, and reads such a file
 * back into record values. On export the record is first checked for what it lacks, then the
 * written bytes are parsed again and judged by the same ParseMetainfo and CheckMetainfo that
 * existing files go through. Rules already reported against the record are held back from that
 * second pass, so one gap gives one finding. No state is kept between calls. The export takes its
 * date from the record, while checking existing files reads the system clock.
 */
#include "formats/appstream/Appstream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "formats/appstream/Metainfo.h"
#include "formats/channel/ChannelText.h"
#include "formats/channel/SharedChecks.h"

namespace pregonix::appstream {
namespace {

using channel::Finding;
using channel::Level;
using channel::Line;

// The date is the UTC one, so near midnight it can differ from the local calendar day. Zero
// padding gives the YYYY-MM-DD form, in which text order is date order.
std::string Today() {
    const std::chrono::year_month_day date(
        std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// Only ASCII letters are folded, independent of the locale; other bytes must match exactly. The
// size test comes first because stepping back from the end of a shorter text would leave its
// range.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(), [](char a, char b) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(a) == lower(b);
    });
}

// Paragraphs and lists as the record writes them: a blank line between blocks, a list
// directly below the paragraph that leads into it, "- " before each item.
std::string TextOfBlocks(const std::vector<channel::TextBlock>& blocks, std::string_view eol) {
    std::string text;
    bool afterParagraph = false;
    for (const channel::TextBlock& block : blocks) {
        // One line end closes the previous block and a second makes the blank line, left out only
        // for a list right after a paragraph. With "\n", the paragraph "New:", the list a, b and
        // the paragraph "End" give "New:\n- a\n- b\n\nEnd". Two lists in a row are still parted by
        // a blank line.
        if (!text.empty()) {
            text += eol;
            if (!(block.list && afterParagraph)) text += eol;
        }
        if (block.list) {
            for (std::size_t index = 0; index < block.items.size(); ++index) {
                if (index > 0) text += eol;
                text += "- " + block.items[index];
            }
        } else {
            // A paragraph keeps its whole text in the first item, so a block that is not a list
            // must have at least one.
            text += block.items.front();
        }
        afterParagraph = !block.list;
    }
    return text;
}

// A comment ends at "--"; a copyright holding it cannot be written as the header comment.
bool FitsInComment(std::string_view text) {
    return text.find("--") == std::string_view::npos && !text.ends_with('-');
}

}  // namespace

channel::ChannelExport Export(const channel::ReleaseRecord& record) {
    const std::string appId = Line(record.facts.appId);
    const std::string path = MetainfoFileName(appId);
    channel::ChannelExport result;
    result.files.push_back(channel::ChannelFile{path, WriteMetainfo(record)});

    // The addresses the file holds, by the key that fills them.
    const bool fromInfoUrl = !Line(record.infoUrl).empty();
    // Each address is paired with the record key a user would edit, so a finding points at the
    // field to change. The homepage goes under company.homepage when info-url is blank.
    std::vector<std::pair<std::string, std::string>> urls = {
        {fromInfoUrl ? "info-url" : "company.homepage", channel::Homepage(record)},
        {"support-url", record.facts.supportUrl},
        {"screenshot-url", record.screenshotUrl},
    };
    // A filled license takes the place of the license address, which is then not among the
    // addresses to check.
    if (Line(record.facts.license).empty())
        urls.emplace_back("license-url", record.facts.licenseUrl);
    for (const channel::PastRelease& release : record.releases) {
        const bool current = Line(release.version) == Line(record.version);
        // Past releases carry their version in the key, as in "release-notes-url (version 1.2)",
        // so that several bad addresses can be told apart.
        urls.emplace_back(current ? "release-notes-url"
                                  : "release-notes-url (version " + Line(release.version) + ")",
                          release.notesUrl);
    }
    channel::SharedCheck shared{path, false, {}};
    for (const auto& [key, url] : urls) shared.urls.emplace_back(key, url);
    result.findings = channel::CheckShared(record, shared);

    // What the record lacks for the file.
    std::vector<std::string> covered;  // file rules the lines below already say
    const auto lacks = [&](Level level, std::string rule, std::string text,
                           std::initializer_list<std::string_view> alsoCovers) {
        // The finding copies the rule name before the next line moves it into the covered list;
        // swapping the two would leave the finding without a rule.
        result.findings.push_back(Finding{level, rule, path, std::move(text)});
        covered.push_back(std::move(rule));
        for (const std::string_view rule : alsoCovers) covered.emplace_back(rule);
    };
    if (!FitsInComment(Line(record.facts.copyright))) {
        lacks(Level::Error, "appstream/copyright",
              "copyright holds \"--\" or ends with \"-\", which the header comment cannot hold",
              {});
    }
    if (appId.empty()) {
        // A blank id would also trip the three file rules listed here, so they count as said once
        // "fill app-id" is reported.
        lacks(Level::Error, "appstream/id", "fill app-id",
              {"appstream/cid-is-not-rdns", "appstream/desktop-app-launchable-missing",
               "flathub/launchable"});
    }
    if (Line(record.name).empty()) {
        lacks(Level::Error, "appstream/name", "fill name", {"appstream/component-name-missing"});
    }
    if (SummaryOf(record).empty()) {
        lacks(Level::Error, "appstream/summary", "fill desc45",
              {"appstream/component-summary-missing"});
    }
    if (Line(record.company.name).empty()) {
        lacks(Level::Error, "appstream/developer", "fill company.name", {"flathub/developer"});
    }
    if (DescriptionOf(record).empty()) {
        lacks(Level::Error, "appstream/description", "fill desc2000",
              {"appstream/app-description-required"});
    }
    // A warning of the validator fails it, so a missing homepage stops the export.
    if (channel::Homepage(record).empty()) {
        lacks(Level::Error, "appstream/url-homepage-missing", "fill info-url", {});
    }
    if (Line(record.screenshotUrl).empty()) {
        lacks(Level::Warning, "flathub/screenshot", "fill screenshot-url", {});
    }
    if (Line(record.release).empty()) {
        lacks(Level::Error, "appstream/release", "fill release", {});
    }
    const std::string currentNotes = NoReleaseNotesText(Line(record.version));
    const bool notesLacking = channel::Blocks(record.facts.releaseNotes).empty();
    if (notesLacking) lacks(Level::Warning, "flathub/release-notes", "fill release-notes", {});

    // The rules on the file as written.
    try {
        const Metainfo metainfo = ParseMetainfo(path, result.files.front().bytes);
        for (Finding& finding : CheckMetainfo(metainfo, path, record.today)) {
            // Release notes are matched by text as well as by rule, because the rule can also
            // speak of another release. Only the line about the current version repeats the "fill
            // release-notes" warning; one about an older version is kept. The comparison relies on
            // NoReleaseNotesText giving exactly the wording of the file check.
            const bool said =
                finding.rule == "flathub/release-notes"
                    ? notesLacking && finding.text == currentNotes
                    : std::find(covered.begin(), covered.end(), finding.rule) != covered.end();
            if (!said) result.findings.push_back(std::move(finding));
        }
    } catch (const channel::ChannelError& error) {
        // Only a value the shared checks refuse (a control character) makes the file unreadable.
        if (!channel::HasErrors(result.findings)) {
            result.findings.push_back(
                Finding{Level::Error, "appstream/not-metainfo", path, error.what()});
        }
    }
    return result;
}

std::vector<Finding> CheckFiles(const channel::ChannelFiles& files) {
    // Read once, so that every file of a run is judged against the same day even if midnight
    // passes.
    const std::string today = Today();
    std::vector<Finding> findings;
    for (const channel::ChannelFile& file : files) {
        // The try block sits inside the loop: an unreadable file becomes one finding and the files
        // after it are still checked.
        try {
            for (Finding& finding :
                 CheckMetainfo(ParseMetainfo(file.path, file.bytes), file.path, today)) {
                findings.push_back(std::move(finding));
            }
        } catch (const channel::ChannelError& error) {
            findings.push_back(
                Finding{Level::Error, "appstream/not-metainfo", file.path, error.what()});
        }
    }
    return findings;
}

bool Recognises(std::string_view path, std::string_view bytes) {
    // A matching name is enough and the bytes are not looked at, so a misnamed file is only
    // refused later, when it is parsed.
    if (EndsWithIgnoringCase(path, ".metainfo.xml") || EndsWithIgnoringCase(path, ".appdata.xml")) {
        return true;
    }
    // Otherwise by the root element: the first tag that is no declaration, comment or DOCTYPE.
    for (std::size_t at = bytes.find('<'); at != std::string_view::npos;
         at = bytes.find('<', at + 1)) {
        const std::string_view rest = bytes.substr(at);
        if (rest.starts_with("<?") || rest.starts_with("<!")) {
            // A comment is skipped up to its "-->", since a ">" or a tag inside it would otherwise
            // be taken for markup of the document.
            const std::string_view end = rest.starts_with("<!--") ? "-->" : ">";
            const std::size_t close = bytes.find(end, at);
            if (close == std::string_view::npos) return false;
            // The search resumes after this position, so nothing within the skipped part is tested
            // as the root.
            at = close;
            continue;
        }
        if (!rest.starts_with("<component")) return false;
        // "<component" is 10 characters long, so index 10 is the character that ends the name.
        // "<component type=" passes, while "<components>" has an "s" there and is refused, as is a
        // text that stops right after the name.
        return rest.size() > 10 && (rest[10] == ' ' || rest[10] == '>' || rest[10] == '\t' ||
                                    rest[10] == '\n' || rest[10] == '\r' || rest[10] == '/');
    }
    return false;
}

channel::ChannelRead Read(const channel::ChannelFiles& files) {
    const auto file = std::find_if(files.begin(), files.end(), [](const channel::ChannelFile& f) {
        return Recognises(f.path, f.bytes);
    });
    if (file == files.end()) {
        throw channel::ChannelError(files.empty() ? "no metainfo file given"
                                                  : files.front().path + ": not a metainfo file");
    }
    const Metainfo metainfo = ParseMetainfo(file->path, file->bytes);
    channel::ChannelRead read;
    // Empty values are dropped, so the fields hold only what the file really states.
    const auto field = [&](std::string key, std::string value) {
        if (!value.empty()) read.fields.emplace_back(std::move(key), std::move(value));
    };
    const auto firstUrl = [&](std::string_view type) {
        const auto url = std::find_if(metainfo.urls.begin(), metainfo.urls.end(),
                                      [&](const Link& link) { return link.type == type; });
        return url == metainfo.urls.end() ? std::string() : url->value;
    };

    read.facts.appId = metainfo.id.value_or("");
    read.facts.copyright = metainfo.copyright;
    field("name", Line(metainfo.name.value_or("")));
    field("desc45", Line(metainfo.summary.value_or("")));
    field("company.name", Line(metainfo.developerName));
    // The record's long texts keep Windows line ends.
    field("desc2000", TextOfBlocks(metainfo.description, "\r\n"));
    field("info-url", firstUrl("homepage"));
    read.facts.supportUrl = firstUrl("contact");
    field("keywords", channel::JoinKeywords(metainfo.keywords));
    if (!metainfo.screenshots.empty()) {
        // The screenshot marked as default wins; without such a mark the first one stands in.
        const auto shown = std::find_if(metainfo.screenshots.begin(), metainfo.screenshots.end(),
                                        [](const Screenshot& s) { return s.isDefault; });
        field("screenshot-url",
              (shown == metainfo.screenshots.end() ? metainfo.screenshots.front() : *shown).image);
    }

    const std::string license = Line(metainfo.projectLicense.value_or(""));
    constexpr std::string_view kProprietary = "LicenseRef-proprietary";
    // The prefix must be the whole license or be followed by "=", and what follows the "=" is the
    // license address. "LicenseRef-proprietary-x" is neither and goes to the general license
    // reader. A bare prefix sets no address.
    if (license.starts_with(kProprietary) &&
        (license.size() == kProprietary.size() || license[kProprietary.size()] == '=')) {
        if (license.size() > kProprietary.size() + 1) {
            read.facts.licenseUrl = license.substr(kProprietary.size() + 1);
        }
    } else {
        channel::ReadLicense(license, kChannel, file->path, read);
    }

    // The newest release is the version; the list is newest first, but a file need not be.
    const Release* newest = nullptr;
    for (const Release& release : metainfo.releases) {
        const std::string date = release.date.value_or("");
        // Only the first 10 characters count, so a time of day does not matter: "2024-03-01" beats
        // "2024-02-28T09:00". A release without a date compares as empty and loses to any dated
        // one, and on a tie the earlier entry in the file stays.
        if (!newest || date.compare(0, 10, newest->date.value_or(""), 0, 10) > 0) {
            newest = &release;
        }
    }
    if (newest) {
        field("version", Line(newest->version.value_or("")));
        std::string date = Line(newest->date.value_or(""));
        // A timestamp is cut to its date, "2024-03-01T12:00:00Z" to "2024-03-01", but only if
        // those 10 characters are a real ISO date. Anything else is passed on whole.
        if (date.size() > 10 && date[10] == 'T' && channel::IsIsoDate(date.substr(0, 10))) {
            date.resize(10);
        }
        field("release", date);
        // Unlike the long description above, the notes are joined with a bare "\n".
        read.facts.releaseNotes = TextOfBlocks(newest->notes, "\n");
        if (!newest->urls.empty()) read.facts.releaseNotesUrl = newest->urls.front();
    }
    return read;
}

}  // namespace pregonix::appstream
