// Crc32Mpeg2 throughput: as called (folded where the processor can), and the table version it falls back to.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/course/crc32_mpeg2.h"

namespace {

// Shared body of both benchmarks: the checksum function is a template argument, and state.range(0)
// sets the buffer length in bytes.
template <std::uint32_t (*kCrc)(std::span<const std::uint8_t>)>
void BM_Crc(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(state.range(0)));
    // Each byte is bits 24 to 31 of i times 2654435761, so the input is not one repeated value; i
    // = 1 gives 0x9E.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    for (auto _ : state) benchmark::DoNotOptimize(kCrc(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Wraps the table version in the plain function form that BM_Crc's template parameter takes.
std::uint32_t Table(std::span<const std::uint8_t> bytes) {
    return zomera::course::Crc32Mpeg2Table(bytes);
}

void BM_Crc32Mpeg2(benchmark::State& state) {
    BM_Crc<zomera::course::Crc32Mpeg2>(state);
}
void BM_Crc32Mpeg2Table(benchmark::State& state) {
    BM_Crc<Table>(state);
}
// Both versions run at 1 KiB, 128 KiB and 8 MiB, so their rows compare directly.
BENCHMARK(BM_Crc32Mpeg2)->Arg(1 << 10)->Arg(128 << 10)->Arg(8 << 20);
BENCHMARK(BM_Crc32Mpeg2Table)->Arg(1 << 10)->Arg(128 << 10)->Arg(8 << 20);

}  // namespace
