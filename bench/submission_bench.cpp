// The submission work at scale: the site picker's listing, the past-submission check and the
// distribution record, each against the plain cost of reading what it has to read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AppWorld.h"
#include "TempFolder.h"
#include "ops/Fields.h"
#include "ops/HistoryOperations.h"
#include "ops/ProgramOperations.h"
#include "ops/SiteLists.h"
#include "ops/SiteOperations.h"
#include "store/FileIo.h"
#include "store/History.h"
#include "store/LineFile.h"
#include "store/SiteList.h"

namespace {

namespace app = pregonix::app;
namespace store = pregonix::store;
using pregonix::testing::AppWorld;
using pregonix::testing::TempFolder;

constexpr int kSites = 10'000;
constexpr int kHistoryLines = 10'000;
const std::string kProgram = "Widget 1.2";
const std::string kHistory = "Widget 1.2.hst";

std::string SiteAddress(int i) {
    char text[64];
    std::snprintf(text, sizeof text, "http://site%05d.example.com/submit", i);
    return text;
}

std::string HistoryText(int lines, int sitesNamed) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const std::string code = i % 3 == 0 ? "NO" : "OK";
        const std::string letter = i % 2 == 0 ? "W" : "M";
        text += store::WriteLine(store::HistoryLine(code, letter, {2000, 3, 1},
                                                    SiteAddress((2 * i) % sitesNamed) + " "));
    }
    return text;
}

// 10,000 sites; the history names every second site of 0..19,999, so half the list remains.
struct PickerData : AppWorld {
    std::vector<store::SiteRecord> expected;

    PickerData() {
        std::string list;
        for (int i = 0; i < kSites; ++i) {
            list += store::EncodeSiteRecord({SiteAddress(i), "Site " + std::to_string(i)});
        }
        folder.Write("web.lst", list);
        folder.Write(kHistory, HistoryText(kHistoryLines, 2 * kSites));
        app.AssumeLoadedProgram(kProgram);
        expected = app::PendingSites(folder.path(), kProgram, app::SiteList::Web);
    }
};

// The rule read literally: the whole history once for every site of the list.
std::vector<store::SiteRecord> OneReadPerSite(const store::Folder& folder) {
    std::vector<store::SiteRecord> pending;
    for (const store::SiteRecord& site : store::ReadSites(folder, "web")) {
        bool named = false;
        for (const std::string& field : store::ReadHistoryFields(folder, kHistory)) {
            if (field.size() > 15 && field.compare(15, std::string::npos, site.tech) == 0)
                named = true;
        }
        if (!named) pending.push_back(site);
    }
    return pending;
}

void BM_PendingSites(benchmark::State& state) {
    PickerData data;
    if (data.expected.size() != kSites / 2) state.SkipWithError("unexpected listing");
    for (auto _ : state) {
        const std::vector<store::SiteRecord> pending =
            app::PendingSites(data.folder.path(), kProgram, app::SiteList::Web);
        benchmark::DoNotOptimize(pending.data());
    }
    state.counters["sites"] = static_cast<double>(data.expected.size());
}
BENCHMARK(BM_PendingSites)->Unit(benchmark::kMillisecond);

// The whole command: the same reading, then the lines joined, put in display order and shown.
void BM_ShowPendingWebSites(benchmark::State& state) {
    PickerData data;
    for (auto _ : state) {
        data.app.ShowPendingWebSites();
        benchmark::DoNotOptimize(data.window.list.data());
    }
    if (data.window.list != app::SiteLinesOf(data.expected))
        state.SkipWithError("different listing");
    state.counters["lines"] = static_cast<double>(data.window.list.size());
}
BENCHMARK(BM_ShowPendingWebSites)->Unit(benchmark::kMillisecond);

// The floor: the bytes of both files read once.
void BM_PendingSitesFloor(benchmark::State& state) {
    PickerData data;
    for (auto _ : state) {
        const std::string list = store::ReadFileBytes(data.folder.path(), "web.lst");
        const std::string history = store::ReadFileBytes(data.folder.path(), kHistory);
        benchmark::DoNotOptimize(list.data());
        benchmark::DoNotOptimize(history.data());
    }
}
BENCHMARK(BM_PendingSitesFloor)->Unit(benchmark::kMillisecond);

// The same floor with the files parsed by the stored-data readers the listing has to use.
void BM_PendingSitesReadersFloor(benchmark::State& state) {
    PickerData data;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store::ReadSites(data.folder.path(), "web"));
        benchmark::DoNotOptimize(store::ReadHistoryFields(data.folder.path(), kHistory));
    }
}
BENCHMARK(BM_PendingSitesReadersFloor)->Unit(benchmark::kMillisecond);

void BM_PendingSitesOneReadPerSite(benchmark::State& state) {
    PickerData data;
    for (auto _ : state) {
        if (OneReadPerSite(data.folder.path()) != data.expected)
            state.SkipWithError("different listing");
    }
}
BENCHMARK(BM_PendingSitesOneReadPerSite)->Unit(benchmark::kSecond)->Iterations(1);

// 1,000 program files, 100 of them versions of Widget, each version with a history of
// state.range(0) lines; each history names the site once, as a success.
void BM_PastSuccesses(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    TempFolder folder;
    std::int64_t bytes = 0;
    for (int v = 0; v < 100; ++v) {
        const std::string version = "1." + std::to_string(v);
        folder.Write("Widget_" + version + "._PI", "");
        const std::string history = HistoryText(lines, 5'000);
        folder.Write("Widget " + version + ".hst", history);
        bytes += static_cast<std::int64_t>(history.size());
    }
    for (int p = 0; p < 900; ++p) folder.Write("Gadget" + std::to_string(p) + "_1.0._PI", "");
    if (app::ListProgramFiles(folder.path()).size() != 1000)
        state.SkipWithError("program files not listed");
    // Named by history line 22 (from 0) and next by line 2,522, beyond the largest history.
    const std::string site = SiteAddress(44) + " ";
    std::size_t found = 0;
    for (auto _ : state) {
        const std::vector<std::string> successes =
            app::PastSuccesses(folder.path(), "Widget", site);
        found = successes.size();
        benchmark::DoNotOptimize(successes.data());
    }
    if (found != 100) state.SkipWithError("unexpected successes");
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_PastSuccesses)->Arg(1'000)->Arg(2'000)->Unit(benchmark::kMillisecond);

void BM_DistributionRecord(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    TempFolder folder;
    const std::string history = HistoryText(lines, 100'000);
    folder.Write(kHistory, history);
    const app::FieldTexts texts = app::InitialFieldTexts();
    for (auto _ : state) {
        const std::string record =
            app::DistributionRecord(folder.path(), kProgram, texts, "03/01/00");
        benchmark::DoNotOptimize(record.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(history.size()));
}
BENCHMARK(BM_DistributionRecord)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
