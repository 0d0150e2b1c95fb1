#include "ops/SiteOperations.h"

#include <unordered_map>

#include "ops/DisplayOrder.h"
#include "ops/ProgramOperations.h"
#include "store/FileError.h"
#include "store/FileNames.h"
#include "store/FixedText.h"
#include "store/History.h"
#include "store/SiteList.h"
#include "text/Control.h"

namespace pregonix::app {

namespace {

// The history file of the version named by a program file, or "" when the file is not a
// version of the program. `upperName` is `name` upper-cased.
std::string VersionHistoryName(std::string_view programFile, std::string_view name,
                               std::string_view upperName) {
    const std::string_view trimmed = store::TrimView(programFile);
    if (store::UpperAscii(trimmed).find(upperName) == std::string::npos) return {};
    const std::string_view base = trimmed.substr(0, trimmed.size() >= 4 ? trimmed.size() - 4 : 0);
    // A base no longer than the name leaves no version text to cut.
    if (base.size() <= name.size()) return {};
    const std::size_t n = base.size() - name.size() - 1;
    std::string file = std::string(name) + " " + std::string(base.substr(base.size() - n)) + ".hst";
    try {
        store::CheckFileName(file);
    } catch (const store::FileError&) {
        // No history is ever written under a name that is not a valid file name, so such a
        // file can hold no success to report.
        return {};
    }
    return file;
}

// Calls `visit` with every site of the list that the program's history does not name, in list
// order, as views that live for the call.
template <typename Visit>
void ForEachPendingSite(const store::Folder& folder, std::string_view program, SiteList list,
                        Visit visit) {
    // The history is read once and looked up in a flat set, whatever the number of sites.
    const std::string history = store::ReadHistoryBytes(folder, store::HistoryFileName(program));
    const store::ViewSet recorded = store::RecordedSiteViews(store::HistoryFieldViews(history));
    const std::string bytes = store::ReadSiteListBytes(folder, SiteListWord(list));
    const std::vector<store::SiteView> sites = store::SiteViews(bytes);
    // Hashed first and looked up a few sites behind, so a long list does not wait on memory.
    std::vector<std::size_t> hashes(sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) hashes[i] = store::ViewSet::Hash(sites[i].tech);
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (i + kAhead < sites.size()) recorded.Prefetch(hashes[i + kAhead]);
        if (i + kAhead / 2 < sites.size()) recorded.PrefetchText(hashes[i + kAhead / 2]);
        if (!recorded.Contains(sites[i].tech, hashes[i])) visit(sites[i]);
    }
}

std::string AtPosition(std::size_t at) {
    return " at position " + std::to_string(at + 1);
}

std::optional<std::string> ControlCharacterRefusal(std::string_view text, std::string_view what) {
    const std::size_t at = text::FindControlByte(text);
    if (at == std::string_view::npos) return std::nullopt;
    return std::string(what) + " holds " +
           text::ControlCharacterName(static_cast<unsigned char>(text[at])) + AtPosition(at);
}

}  // namespace

void CreateMissingSiteList(const store::Folder& folder, SiteList list) {
    store::EnsureFileExists(folder, store::SiteListFileName(SiteListWord(list)));
}

std::optional<std::string> AddressRefusal(std::string_view tech) {
    if (const std::size_t at = tech.find(','); at != std::string_view::npos) {
        return "the address holds a comma" + AtPosition(at) +
               ", where its history would end it: a site recorded as done would still be "
               "listed";
    }
    if (const std::size_t at = tech.find(store::kDegreeSign); at != std::string_view::npos) {
        return "the address holds the degree sign (\xB0)" + AtPosition(at) +
               ", where the site list divides address and name";
    }
    return ControlCharacterRefusal(tech, "the address");
}

std::optional<std::string> SiteNameRefusal(std::string_view nick) {
    return ControlCharacterRefusal(nick, "the name");
}

std::vector<store::SiteRecord> ListSites(const store::Folder& folder, SiteList list) {
    return store::ReadSites(folder, SiteListWord(list));
}

std::vector<std::string> SiteLinesOf(const std::vector<store::SiteRecord>& sites) {
    std::vector<std::string> lines;
    lines.reserve(sites.size());
    for (const store::SiteRecord& site : sites) lines.push_back(store::JoinSite(site));
    return InDisplayOrder(std::move(lines));
}

void AddSite(const store::Folder& folder, SiteList list, const store::SiteRecord& site) {
    store::AddSite(folder, SiteListWord(list), site);
}

void EditSite(const store::Folder& folder, SiteList list, std::string_view oldTech,
              const store::SiteRecord& site) {
    store::ReplaceSite(folder, SiteListWord(list), oldTech, site);
}

void RemoveSite(const store::Folder& folder, SiteList list, std::string_view tech) {
    store::DeleteSite(folder, SiteListWord(list), tech);
}

std::vector<store::SiteRecord> PendingSites(const store::Folder& folder, std::string_view program,
                                            SiteList list) {
    std::vector<store::SiteRecord> pending;
    ForEachPendingSite(folder, program, list, [&](const store::SiteView& site) {
        pending.push_back({std::string(site.tech), std::string(site.nick)});
    });
    return pending;
}

std::vector<std::string> PendingSiteLines(const store::Folder& folder, std::string_view program,
                                          SiteList list) {
    std::vector<std::string> lines;
    ForEachPendingSite(folder, program, list, [&](const store::SiteView& site) {
        lines.push_back(store::JoinSite(site.tech, site.nick));
    });
    return InDisplayOrder(std::move(lines));
}

std::string PickedAddress(std::string_view siteLine) {
    std::string whole(siteLine);
    std::string tech;
    std::string nick;
    store::SplitSite(whole, tech, nick);
    return tech;
}

std::vector<std::string> PastHistoryFiles(const store::Folder& folder, std::string_view name) {
    const std::string trimmedName = store::Trim(name);
    // An empty name is part of every file name, but no version's history can be found from it.
    if (trimmedName.empty()) return {};
    const std::string upperName = store::UpperAscii(trimmedName);
    std::vector<std::string> histories;
    for (const std::string& file : ListProgramFiles(folder)) {
        std::string history = VersionHistoryName(file, trimmedName, upperName);
        if (!history.empty()) histories.push_back(std::move(history));
    }
    return histories;
}

std::vector<std::string> PastSuccesses(const store::Folder& folder, std::string_view name,
                                       std::string_view site) {
    const std::string trimmedSite = store::Trim(site);
    std::vector<std::string> report;
    // Files that differ only in letter case lead to the same history: it is read once.
    std::unordered_map<std::string, std::size_t> successes;
    for (const std::string& history : PastHistoryFiles(folder, name)) {
        auto [it, fresh] = successes.try_emplace(history, 0);
        if (fresh) {
            for (const std::string& field : store::ReadHistoryFields(folder, history)) {
                if (store::IsSuccessWith(field, trimmedSite)) ++it->second;
            }
        }
        report.insert(report.end(), it->second, history);
    }
    return report;
}

std::vector<PastSuccess> PastSuccessesByVersion(const store::Folder& folder, std::string_view name,
                                                std::string_view site) {
    // Each history is name, blank, version and ".hst", and lists its successes together.
    const std::size_t prefix = store::Trim(name).size() + 1;
    constexpr std::size_t kSuffix = std::string_view(".hst").size();
    std::vector<PastSuccess> versions;
    for (std::string& history : PastSuccesses(folder, name, site)) {
        if (!versions.empty() && versions.back().history == history) {
            ++versions.back().successes;
            continue;
        }
        std::string version = history.substr(prefix, history.size() - prefix - kSuffix);
        versions.push_back({std::move(version), std::move(history), 1});
    }
    return versions;
}

}  // namespace pregonix::app
