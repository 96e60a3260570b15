// Crc32Mpeg2 throughput (goal: at least 1 GB/s).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/course/crc32_mpeg2.h"

namespace {

void BM_Crc32Mpeg2(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    for (auto _ : state) benchmark::DoNotOptimize(zomera::course::Crc32Mpeg2(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Crc32Mpeg2)->Arg(1 << 10)->Arg(128 << 10)->Arg(8 << 20);

}  // namespace
