// Benchmark: the import of ten five-hour rounds from the simulated watch into a CSV file in a fresh folder under
// /tmp: download, CSV lines, the file put in place. Lines a second over the whole import.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/common/output_file.h"
#include "core/device/device_link.h"
#include "core/jobs/play_import_job.h"
#include "core/sim/sim_transport.h"
#include "long_round.h"

namespace {

using namespace zomera;

// Number of copies of the long round put on the simulated watch, and the count asked for in each
// import request.
constexpr int kRounds = 10;

sim::WatchContent TenLongRounds() {
    sim::WatchContent content;
    content.modelIndex = 2;
    const auto round = bench::LongRound();
    // Every copy has the same bytes under its own index, 0 to 9.
    for (int i = 0; i < kRounds; ++i) content.plays.push_back({static_cast<std::uint32_t>(i), round, {}});
    return content;
}

// Counts newline bytes in the file read raw, so the result is the number of finished lines; a file
// that cannot be opened counts 0.
std::size_t LineCount(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<std::size_t>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

void BM_ImportTenLongRounds(benchmark::State& state) {
    sim::SimTransport transport(TenLongRounds(), sim::SimOptions{});
    device::DeviceLink link(transport);
    // mkdtemp replaces the six X's in place, so the array must be writable; afterwards it holds
    // the path of the new folder.
    char folder[] = "/tmp/zomera-import-bench-XXXXXX";
    if (!::mkdtemp(folder) || !link.Connect().ok()) {
        state.SkipWithError("no folder or no simulated watch");
        return;
    }
    const std::filesystem::path output = std::filesystem::path(folder) / "plays.csv";
    const jobs::PlayImportRequest request{{kRounds, 0}, jobs::ImportFormat::Csv, output.string(), {}};
    for (auto _ : state) {
        // The file is created again in each iteration, so every pass times its own Create, import
        // and Finish.
        auto file = OutputFile::Create(output);
        if (!file) {
            state.SkipWithError(file.error().detail.c_str());
            break;
        }
        const auto report = jobs::ImportPlays(link, request, **file, {});
        // Plays that were dropped also count as a failure, so the line count always covers all ten
        // rounds.
        if (!report || !report->dropped.empty() || !(*file)->Finish().ok()) {
            state.SkipWithError("the import failed");
            break;
        }
    }
    // Lines are counted once, from the last pass's file, and multiplied by the iterations; this
    // takes every pass to write the same number of lines.
    const std::size_t lines = LineCount(output);
    // The folder is removed only after LineCount has read the file inside it.
    std::filesystem::remove_all(folder);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * lines), benchmark::Counter::kIsRate);
}
// UseRealTime makes the rate use wall-clock time, so time the process spends off the CPU, such as
// during file writes, is counted too.
BENCHMARK(BM_ImportTenLongRounds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
