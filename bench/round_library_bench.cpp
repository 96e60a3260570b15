// Benchmark: the round library at the size a keen golfer reaches over years (state.range(0) rounds of 18 holes):
// listing it (every play file read and its hash checked), listing and summarising it (what `rounds list` and the
// rounds page do), and a sync that finds nothing new (the library's hashes against the watch's two plays).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/device/block_transfer.h"
#include "core/device/command_frame.h"
#include "core/playdata/round_decoder.h"
#include "core/playdata/scorecard.h"
#include "core/rounds/round_library.h"
#include "core/sim/demo_content.h"

namespace {

namespace fs = std::filesystem;
using zomera::playdata::PlayArchive;

// The demo watch's plays as a download receives them: padded to whole blocks of the link's payload size.
PlayArchive DemoPlays() {
    const zomera::sim::WatchContent content = zomera::sim::DemoContent();
    PlayArchive archive;
    archive.modelIndex = static_cast<std::uint16_t>(content.modelIndex);
    archive.payloadSize = static_cast<std::uint32_t>(zomera::device::PayloadSizeFor(content.reportLength));
    for (std::uint32_t index = 0; index < content.plays.size(); ++index) {
        auto bytes = content.plays[index].data;
        const auto byteCount = static_cast<std::uint32_t>(bytes.size());
        bytes.resize(std::size_t{zomera::device::BlockCount(byteCount, archive.payloadSize)} * archive.payloadSize);
        archive.plays.push_back({index, {byteCount, std::move(bytes)}});
    }
    return archive;
}

// A library in a fresh folder under /tmp holding `count` variants of the demo's 18-hole round (each with one
// track byte changed, so each is a round of its own), removed when the benchmark ends.
class BenchLibrary {
  public:
    explicit BenchLibrary(int count) {
        char folder[] = "/tmp/zomera-round-bench-XXXXXX";
        if (::mkdtemp(folder)) root_ = folder;
        PlayArchive variants = DemoPlays();
        variants.plays.resize(1);
        const auto& original = variants.plays.front();
        PlayArchive all{variants.modelIndex, variants.payloadSize, {}, {}};
        for (int variant = 0; variant < count; ++variant) {
            auto play = original;
            // Two bytes of the last track entry: the content differs, the round stays a whole round.
            const std::size_t last = play.data.byteCount - 2;
            play.data.bytes[last] = static_cast<std::uint8_t>(variant);
            play.data.bytes[last + 1] = static_cast<std::uint8_t>(variant >> 8);
            play.index = static_cast<std::uint32_t>(variant);
            all.plays.push_back(std::move(play));
        }
        ok_ = !root_.empty() && zomera::rounds::RoundLibrary(root_).Add(all).ok();
    }
    ~BenchLibrary() {
        std::error_code ignored;
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }
    bool Ok() const { return ok_; }
    zomera::rounds::RoundLibrary Library() const { return zomera::rounds::RoundLibrary(root_); }

  private:
    fs::path root_;
    bool ok_ = false;
};

void BM_ListLibrary(benchmark::State& state) {
    const BenchLibrary bench(static_cast<int>(state.range(0)));
    if (!bench.Ok()) return state.SkipWithError("cannot fill the library");
    const auto library = bench.Library();
    for (auto _ : state) {
        auto rounds = library.List();
        if (!rounds || rounds->size() != static_cast<std::size_t>(state.range(0)))
            return state.SkipWithError("the library lists another number of rounds");
        benchmark::DoNotOptimize(rounds->data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ListAndSummarise(benchmark::State& state) {
    const BenchLibrary bench(static_cast<int>(state.range(0)));
    if (!bench.Ok()) return state.SkipWithError("cannot fill the library");
    const auto library = bench.Library();
    auto decoder = zomera::playdata::RoundDecoder::Create();
    if (!decoder) return state.SkipWithError("no text converter");
    for (auto _ : state) {
        auto rounds = library.List();
        if (!rounds) return state.SkipWithError("cannot list the library");
        std::int64_t strokes = 0;
        for (const auto& round : *rounds) {
            const auto& play = round.archive.plays.front();
            strokes += zomera::playdata::SummaryOf(decoder->Decode(play.index, play.data.Bytes(), play.data.byteCount))
                           .strokes;
        }
        benchmark::DoNotOptimize(strokes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SyncFindsNothingNew(benchmark::State& state) {
    const BenchLibrary bench(static_cast<int>(state.range(0)));
    if (!bench.Ok()) return state.SkipWithError("cannot fill the library");
    auto library = bench.Library();
    const PlayArchive watch = DemoPlays();
    if (!library.Add(watch).ok()) return state.SkipWithError("cannot add the watch's plays");
    for (auto _ : state) {
        auto added = library.Add(watch);
        if (!added || !added->added.empty()) return state.SkipWithError("the watch's plays were added again");
    }
}

BENCHMARK(BM_ListLibrary)->Arg(50)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListAndSummarise)->Arg(50)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncFindsNothingNew)->Arg(50)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
