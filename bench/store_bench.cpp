// The stored-data layer against the floor of reading the same file's bytes once.
//
// Each reader is paired with a floor over the very same file: ReadFileBytes (the layer's own
// read) and a plain std::ifstream read. The write of a program record is paired with a bare
// durable write of its bytes (temporary file, fsync, rename) as well, since flushing to disk is
// what a safe save costs, whatever the code around it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "store/FileIo.h"
#include "store/History.h"
#include "store/ProgramRecord.h"
#include "store/SiteList.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace pregonix::store;

constexpr int kRecords = 10000;

// One scratch folder for the whole run, with the three fixtures in it.
class Fixtures {
  public:
    Fixtures() {
        folder_ = fs::temp_directory_path() /
                  ("pregonix-bench-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
        std::string sites;
        std::string history;
        for (int i = 0; i < kRecords; ++i) {
            const std::string n = std::to_string(i);
            sites += EncodeSiteRecord(
                {"http://www.site" + n + ".example/submit/form.php", "Download Site Number " + n});
            history += HistoryLine(i % 3 ? "OK" : "NO", i % 2 ? "W" : "M", {2000, 3, 1},
                                   "http://www.site" + n + ".example/submit/form.php ") +
                       "\r\n";
        }
        ReplaceFile(folder_, "web.lst", sites);
        ReplaceFile(folder_, "Widget 1.2.hst", history);
        ReplaceFile(folder_, "Widget_1.2._PI", EncodeProgramRecord(Record()));
    }
    ~Fixtures() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    Fixtures(const Fixtures&) = delete;
    Fixtures& operator=(const Fixtures&) = delete;

    const Folder& folder() const { return folder_; }

    // Every text half full, each of its own letter; the spare text empty, as a save leaves it.
    static ProgramRecord Record() {
        ProgramRecord record = EmptyProgramRecord();
        for (std::size_t i = 0; i < kRecordTextCount; ++i) {
            const auto field = static_cast<RecordText>(i);
            const bool spare = field == RecordText::spareText;
            StoreText(record, field,
                      spare ? std::string()
                            : std::string(TextWidth(field) / 2, static_cast<char>('a' + i)));
        }
        return record;
    }

  private:
    Folder folder_;
};

const Fixtures& Data() {
    static const Fixtures fixtures;
    return fixtures;
}

std::string IfstreamRead(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void Floors(benchmark::State& state, const char* name, bool plain) {
    const Folder& folder = Data().folder();
    const fs::path path = folder / name;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string data = plain ? IfstreamRead(path) : ReadFileBytes(folder, name);
        bytes = data.size();
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// --- the site list

void BM_ReadSites(benchmark::State& state) {
    const Folder& folder = Data().folder();
    for (auto _ : state) {
        const auto sites = ReadSites(folder, "web");
        benchmark::DoNotOptimize(sites.data());
        if (sites.size() != kRecords) state.SkipWithError("wrong record count");
    }
}
// The same records as views into the file's bytes: what the site picker uses.
void BM_ReadSites_Views(benchmark::State& state) {
    const Folder& folder = Data().folder();
    for (auto _ : state) {
        const std::string bytes = ReadSiteListBytes(folder, "web");
        const auto sites = SiteViews(bytes);
        benchmark::DoNotOptimize(sites.data());
        if (sites.size() != kRecords) state.SkipWithError("wrong record count");
    }
}
void BM_ReadSites_FloorReadFileBytes(benchmark::State& state) {
    Floors(state, "web.lst", false);
}
void BM_ReadSites_FloorIfstream(benchmark::State& state) {
    Floors(state, "web.lst", true);
}

// What the result alone costs: the same vector of the same texts, built from memory without
// reading or scanning anything. Most of a reader's time above the floor is this.
void BM_ReadSites_ResultOnly(benchmark::State& state) {
    const std::vector<SiteRecord> model = ReadSites(Data().folder(), "web");
    for (auto _ : state) {
        std::vector<SiteRecord> sites;
        sites.reserve(model.size());
        for (const SiteRecord& s : model)
            sites.push_back({std::string(s.tech), std::string(s.nick)});
        benchmark::DoNotOptimize(sites.data());
    }
}

// --- the history file

void BM_ReadHistoryFields(benchmark::State& state) {
    const Folder& folder = Data().folder();
    for (auto _ : state) {
        const auto fields = ReadHistoryFields(folder, "Widget 1.2.hst");
        benchmark::DoNotOptimize(fields.data());
        if (fields.size() != kRecords) state.SkipWithError("wrong field count");
    }
}
// Every field as a trimmed view into the file's bytes: what the site picker uses.
void BM_ReadHistoryFields_Views(benchmark::State& state) {
    const Folder& folder = Data().folder();
    for (auto _ : state) {
        const std::string bytes = ReadHistoryBytes(folder, "Widget 1.2.hst");
        const auto fields = HistoryFieldViews(bytes);
        benchmark::DoNotOptimize(fields.data());
        if (fields.size() != kRecords) state.SkipWithError("wrong field count");
    }
}
void BM_ReadHistoryFields_FloorReadFileBytes(benchmark::State& state) {
    Floors(state, "Widget 1.2.hst", false);
}
void BM_ReadHistoryFields_FloorIfstream(benchmark::State& state) {
    Floors(state, "Widget 1.2.hst", true);
}

void BM_ReadHistoryFields_ResultOnly(benchmark::State& state) {
    const std::vector<std::string> model = ReadHistoryFields(Data().folder(), "Widget 1.2.hst");
    for (auto _ : state) {
        std::vector<std::string> fields;
        for (const std::string& f : model) fields.push_back(std::string(f));
        benchmark::DoNotOptimize(fields.data());
    }
}

// --- the program record

void BM_ProgramRecord_WriteAndRead(benchmark::State& state) {
    const Folder& folder = Data().folder();
    const ProgramRecord record = Fixtures::Record();
    for (auto _ : state) {
        ReplaceFile(folder, "Widget_1.2._PI", EncodeProgramRecord(record));
        const LoadedProgram loaded = ReadProgramFile(folder, "Widget_1.2._PI");
        benchmark::DoNotOptimize(&loaded);
        if (loaded.length != kProgramRecordLength) state.SkipWithError("wrong length");
    }
}
void BM_ProgramRecord_Read(benchmark::State& state) {
    const Folder& folder = Data().folder();
    for (auto _ : state) {
        const LoadedProgram loaded = ReadProgramFile(folder, "Widget_1.2._PI");
        benchmark::DoNotOptimize(&loaded);
    }
}
void BM_ProgramRecord_EncodeDecode(benchmark::State& state) {
    const ProgramRecord record = Fixtures::Record();
    for (auto _ : state) {
        const ProgramRecord back = DecodeProgramRecord(EncodeProgramRecord(record));
        benchmark::DoNotOptimize(&back);
    }
}
void BM_ProgramRecord_FloorReadFileBytes(benchmark::State& state) {
    Floors(state, "Widget_1.2._PI", false);
}
void BM_ProgramRecord_FloorIfstream(benchmark::State& state) {
    Floors(state, "Widget_1.2._PI", true);
}

#ifndef _WIN32
// The least a durable replace can do: write a temporary file, fsync it, rename it over the old.
void BM_ProgramRecord_FloorDurableWrite(benchmark::State& state) {
    const fs::path target = Data().folder() / "Widget_1.2._PI";
    const fs::path temp = Data().folder() / "Widget_1.2._PI.raw";
    const std::string bytes = EncodeProgramRecord(Fixtures::Record());
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        const bool ok =
            fd >= 0 &&
            ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
            ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!ok || std::rename(temp.c_str(), target.c_str()) != 0)
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_ProgramRecord_FloorDurableWrite)->Unit(benchmark::kMicrosecond);
#endif

BENCHMARK(BM_ReadSites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSites_Views)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSites_FloorReadFileBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSites_FloorIfstream)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSites_ResultOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadHistoryFields)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadHistoryFields_Views)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadHistoryFields_FloorReadFileBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadHistoryFields_FloorIfstream)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadHistoryFields_ResultOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgramRecord_WriteAndRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgramRecord_Read)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgramRecord_EncodeDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgramRecord_FloorReadFileBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgramRecord_FloorIfstream)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
