// zomera-samples OUTDIR: writes samples/course-demo.dat and samples/firmware-demo.bin from the project's code.
// zomera-samples --large FILE: the generated large course data file of the benchmarks (about 9.6 MiB, 8 MiB image).
// zomera-samples --fuzz-seeds DIR: small clear course data files to seed fuzz/course_database_fuzz.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "core/course/course_file.h"
#include "core/sim/course_synth.h"
#include "core/sim/demo_samples.h"

namespace {

using namespace zomera::course;
using namespace zomera::sim;

// The file is truncated first, and the stream state after the write catches open and write
// failures alike; on success the path and byte count go to stdout.
bool Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::cerr << "zomera-samples: cannot write " << path << '\n';
        return false;
    }
    std::cout << path.string() << ": " << bytes.size() << " bytes\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The mode is read only with exactly two arguments; otherwise it stays empty and neither flag
    // test matches.
    const std::string mode = argc == 3 ? argv[1] : "";
    if (argc == 3 && mode == "--large")
        return Write(argv[2], WriteCourseFile(MakeSyntheticCourseFilePlan(LargeCourseFileOptions()))) ? 0 : 1;
    if (argc == 3 && mode == "--fuzz-seeds") {
        const std::filesystem::path dir = argv[2];
        std::filesystem::create_directories(dir);
        bool ok = Write(dir / "demo", AssembleClearCourseFile(DemoCourseFilePlan()));
        // The loop stops at the first failed write. courseCount cycles 1, 2, 3, 0 and areaCount
        // cycles 1, 2, 0, so seed 3 gives 3 courses and no areas and seed 4 gives no courses and 1
        // area, which seeds the empty cases too.
        for (std::uint32_t seed = 1; seed <= 8 && ok; ++seed) {
            SynthOptions options;
            options.seed = seed;
            options.courseCount = seed % 4;
            options.areaCount = seed % 3;
            options.maxHoles = 3;
            options.maxSections = 2;
            options.maxPoints = 3;
            options.maxPositions = 2;
            options.maxTypedPositions = 4;
            ok = Write(dir / ("synth-" + std::to_string(seed)),
                       AssembleClearCourseFile(MakeSyntheticCourseFilePlan(options)));
        }
        return ok ? 0 : 1;
    }
    // Any other argument count, or a lone argument starting with '-', is a usage error with exit
    // code 2, apart from code 1 for failed writes.
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << "usage: zomera-samples OUTDIR | --large FILE | --fuzz-seeds DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code error;
    // Any failure to make the folder shows up as a failed Write below.
    std::filesystem::create_directories(dir, error);
    // The && stops at the first failed write, so the firmware image is not written when the course
    // file fails.
    const bool ok =
        Write(dir / "course-demo.dat", DemoCourseFile()) && Write(dir / "firmware-demo.bin", DemoFirmwareImage());
    return ok ? 0 : 1;
}
