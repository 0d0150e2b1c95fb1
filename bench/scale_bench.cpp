// Whole commands at the sizes of everyday use (1x) and at ten times those sizes (10x). Each
// benchmark's argument is the scale; compare the two rows of a command: linear work gives a ratio
// near 10. Peak memory is measured per process by scale.sh.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

#include "AppWorld.h"
#include "TempFolder.h"
#include "store/FileIo.h"
#include "store/History.h"
#include "store/ProgramRecord.h"
#include "store/SiteList.h"
#include "window/WindowController.h"

namespace {

using namespace pregonix;
using testing::AppWorld;
using testing::TempFolder;

std::string Site(int i) {
    return "http://site" + std::to_string(i) + ".example.com/submit/form.html";
}

void WriteSites(const TempFolder& folder, int count) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(count) * store::kSiteRecordLength);
    for (int i = 0; i < count; ++i)
        bytes += store::EncodeSiteRecord({Site(i), "Site " + std::to_string(i)});
    folder.Write("web.lst", bytes);
}

// Every other site already recorded, so the picker has work both ways.
void WriteHistory(const TempFolder& folder, const std::string& file, int lines, int sites) {
    std::string bytes;
    for (int i = 0; i < lines; ++i) {
        bytes += store::HistoryLine(i % 3 ? "OK" : "NO", i % 2 ? "W" : "M", {2000, 3, 1},
                                    Site((2 * i) % (sites > 0 ? sites : 1)) + " ") +
                 "\r\n";
    }
    folder.Write(file, bytes);
}

void WriteProgram(const TempFolder& folder, const std::string& name, const std::string& version) {
    store::ProgramRecord record = store::DecodeProgramRecord("");
    record.name = name;
    record.version = version;
    folder.Write(name + "_" + version + "._PI", store::EncodeProgramRecord(record));
}

// Peak resident memory of this process so far; scale.sh runs one benchmark per process.
void ReportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// 10,000 sites and a 10,000-line history at 1x.
void BM_ShowPendingWebSites(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    AppWorld w;
    WriteSites(w.folder, 10000 * scale);
    WriteProgram(w.folder, "Widget", "1.2");
    WriteHistory(w.folder, "Widget 1.2.hst", 10000 * scale, 10000 * scale);
    if (!w.Load("Widget_1.2._PI")) state.SkipWithError("program not listed");
    for (auto _ : state) {
        w.app.ShowPendingWebSites();
        benchmark::DoNotOptimize(w.window.list.size());
    }
    ReportPeakMemory(state);
}
// 20x as well: beyond the caches, doubling the data must double the time.
BENCHMARK(BM_ShowPendingWebSites)->Arg(1)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// A 10,000-line history at 1x.
void BM_ShowDistributionRecord(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    AppWorld w;
    WriteProgram(w.folder, "Widget", "1.2");
    WriteHistory(w.folder, "Widget 1.2.hst", 10000 * scale, 5000);
    if (!w.Load("Widget_1.2._PI")) state.SkipWithError("program not listed");
    for (auto _ : state) {
        w.app.ShowDistributionRecord();
        benchmark::DoNotOptimize(w.window.field(app::Field::Text1).size());
    }
    ReportPeakMemory(state);
}
BENCHMARK(BM_ShowDistributionRecord)->Arg(1)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// 1,000 program files at 1x, listed in display order for the file list.
void BM_RefreshProgramFiles(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    AppWorld w;
    for (int i = 0; i < 1000 * scale; ++i)
        WriteProgram(w.folder, "Program" + std::to_string(i), "1.0");
    for (auto _ : state) {
        w.app.RefreshProgramFiles();
        benchmark::DoNotOptimize(w.window.files.size());
    }
    if (w.window.files.size() != static_cast<std::size_t>(1000 * scale))
        state.SkipWithError("program files not listed");
    ReportPeakMemory(state);
}
BENCHMARK(BM_RefreshProgramFiles)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// 100 versions of one program (each with a 100-line history) at 1x: the listing, the pick and
// the pick's check of past successes over every version.
void BM_PickSite(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    AppWorld w;
    WriteSites(w.folder, 10);
    for (int v = 0; v < 100 * scale; ++v) {
        WriteProgram(w.folder, "Widget", "1." + std::to_string(v));
        WriteHistory(w.folder, "Widget 1." + std::to_string(v) + ".hst", 100, 10);
    }
    if (!w.Load("Widget_1.0._PI")) state.SkipWithError("program not listed");
    for (auto _ : state) {
        w.app.ShowPendingWebSites();
        w.window.selectedListIndex = 0;
        w.app.PickSite();
        benchmark::DoNotOptimize(w.window.messages.size());
        w.window.messages.clear();
    }
    ReportPeakMemory(state);
}
BENCHMARK(BM_PickSite)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Adding a site to a list of 10,000 sites at 1x (the list is replaced whole and atomically).
void BM_SaveSite(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    AppWorld w;
    WriteSites(w.folder, 10000 * scale);
    w.app.MaintainWebList();
    for (auto _ : state) {
        state.PauseTiming();
        WriteSites(w.folder, 10000 * scale);
        w.app.AddSite();
        w.window.field(app::Field::SiteTech) = "http://new.example.com/";
        w.window.field(app::Field::SiteNick) = "New";
        state.ResumeTiming();
        w.app.SaveSite();
    }
    ReportPeakMemory(state);
}
BENCHMARK(BM_SaveSite)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
