// Host-side cost of one exchange through the link and the simulated watch, and CRC-16 throughput.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/common/crc16_xmodem.h"
#include "core/device/device_link.h"
#include "core/sim/sim_transport.h"

namespace {

using namespace zomera;

// Holds a simulated watch and a link that is connected in the constructor. transport is declared
// before link, so it is built first and destroyed after the link that holds it.
struct ConnectedSim {
    ConnectedSim() : transport(Content(), sim::SimOptions{}), link(transport) {
        // Throws when the handshake fails, so no benchmark times exchanges over a link that is not
        // connected.
        if (!link.Connect().ok()) throw std::runtime_error("simulated watch did not connect");
    }
    static sim::WatchContent Content() {
        sim::WatchContent content;
        content.modelIndex = 2;
        // One play of 512 × 64 = 32 768 bytes, all 0x5A.
        content.plays.push_back({1, std::vector<std::uint8_t>(512 * 64, 0x5A), {}});
        return content;
    }
    sim::SimTransport transport;
    device::DeviceLink link;
};

void BM_ReadBlockExchange(benchmark::State& state) {
    ConnectedSim sim;
    // The opening request is sent once, outside the loop, so each iteration times a single block
    // exchange.
    if (!sim.link.OpeningRequest(device::Command::GpsLog, 0, std::nullopt).ok()) state.SkipWithError("opening failed");
    std::vector<std::uint8_t> block(512);
    std::uint32_t index = 0;
    for (auto _ : state) {
        // Block indices wrap at 64, so iteration 70 reads block 6.
        if (!sim.link.ReadBlock(block, index++ % 64).ok()) state.SkipWithError("exchange failed");
        benchmark::DoNotOptimize(block.data());
    }
    // kIsRate divides the iteration count by the elapsed time, which gives exchanges per second.
    state.counters["exchanges/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadBlockExchange);

void BM_WriteBlockExchange(benchmark::State& state) {
    ConnectedSim sim;
    // The announced length is 512 000 000 bytes, room for a million 512-byte blocks, because write
    // indices keep rising and never wrap.
    if (!sim.link.OpeningRequest(device::Command::CourseUpdate, 0, 512u * 1000000).ok())
        state.SkipWithError("opening failed");
    std::vector<std::uint8_t> block(512, 0xA5);
    std::uint32_t index = 0;
    for (auto _ : state) {
        if (!sim.link.WriteBlock(block, index++).ok()) state.SkipWithError("exchange failed");
    }
    state.counters["exchanges/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WriteBlockExchange);

void BM_Crc16Xmodem(benchmark::State& state) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 31);
    for (auto _ : state) benchmark::DoNotOptimize(Crc16Xmodem(data));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc16Xmodem)->Arg(519)->Arg(1 << 20);

}  // namespace
