// Synthetic course data files from a seed: varied, valid descriptions for round-trip tests, fuzz seeds and
// the large benchmark file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/course/course_file_writer.h"

namespace zomera::sim {

struct SynthOptions {
    std::uint32_t seed = 1;
    std::size_t courseCount = 8;
    // When not 0, courses are added (courseCount ignored) while the clear file stays within this many bytes.
    std::size_t targetFileBytes = 0;
    // When not 0, courses are added (courseCount ignored) while the image stays within this many bytes.
    std::size_t targetImageBytes = 0;
    std::uint32_t areaCount = 3;
    unsigned maxHoles = 18;
    unsigned maxSections = 3;   // per hole, at most 15
    unsigned maxPoints = 10;    // per section, at most 63
    unsigned maxPositions = 8;  // per section, at most 63
    unsigned maxTypedPositions = 12;
    bool unindexedRegions = true;  // also codes 0, 48, 49 and codes above M + 49
    bool duplicateIds = true;      // now and then an id used before
};

// Every generated course stays inside the limits of the record conversion (at most 15 kept typed positions, string
// area under 1 KiB, record within 128 KiB: a hole that would pass it is left out), so the whole file converts.
course::CourseFilePlan MakeSyntheticCourseFilePlan(const SynthOptions& options);

// The settings of the large file of the benchmarks and of `zomera-samples --large`: hundreds of courses in a
// file of about 9.6 MiB whose image fills the 8 MiB limit to within one course.
SynthOptions LargeCourseFileOptions();

}  // namespace zomera::sim
