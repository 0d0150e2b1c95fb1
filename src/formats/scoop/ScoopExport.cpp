/*
 * Builds a manifest from a release record and returns it with its findings. Export runs the shared
 * checks first, then PlanInstallers picks which installers are written and where, and the JSON
 * document is filled from that plan. AutoupdateUrl turns the chosen addresses into patterns for
 * later versions. Last, the written bytes go through CheckManifest, with flags set from the
 * earlier findings so that one cause is not reported twice. The flags must therefore be complete
 * before that final check.
 */
#include <algorithm>
#include <optional>

#include "formats/channel/ChannelText.h"
#include "formats/channel/SharedChecks.h"
#include "formats/scoop/Scoop.h"
#include "formats/scoop/ScoopJson.h"

namespace pregonix::scoop {
namespace {

using channel::Finding;
using channel::Installer;
using channel::Level;
using channel::ReleaseRecord;
using detail::Json;

// Changes ASCII letters only, whatever the locale, and leaves the bytes of longer UTF-8 characters
// as they are.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

// "end" must be given in lower case, since only the tail of the text is lowered. The size test
// comes first so that the subtraction cannot wrap around.
bool EndsWithNoCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && Lower(text.substr(text.size() - end.size())) == end;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Replaced(std::string_view text, char from, std::string_view to) {
    std::string out;
    for (const char c : text) {
        if (c == from) {
            out += to;
        } else {
            out += c;
        }
    }
    return out;
}

// Indexes start at 0 and findings count from 1. The leading blank lets callers append the result
// directly to a word.
std::string Which(std::size_t index) {
    return " (installer " + std::to_string(index + 1) + ")";
}

// An installer as the manifest writes it: where it goes ("" for the top level) and what it adds.
struct Placed {
    // Points into the record's installer list, so a Placed must not outlive the record or a change
    // to that list.
    const Installer* installer;
    std::size_t index;
    // Empty for the top level.
    std::string_view key;
    std::string url;  // with the fragment that names the local file
    Json args;        // installer.args, or null
    std::string bin;  // a portable program's file, or ""
};

// Members with nothing to say are left out rather than written empty. That keeps the results
// comparable: Export tests them for equality to decide whether they can move to the top level.
Json Extras(const Placed& placed, const std::string& name) {
    Json extras = Json::object();
    if (!placed.args.is_null()) extras["installer"]["args"] = placed.args;
    if (!placed.bin.empty()) {
        extras["bin"] = placed.bin;
        // The arrays are built explicitly because the JSON library reads a braced list of pairs
        // that start with a text as an object: {{"a.exe", "Name"}} would become a member "a.exe",
        // not a list holding a list.
        extras["shortcuts"] = Json::array({Json::array({placed.bin, name})});
    }
    return extras;
}

// The record's own rules, in its terms, and where each installer goes.
struct Plan {
    std::vector<Finding> findings;
    std::vector<Placed> placed;
};

// Works in three passes: findings on each installer, the choice of one per architecture, then the
// address, switches and file name for those chosen. The first pass covers installers that the
// second leaves out, so their mistakes are reported too.
Plan PlanInstallers(const ReleaseRecord& record, const std::string& file) {
    Plan plan;
    const auto add = [&](Level level, std::string rule, std::string text) {
        plan.findings.push_back(Finding{level, std::move(rule), file, std::move(text)});
    };
    const std::vector<Installer>& installers = record.facts.installers;
    for (std::size_t index = 0; index < installers.size(); ++index) {
        const Installer& installer = installers[index];
        const std::string which = Which(index);
        // Comes before the lookup in the known types so that this type gets its own text. An empty
        // type passes here without a finding.
        if (installer.type == "msix") {
            add(Level::Error, "scoop/unsupported-type",
                "installer.type msix" + which + ": Scoop cannot install an MSIX package");
        } else if (!installer.type.empty() &&
                   std::find(std::begin(channel::kInstallerTypes),
                             std::end(channel::kInstallerTypes),
                             installer.type) == std::end(channel::kInstallerTypes)) {
            add(Level::Error, "scoop/unsupported-type",
                "installer.type " + installer.type + which + " is not a known installer type");
        }
        if (!installer.arch.empty() &&
            std::find(std::begin(channel::kArchitectures), std::end(channel::kArchitectures),
                      installer.arch) == std::end(channel::kArchitectures)) {
            add(Level::Error, "scoop/unsupported-arch",
                "installer.arch " + installer.arch + which + " is not x64, x86, arm64 or neutral");
        }
        // Only these two types have their switches copied into the manifest below, so the others
        // need none here.
        if ((installer.type == "exe" || installer.type == "burn") &&
            channel::Line(installer.silent).empty()) {
            add(Level::Error, "scoop/silent-args",
                "Scoop runs an " + installer.type +
                    " installer with its silent switches: fill installer.silent" + which);
        }
        if (installer.url.find('#') != std::string::npos) {
            add(Level::Warning, "scoop/url-fragment",
                "installer.url" + which +
                    " holds \"#\", which Scoop reads as the downloaded file's name: " +
                    installer.url);
        }
    }

    // One installer per architecture; a neutral one only when it stands alone, because Scoop
    // would take it for every architecture the others do not name.
    std::vector<std::pair<std::size_t, std::string_view>> chosen;
    for (std::size_t index = 0; index < installers.size(); ++index) {
        const Installer& installer = installers[index];
        // Having no value and having an empty one differ: none means the installer has no place in
        // the manifest, "" means the top level.
        std::optional<std::string_view> key;
        for (const detail::ArchKey& arch : detail::kArchKeys) {
            if (installer.arch == arch.arch) key = arch.key;
        }
        if (installer.arch == "neutral" && installers.size() == 1) key = "";
        // A neutral installer among others is explained here. An unknown architecture is passed
        // over in silence, since the first pass has reported it.
        if (!key) {
            if (installer.arch == "neutral") {
                add(Level::Warning, "scoop/unused-installer",
                    "installer " + std::to_string(index + 1) +
                        " is not written: Scoop takes a neutral installer only when it is the "
                        "only one");
            }
            continue;
        }
        // The first installer in the record's order wins. If installers 1 and 3 are both x64, 3 is
        // left out and its warning names 1, which is why the index is stored beside the key.
        const auto same = std::find_if(chosen.begin(), chosen.end(),
                                       [&](const auto& entry) { return entry.second == *key; });
        if (same != chosen.end()) {
            add(Level::Warning, "scoop/unused-installer",
                "installer " + std::to_string(index + 1) + " is not written: installer " +
                    std::to_string(same->first + 1) + " has the same architecture");
            continue;
        }
        chosen.emplace_back(index, *key);
    }
    // The manifest's order: 64bit, 32bit, arm64, then the top level.
    const auto rank = [](std::string_view key) {
        for (std::size_t at = 0; at < std::size(detail::kArchKeys); ++at) {
            if (detail::kArchKeys[at].key == key) return at;
        }
        // The empty key is not in the table, so it gets a rank past the last entry and sorts to
        // the end.
        return std::size(detail::kArchKeys);
    };
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&](const auto& a, const auto& b) { return rank(a.second) < rank(b.second); });

    for (const auto& [index, key] : chosen) {
        const Installer& installer = installers[index];
        Placed placed{&installer, index, key, installer.url, nullptr, ""};
        const std::string type = installer.type;
        if (type == "msi" || type == "wix") {
            // The fragment gives the download a local name; it is not needed when the address
            // already ends in ".msi", in any letter case.
            if (!EndsWithNoCase(channel::UrlFileName(installer.url), ".msi")) {
                placed.url += detail::kMsiFragment;
            }
        } else if (type == "nullsoft") {
            placed.url += detail::kSevenZipFragment;
        } else if (type == "exe" || type == "burn") {
            const std::string silent = channel::Line(installer.silent);
            Json args = Json::array();
            // Cuts the switches at each blank. "/S /norestart" has 13 characters: the blank at 2
            // gives "/S" and start 3; no further blank is found, so min turns npos into 13, the
            // rest becomes "/norestart", and start 14 ends the loop.
            for (std::size_t start = 0; start < silent.size();) {
                const std::size_t end = std::min(silent.find(' ', start), silent.size());
                args.push_back(silent.substr(start, end - start));
                start = end + 1;
            }
            // One switch is written as a text, several as a list. With none, args stays null and
            // Extras writes no installer member.
            if (args.size() == 1) {
                placed.args = args[0];
            } else if (!args.empty()) {
                placed.args = std::move(args);
            }
        } else if (type == "portable") {
            // A portable download is the program itself, so its file name serves as both the
            // command and the shortcut's target.
            placed.bin = channel::UrlFileName(installer.url);
        }
        plan.placed.push_back(std::move(placed));
    }

    // Counts only the installers that will be written: one left out above cannot cause a mix. The
    // cast matches the signed type count_if returns.
    const auto inno = std::count_if(plan.placed.begin(), plan.placed.end(),
                                    [](const Placed& p) { return p.installer->type == "inno"; });
    if (inno != 0 && inno != static_cast<std::ptrdiff_t>(plan.placed.size())) {
        add(Level::Error, "scoop/mixed-innosetup",
            "some installers are inno and others not; Scoop's innosetup flag holds for all of "
            "them: give every architecture the same installer type");
    }
    return plan;
}

}  // namespace

// Tries the four spellings in turn and returns the address with the first acceptable match
// replaced. For version 1.2.3, "app-1.2.3.exe" becomes "app-$version.exe", "app-1_2_3.exe" uses
// $underscoreVersion and "app123.exe" uses $cleanVersion.
std::string AutoupdateUrl(std::string_view url, std::string_view version) {
    if (version.empty()) return {};
    // The file name ends before a query or fragment, so a version found there is not replaced.
    // With neither present, min turns npos into the full length.
    const std::size_t end = std::min(url.find_first_of("?#"), url.size());
    const std::size_t slash = url.substr(0, end).rfind('/');
    if (slash == std::string_view::npos) return {};
    const std::string_view name = url.substr(slash + 1, end - slash - 1);
    std::string clean(version);
    std::erase_if(clean, [](char c) { return c == '.' || c == '_' || c == '-'; });
    // The order decides ties: for a version without separators, such as "12", all four values are
    // equal and $version is taken.
    const std::pair<std::string_view, std::string> tokens[] = {
        {"$version", std::string(version)},
        {"$underscoreVersion", Replaced(version, '.', "_")},
        {"$dashVersion", Replaced(version, '.', "-")},
        {"$cleanVersion", clean},
    };
    for (const auto& [token, value] : tokens) {
        // A version made of separators alone leaves nothing in the clean form, and an empty text
        // would be found at position 0.
        if (value.empty()) continue;
        // A match inside a longer number is passed over and the search goes on one character
        // later. For version 1.2 in "app-11.2-1.2.exe", the match at 5 follows a digit, while the
        // one at 9 stands free, giving "app-11.2-$version.exe".
        for (std::size_t at = name.find(value); at != std::string_view::npos;
             at = name.find(value, at + 1)) {
            const bool digitBefore = at > 0 && IsDigit(name[at - 1]) && IsDigit(value.front());
            const std::size_t after = at + value.size();
            const bool digitAfter =
                after < name.size() && IsDigit(name[after]) && IsDigit(value.back());
            if (digitBefore || digitAfter) continue;
            std::string out(url.substr(0, slash + 1 + at));
            out += token;
            // Everything after the match is kept, including the query and the fragment that names
            // the local file. A second occurrence of the version stays as it is.
            out += url.substr(slash + 1 + after);
            return out;
        }
    }
    return {};
}

// Always returns one file, even when there are error findings, so the caller has to look at the
// findings before using it.
channel::ChannelExport Export(const ReleaseRecord& record) {
    const std::string app = channel::Slug(record.name);
    const std::string file = "bucket/" + app + ".json";
    const std::string name = channel::Line(record.name);
    const std::string version = channel::Line(record.version);
    const std::string description = channel::Line(channel::First({record.desc45, record.desc80}));
    const std::string homepage = channel::Line(channel::Homepage(record));
    const std::string licenseUrl = channel::Line(record.facts.licenseUrl);
    const std::string padXmlUrl = channel::Line(record.padXmlUrl);
    const std::optional<std::string> license = channel::LicenseWord(record);

    channel::ChannelExport result;
    result.findings = channel::CheckShared(
        record,
        channel::SharedCheck{
            file,
            true,
            {{channel::Line(record.infoUrl).empty() ? "company.homepage" : "info-url", homepage},
             {"license-url", licenseUrl},
             {"pad-xml-url", padXmlUrl}},
        });
    detail::AlreadyReported reported;
    // PlanInstallers reports a "#" in the record's own address, and the fragments in the manifest
    // may be ones added there, so the manifest's rule would repeat or misplace the finding.
    reported.urlFragment = true;
    // Maps findings to flags by rule name and, for all/url, by how the text begins: an installer's
    // address sets one flag, the others a second. If the shared checks change those words,
    // duplicates appear or findings go missing.
    for (const Finding& finding : result.findings) {
        if (finding.rule == "all/no-installer" || finding.rule == "all/installer-incomplete" ||
            (finding.rule == "all/url" && finding.text.starts_with("installer.url"))) {
            reported.installers = true;
        } else if (finding.rule == "all/url") {
            reported.addresses = true;
        }
    }
    if (app.empty()) {
        result.findings.push_back(Finding{Level::Error, "scoop/name", file,
                                          "the manifest is named after the program: fill name"});
    }
    if (!license) {
        result.findings.push_back(Finding{Level::Error, "all/license", file, "fill license"});
        // The finding just added asks for the license, so the manifest check must not also
        // complain that the member is absent.
        reported.license = true;
    }
    Plan plan = PlanInstallers(record, file);
    for (Finding& finding : plan.findings) {
        // An installer of unknown architecture gets no place, which can leave the manifest without
        // a url. The flag keeps that from being reported as a second problem.
        if (finding.rule == "scoop/unsupported-type" || finding.rule == "scoop/unsupported-arch") {
            reported.installers = true;
        }
        result.findings.push_back(std::move(finding));
    }

    Json document = Json::object();
    // Empty values are left out instead of written as "", so the final check can name them as
    // missing and say which field to fill.
    if (!version.empty()) document["version"] = version;
    if (!description.empty()) document["description"] = description;
    if (!homepage.empty()) document["homepage"] = homepage;
    if (license) {
        if (licenseUrl.empty()) {
            document["license"] = *license;
        } else {
            Json object = Json::object();
            object["identifier"] = *license;
            object["url"] = licenseUrl;
            document["license"] = std::move(object);
        }
    }

    // installer.args, bin and shortcuts go to the top level when every installer gives the
    // same, else into each architecture.
    std::vector<Json> extras;
    // Parallel to plan.placed: the same index means the same installer in both, and later in
    // updates.
    for (const Placed& placed : plan.placed) extras.push_back(Extras(placed, name));
    // With no installers this is true without reading extras[0], so the code that uses extras[0]
    // later tests for an empty list itself.
    const bool shared =
        std::all_of(extras.begin(), extras.end(), [&](const Json& e) { return e == extras[0]; });

    Json architecture = Json::object();
    std::optional<std::size_t> top;
    for (std::size_t at = 0; at < plan.placed.size(); ++at) {
        const Placed& placed = plan.placed[at];
        if (placed.key.empty()) {
            // At most one installer has the empty key, as PlanInstallers gives it only to a
            // neutral one that stands alone.
            top = at;
            continue;
        }
        Json entry = Json::object();
        entry["url"] = placed.url;
        // Written in lower case whatever the record uses. Without a value the member is left out,
        // and the final check can report the url that has no hash.
        if (!placed.installer->sha256.empty()) entry["hash"] = Lower(placed.installer->sha256);
        if (!shared) {
            for (const auto& [key, value] : extras[at].items()) entry[key] = value;
        }
        architecture[std::string(placed.key)] = std::move(entry);
    }
    if (!architecture.empty()) document["architecture"] = std::move(architecture);
    if (top) {
        const Installer& installer = *plan.placed[*top].installer;
        document["url"] = plan.placed[*top].url;
        if (!installer.sha256.empty()) document["hash"] = Lower(installer.sha256);
    }
    // The flag holds for the whole manifest, so it is set only when all placed installers agree.
    // The test for an empty plan is needed because all_of is true for no installers.
    if (!plan.placed.empty() &&
        std::all_of(plan.placed.begin(), plan.placed.end(),
                    [](const Placed& p) { return p.installer->type == "inno"; })) {
        document["innosetup"] = true;
    }
    if (shared && !extras.empty()) {
        for (const auto& [key, value] : extras[0].items()) document[key] = value;
    }
    if (!padXmlUrl.empty()) {
        Json checkver = Json::object();
        checkver["url"] = padXmlUrl;
        checkver["xpath"] = detail::kCheckverXpath;
        document["checkver"] = std::move(checkver);
    }
    // Autoupdate only when every installer's new address can be made from the new version.
    std::vector<std::string> updates;
    // The placed address is used, so a fragment added for Scoop also stays in the address for
    // later versions.
    for (const Placed& placed : plan.placed) updates.push_back(AutoupdateUrl(placed.url, version));
    // One address without the version drops autoupdate altogether. The first test is needed
    // because none_of is true for an empty list.
    if (!updates.empty() &&
        std::none_of(updates.begin(), updates.end(), [](const auto& u) { return u.empty(); })) {
        // A portable program's file is named like its download, so its bin and shortcut
        // follow the new version too (Scoop updates every member autoupdate names).
        const auto renamed = [&](std::size_t at) {
            Placed next = plan.placed[at];
            // The file name is taken from the pattern, so "tool-1.2.exe" becomes
            // "tool-$version.exe" in both bin and the shortcut.
            if (!next.bin.empty()) next.bin = channel::UrlFileName(updates[at]);
            Json extras = Extras(next, name);
            // The switches stay in the main part of the manifest; of the extras, autoupdate
            // carries just the bin and shortcuts.
            extras.erase("installer");
            return extras;
        };
        Json autoupdate = Json::object();
        for (std::size_t at = 0; at < plan.placed.size(); ++at) {
            if (plan.placed[at].key.empty()) {
                autoupdate["url"] = updates[at];
                continue;
            }
            // The [] operator creates the architecture object and this entry on first use. The
            // reference is good for this round only, as adding another entry may move it.
            Json& entry = autoupdate["architecture"][std::string(plan.placed[at].key)];
            entry["url"] = updates[at];
            if (!shared) {
                const Json extras = renamed(at);
                for (const auto& [key, value] : extras.items()) entry[key] = value;
            }
        }
        if (shared) {
            // The installers' extras are equal here, so the first one stands for all.
            const Json extras = renamed(0);
            for (const auto& [key, value] : extras.items()) autoupdate[key] = value;
        }
        document["autoupdate"] = std::move(autoupdate);
    }

    // The check runs on the bytes that are delivered, not on the document in memory, so line ends
    // and layout are covered as well. All flags have been set by now.
    const std::string bytes = detail::WriteManifest(document);
    for (Finding& finding : detail::CheckManifest(file, bytes, reported)) {
        result.findings.push_back(std::move(finding));
    }
    result.files.push_back(channel::ChannelFile{file, bytes});
    return result;
}

}  // namespace pregonix::scoop
