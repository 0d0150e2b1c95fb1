/*
 * Builds a table of sites against the versions of one program, showing where each submission
 * succeeded, failed or is still to do. ComputeOverview gathers the versions, sorts them oldest
 * first with CompareVersions, makes rows from the site lists, and then fills the cells from each
 * version's history, adding rows for sites that only a history names. A RowIndex for each list
 * finds the row of an address. Rows and indexes hold views into the list and history bytes, so
 * those bytes must stay in place until the texts are copied into the result at the end.
 */
#include "ops/SubmissionOverview.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "ops/HistoryOperations.h"
#include "ops/ProgramOperations.h"
#include "store/FileError.h"
#include "store/FixedText.h"
#include "store/History.h"
#include "store/SiteList.h"

namespace pregonix::app {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The run of digits or of other characters at the start of `text`.
std::string_view NextRun(std::string_view text) {
    // `text` must not be empty, as its first character decides the kind of run; CompareVersions
    // calls this only while both rests have text.
    const bool digits = IsDigit(text.front());
    std::size_t end = 1;
    while (end < text.size() && IsDigit(text[end]) == digits) ++end;
    return text.substr(0, end);
}

// Compares digit runs without converting them, so a run of any length cannot overflow. Leading
// zeros are dropped first, after which the longer run is the larger number: "10" comes after "9"
// and "007" equals "7". A run of zeros alone becomes empty and so sorts below other numbers.
std::strong_ordering CompareNumbers(std::string_view a, std::string_view b) {
    const auto significant = [](std::string_view run) {
        const std::size_t first = run.find_first_not_of('0');
        return first == std::string_view::npos ? std::string_view() : run.substr(first);
    };
    a = significant(a);
    b = significant(b);
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
}

// Letter case is ignored for A to Z alone, and a word that begins another comes before it.
std::strong_ordering CompareWords(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (const auto order = Lower(a[i]) <=> Lower(b[i]); order != 0) return order;
    }
    return a.size() <=> b.size();
}

// The two-letter list codes a history line begins with.
std::string_view SectionPrefix(bool ok, SiteList list) {
    if (list == SiteList::Web) return ok ? "OK W" : "NO W";
    return ok ? "OK M" : "NO M";
}

// The line of `bytes` that `field` (a view into them) is on, counted from 1.
std::size_t LineOf(std::string_view bytes, std::string_view field) {
    // Pointer subtraction, valid only because `field` points into `bytes`; a copy of the field
    // would not do.
    const auto before = static_cast<std::size_t>(field.data() - bytes.data());
    return 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + before, '\n'));
}

struct HistoryLineRead {
    SiteList list;
    bool ok;
    std::string_view site;
    store::Date date;
};

// One history field as an outcome: refused when it is none.
HistoryLineRead ReadOutcome(std::string_view field, std::string_view bytes, std::string_view file) {
    const bool ok = field.starts_with("OK");
    // In "OK W" and "NO M" the list letter is at index 3. Any other letter is taken as Web here
    // and then fails the section check below.
    const SiteList list = field.size() > 3 && field[3] == 'M' ? SiteList::Mail : SiteList::Web;
    if (store::InSection(field, SectionPrefix(ok, list))) {
        const std::optional<std::string_view> site = store::SiteNamedBy(field);
        // The date and the ": " after it only: the site is already in hand, and a copy of it
        // for every line would cost more than the rest of the reading.
        const HistoryEntry entry = ParseHistoryEntry(field.substr(5, 10));
        if (site && entry.date) return {list, ok, *site, *entry.date};
    }
    throw store::ContentError(std::string(file),
                              "line " + std::to_string(LineOf(bytes, field)) +
                                  " is not an outcome (OK or NO, W or M, a date mm/dd/yy, "
                                  "\": \" and the site): \"" +
                                  std::string(field.substr(0, 60)) + "\"");
}

// From an address to its row, in one flat table (open addressing, linear probing), so that the
// lines of long histories can ask for the slot they will want a few lines ahead: a node-based
// map waits on memory at every line.
class RowIndex {
  public:
    // `expected` is a hint for the first size; the table still grows when more addresses come.
    explicit RowIndex(std::size_t expected) { Grow(expected); }

    static std::size_t Hash(std::string_view text) { return std::hash<std::string_view>{}(text); }

    void Prefetch(std::size_t hash) const {
#if defined(__GNUC__)
        __builtin_prefetch(&slots_[hash & mask_]);
#else
        (void)hash;
#endif
    }
    // The second step, a few lines later, once the slot has arrived: the text it points to.
    void PrefetchText(std::size_t hash) const {
#if defined(__GNUC__)
        const Slot& slot = slots_[hash & mask_];
        if (slot.row != kEmpty) __builtin_prefetch(slot.text.data());
#else
        (void)hash;
#endif
    }

    // The row of `text`, or `fresh` when it has none yet, which it then gets; and whether it was
    // new.
    std::pair<std::size_t, bool> Emplace(std::string_view text, std::size_t hash,
                                         std::size_t fresh) {
        // Grows before the table would be more than half full, so an empty slot is there to end
        // the probing below. With 16 slots the ninth address triggers it (9 * 2 > 16), and
        // Grow(16) then needs at least 34 slots and makes 64.
        if ((count_ + 1) * 2 > slots_.size()) Grow(slots_.size());
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.row == kEmpty) {
                slot = {hash, text, fresh};
                ++count_;
                return {fresh, true};
            }
            // The stored hash is compared first, so the text is read only when the hashes agree.
            if (slot.hash == hash && slot.text == text) return {slot.row, false};
        }
    }

  private:
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
    struct Slot {
        std::size_t hash = 0;
        // A view, not a copy: the bytes it points into must outlive the index.
        std::string_view text;
        std::size_t row = kEmpty;
    };

    // The size stays a power of two, which lets `hash & mask_` stand for the remainder: room for
    // 10 addresses asks for 22 slots and gets 32. Old entries are placed by their stored hashes,
    // and as they are known to differ, no texts are compared.
    void Grow(std::size_t atLeast) {
        std::size_t size = 16;
        while (size < atLeast * 2 + 2) size *= 2;
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(size));
        mask_ = size - 1;
        for (const Slot& slot : old) {
            if (slot.row == kEmpty) continue;
            std::size_t i = slot.hash & mask_;
            while (slots_[i].row != kEmpty) i = (i + 1) & mask_;
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

std::string_view ListWordOf(OverviewLists lists, std::size_t which) {
    if (lists == OverviewLists::Web) return which == 0 ? SiteListWord(SiteList::Web) : "";
    if (lists == OverviewLists::Mail) return which == 0 ? SiteListWord(SiteList::Mail) : "";
    return which == 0 ? SiteListWord(SiteList::Web) : SiteListWord(SiteList::Mail);
}

}  // namespace

// Walks both texts run by run, so "1.9" comes before "1.10", where plain text order would put it
// after. The first runs that differ decide.
std::strong_ordering CompareVersions(std::string_view a, std::string_view b) {
    std::string_view restA = a;
    std::string_view restB = b;
    while (!restA.empty() && !restB.empty()) {
        const std::string_view runA = NextRun(restA);
        const std::string_view runB = NextRun(restB);
        const bool digitsA = IsDigit(runA.front());
        const bool digitsB = IsDigit(runB.front());
        std::strong_ordering order = std::strong_ordering::equal;
        if (digitsA && digitsB) {
            order = CompareNumbers(runA, runB);
        } else if (digitsA != digitsB) {
            // A number before a word at the same place: "2.1" before "2.a".
            order = digitsA ? std::strong_ordering::less : std::strong_ordering::greater;
        } else {
            order = CompareWords(runA, runB);
        }
        if (order != 0) return order;
        // Equal runs can differ in length ("01" and "1"), so each rest is cut by its own run.
        restA.remove_prefix(runA.size());
        restB.remove_prefix(runB.size());
    }
    // The text that ends first is the older version: "1.2" before "1.2.1".
    if (restA.empty() != restB.empty())
        return restA.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
    // "1.0" and "1.00" are equal run by run, so the bytes decide, and only identical texts compare
    // equal.
    return a.compare(b) <=> 0;
}

SubmissionOverview ComputeOverview(const store::Folder& folder, std::string_view name,
                                   OverviewLists lists) {
    SubmissionOverview overview;
    overview.program = store::Trim(name);
    const std::string upperName = store::UpperAscii(overview.program);
    for (const ProgramVersion& version : ListProgramVersions(folder)) {
        if (store::UpperAscii(version.name) != upperName) continue;
        overview.versions.push_back({version.version,
                                     HistoryFileOf(version.name + " " + version.version),
                                     version.retired});
    }
    // Sorted oldest first; the searches for the newest active version and the newest success below
    // run from the end and rely on this.
    std::stable_sort(overview.versions.begin(), overview.versions.end(),
                     [](const OverviewVersion& a, const OverviewVersion& b) {
                         return CompareVersions(a.version, b.version) < 0;
                     });
    if (overview.versions.empty()) return overview;
    const std::size_t count = overview.versions.size();
    // Stays unset when every version is retired, and then stale and retry are not worked out
    // below.
    for (std::size_t i = count; i-- > 0;) {
        if (!overview.versions[i].retired) {
            overview.newestActive = i;
            break;
        }
    }

    // Rows refer to the list's and the histories' bytes until the end, where their texts are
    // copied out once.
    struct Row {
        SiteList list;
        std::string_view site;
        std::string_view name;
        bool inList;
        std::vector<OverviewCell> cells;
    };
    std::vector<Row> rows;
    std::vector<std::string> listBytes;
    const std::size_t listCount = lists == OverviewLists::Both ? 2 : 1;
    // One index per list, from the address to its row.
    std::vector<RowIndex> index;
    SiteList listOf[2] = {SiteList::Web, SiteList::Mail};
    // Must agree with ListWordOf, which gives the mail list at place 0 when it alone is asked for.
    if (lists == OverviewLists::Mail) listOf[0] = SiteList::Mail;
    // The bytes of the lists are read before any view is taken: a later push_back may move the
    // strings, and a short one keeps its text inside itself, so views into it would be left
    // dangling.
    for (std::size_t which = 0; which < listCount; ++which) {
        listBytes.push_back(store::ReadSiteListBytes(folder, ListWordOf(lists, which)));
    }
    for (std::size_t which = 0; which < listCount; ++which) {
        const std::vector<store::SiteView> sites = store::SiteViews(listBytes[which]);
        index.emplace_back(sites.size());
        for (const store::SiteView& site : sites) {
            // An address listed twice keeps its first row and name; the later entry is dropped.
            if (index[which].Emplace(site.tech, RowIndex::Hash(site.tech), rows.size()).second) {
                rows.push_back(
                    {listOf[which], site.tech, site.nick, true, std::vector<OverviewCell>(count)});
            }
        }
    }
    // Rows below this index come from the lists, later ones from histories alone. The counts at
    // the end depend on the split.
    const std::size_t listed = rows.size();

    std::vector<std::string> histories;
    // Needed for more than speed: without it a push_back could move earlier histories while rows
    // and indexes still point into them.
    histories.reserve(count);
    for (std::size_t v = 0; v < count; ++v) {
        histories.push_back(store::ReadHistoryBytes(folder, overview.versions[v].history));
        const std::string& bytes = histories.back();
        // Read and hashed first, then looked up a few lines behind the prefetch.
        const std::vector<std::string_view> fields = store::HistoryFieldViews(bytes);
        std::vector<HistoryLineRead> lines;
        std::vector<std::size_t> hashes;
        lines.reserve(fields.size());
        hashes.reserve(fields.size());
        for (const std::string_view field : fields) {
            if (field.empty()) continue;
            // A line that is no outcome throws, so one bad line stops the whole overview.
            lines.push_back(ReadOutcome(field, bytes, overview.versions[v].history));
            hashes.push_back(RowIndex::Hash(lines.back().site));
        }
        constexpr std::size_t kAhead = 16;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const HistoryLineRead& line = lines[l];
            const std::size_t which = listCount == 2 && line.list == SiteList::Mail ? 1 : 0;
            if (l + kAhead < lines.size()) {
                const std::size_t aheadWhich =
                    listCount == 2 && lines[l + kAhead].list == SiteList::Mail ? 1 : 0;
                index[aheadWhich].Prefetch(hashes[l + kAhead]);
            }
            if (l + kAhead / 2 < lines.size()) {
                const std::size_t aheadWhich =
                    listCount == 2 && lines[l + kAhead / 2].list == SiteList::Mail ? 1 : 0;
                index[aheadWhich].PrefetchText(hashes[l + kAhead / 2]);
            }
            // With a single list asked for, lines of the other list also get place 0 and are
            // skipped here, before they could add a row.
            if (listOf[which] != line.list) continue;
            const auto [at, fresh] = index[which].Emplace(line.site, hashes[l], rows.size());
            if (fresh) {
                rows.push_back({line.list, line.site, {}, false, std::vector<OverviewCell>(count)});
            }
            // A later line replaces an earlier one for the same site and version: a NO followed by
            // an OK leaves the cell Ok.
            rows[at].cells[v] = {line.ok ? CellOutcome::Ok : CellOutcome::Failed, line.date};
        }
    }

    overview.rows.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Row& row = rows[r];
        OverviewRow shown;
        shown.list = row.list;
        shown.site = std::string(row.site);
        shown.name = std::string(row.name);
        shown.inList = row.inList;
        shown.cells = std::move(row.cells);
        for (std::size_t v = count; v-- > 0;) {
            if (shown.cells[v].outcome == CellOutcome::Ok) {
                shown.newestSuccess = v;
                break;
            }
        }
        shown.never = !shown.newestSuccess;
        if (overview.newestActive) {
            const std::size_t active = *overview.newestActive;
            const CellOutcome now = shown.cells[active].outcome;
            // Looks only at versions older than the active one. If 1.0 succeeded and the active
            // 1.1 has no entry, the row is stale; if 1.1 failed, it is both stale and to be
            // retried.
            const bool olderSucceeded = std::any_of(
                shown.cells.begin(), shown.cells.begin() + active,
                [](const OverviewCell& cell) { return cell.outcome == CellOutcome::Ok; });
            shown.stale = olderSucceeded && now != CellOutcome::Ok;
            shown.retry = now == CellOutcome::Failed;
        }
        // Sites that only a history names are not counted, so done, failed and notYet of a version
        // add up to the number of listed rows.
        if (r < listed) {
            for (std::size_t v = 0; v < count; ++v) {
                const CellOutcome outcome = shown.cells[v].outcome;
                OverviewVersion& version = overview.versions[v];
                // The conditional picks the counter itself, not its value, so the increment
                // changes the version.
                ++(outcome == CellOutcome::Ok       ? version.done
                   : outcome == CellOutcome::Failed ? version.failed
                                                    : version.notYet);
            }
        }
        overview.rows.push_back(std::move(shown));
    }
    return overview;
}

}  // namespace pregonix::app
