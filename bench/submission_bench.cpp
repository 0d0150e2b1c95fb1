// The submission commands at scale: the site picker's listing, the past-submission check and the
// distribution record, each against the plain cost of reading what it has to read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FakeWindow.h"
#include "TempFolder.h"
#include "app/MainWindow.h"
#include "store/FileIo.h"
#include "store/FixedText.h"
#include "store/History.h"
#include "store/LineFile.h"
#include "store/SiteList.h"

namespace {

using pregonix::app::MainWindow;
using pregonix::testing::FakeWindow;
using pregonix::testing::TempFolder;
namespace store = pregonix::store;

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
struct PickerData {
    TempFolder folder;
    FakeWindow window{folder.path()};
    MainWindow app{window, folder.path()};
    std::vector<std::string> expected;

    PickerData() {
        std::string list;
        for (int i = 0; i < kSites; ++i) {
            list += store::EncodeSiteRecord({SiteAddress(i), "Site " + std::to_string(i)});
        }
        folder.Write("web.lst", list);
        folder.Write(kHistory, HistoryText(kHistoryLines, 2 * kSites));
        app.CurrentProgram = kProgram;
        app.venue = "web";
        app.SubmitMode = -1;
        app.PopDistList();
        expected = window.list;
    }
};

// The rule read literally: the whole history once for every site of the list.
std::vector<std::string> OneReadPerSite(const store::Folder& folder) {
    std::vector<std::string> lines;
    for (const store::SiteRecord& site : store::ReadSites(folder, "web")) {
        bool named = false;
        for (const std::string& field : store::ReadHistoryFields(folder, kHistory)) {
            if (field.size() > 15 && field.compare(15, std::string::npos, site.tech) == 0)
                named = true;
        }
        if (!named) lines.push_back(store::JoinSite(site));
    }
    if (lines.empty())
        lines.push_back(kProgram + " has been submitted to all available web sites!");
    return lines;
}

void BM_PopDistList(benchmark::State& state) {
    PickerData data;
    if (data.expected.size() != kSites / 2) state.SkipWithError("unexpected listing");
    for (auto _ : state) {
        data.app.PopDistList();
        benchmark::DoNotOptimize(data.window.list.data());
    }
    state.counters["lines"] = static_cast<double>(data.window.list.size());
}
BENCHMARK(BM_PopDistList)->Unit(benchmark::kMillisecond);

// The floor: the bytes of both files read once and the same lines put into the list.
void BM_PopDistListFloor(benchmark::State& state) {
    PickerData data;
    for (auto _ : state) {
        const std::string list = store::ReadFileBytes(data.folder.path(), "web.lst");
        const std::string history = store::ReadFileBytes(data.folder.path(), kHistory);
        benchmark::DoNotOptimize(list.data());
        benchmark::DoNotOptimize(history.data());
        data.window.ClearList();
        data.window.AddListItems(data.expected);
        benchmark::DoNotOptimize(data.window.list.data());
    }
}
BENCHMARK(BM_PopDistListFloor)->Unit(benchmark::kMillisecond);

// The same floor with the files parsed by the stored-data readers the command has to use.
void BM_PopDistListReadersFloor(benchmark::State& state) {
    PickerData data;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store::ReadSites(data.folder.path(), "web"));
        benchmark::DoNotOptimize(store::ReadHistoryFields(data.folder.path(), kHistory));
        data.window.ClearList();
        data.window.AddListItems(data.expected);
        benchmark::DoNotOptimize(data.window.list.data());
    }
}
BENCHMARK(BM_PopDistListReadersFloor)->Unit(benchmark::kMillisecond);

void BM_PopDistListOneReadPerSite(benchmark::State& state) {
    PickerData data;
    for (auto _ : state) {
        const std::vector<std::string> lines = OneReadPerSite(data.folder.path());
        data.window.ClearList();
        data.window.AddListItems(lines);
        if (data.window.list != data.expected) state.SkipWithError("different listing");
    }
}
BENCHMARK(BM_PopDistListOneReadPerSite)->Unit(benchmark::kSecond)->Iterations(1);

// 1,000 program files, 100 of them versions of Widget, each version with a history of
// state.range(0) lines; a few of the lines are successes with the picked site.
void BM_CheckPast(benchmark::State& state) {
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
    FakeWindow window(folder.path());
    MainWindow app(window, folder.path());
    app.CurrentProgram = "Widget 1.0";
    app.CurrentRecord.name = store::FixedAssign("Widget", 50);
    app.CurrentSite = SiteAddress(42) + " ";
    if (window.FileCount() != 1000) state.SkipWithError("program files not listed");
    for (auto _ : state) {
        app.CheckPast();
        window.messages.clear();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_CheckPast)->Arg(1'000)->Arg(2'000)->Unit(benchmark::kMillisecond);

void BM_DistributionRecord(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    TempFolder folder;
    const std::string history = HistoryText(lines, 100'000);
    folder.Write(kHistory, history);
    FakeWindow window(folder.path());
    MainWindow app(window, folder.path());
    app.CurrentProgram = kProgram;
    for (auto _ : state) {
        app.mu_history_show_Click();
        benchmark::DoNotOptimize(window.fields.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(history.size()));
}
BENCHMARK(BM_DistributionRecord)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
