// BuildCourseDatabase on the generated large course data file (about 9.6 MiB, hundreds of courses, an image at the
// 8 MiB limit), against RC4 alone over the same bytes. The goals are set on whole processes: course_build_bench.sh.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/course/course_database.h"
#include "core/course/course_file.h"
#include "core/course/rc4.h"
#include "core/sim/course_synth.h"

namespace {

using namespace zomera::course;
using zomera::sim::LargeCourseFileOptions;
using zomera::sim::MakeSyntheticCourseFilePlan;

const std::vector<std::uint8_t>& LargeCourseFile() {
    static const std::vector<std::uint8_t> file =
        WriteCourseFile(MakeSyntheticCourseFilePlan(LargeCourseFileOptions()));
    return file;
}

void BM_BuildCourseDatabase(benchmark::State& state) {
    const auto& file = LargeCourseFile();
    std::size_t imageBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ByteBuffer copy(file.begin(), file.end());  // the page reads the file into its buffer; not timed
        state.ResumeTiming();
        auto image = BuildCourseDatabase(std::move(copy));
        if (!image.ok()) {
            state.SkipWithError(image.error().detail.c_str());
            return;
        }
        imageBytes = image->length;
        benchmark::DoNotOptimize(image->buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
    state.counters["file_MiB"] = static_cast<double>(file.size()) / (1 << 20);
    state.counters["image_MiB"] = static_cast<double>(imageBytes) / (1 << 20);
    state.counters["courses"] = static_cast<double>(LoadCourseFile(std::span<const std::uint8_t>(file))->CourseCount());
}
BENCHMARK(BM_BuildCourseDatabase)->Unit(benchmark::kMillisecond);

void BM_Rc4OverLargeCourseFile(benchmark::State& state) {
    std::vector<std::uint8_t> bytes = LargeCourseFile();
    const std::array<std::uint8_t, 16> key = CourseFileKey(std::span<const std::uint8_t, 8>(bytes.data(), 8));
    for (auto _ : state) {
        Rc4State rc4;
        Rc4Init(rc4, key);
        Rc4Apply(rc4, bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Rc4OverLargeCourseFile)->Unit(benchmark::kMillisecond);

}  // namespace
