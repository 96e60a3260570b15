// Benchmark: writing the CSV of a five-hour round (about 18 000 entries, Japanese names), one write per line.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/common/output_file.h"
#include "core/playdata/play_csv_writer.h"
#include "long_round.h"

namespace {

void BM_WriteLongRoundCsv(benchmark::State& state) {
    const auto play = zomera::bench::LongRound();
    auto output = zomera::OutputFile::Create("/dev/null");
    if (!output) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    auto writer = zomera::playdata::PlayCsvWriter::Create(**output, 0);
    if (!writer) {
        state.SkipWithError("no CP932 conversion");
        return;
    }
    std::size_t lines = 0;
    for (auto _ : state) {
        writer->WritePlay(0, play, static_cast<std::uint32_t>(play.size()));
        // One write per entry, and five for the play line, the preamble and the three section headers.
        lines = zomera::bench::kLongRoundEntries + 5;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines));
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteLongRoundCsv)->Unit(benchmark::kMillisecond);

}  // namespace
