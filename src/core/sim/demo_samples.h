// The demo files of samples/: a small course data file and a firmware image for the demo watch.
#pragma once

#include <cstdint>
#include <vector>

#include "core/course/course_file_writer.h"

namespace zomera::sim {

// Five courses over four regions (codes 1, 13, 22, 43, and 50 for the one area), Japanese names in Shift-JIS,
// holes with sections of both point sizes (type 1: 8-byte points; type 2: 10-byte points).
course::CourseFilePlan DemoCourseFilePlan();
std::vector<std::uint8_t> DemoCourseFile();  // samples/course-demo.dat

// samples/firmware-demo.bin: a 4 KiB body and a model-name trailer for model index 2, "QZV_TD_WATCH_A".
std::vector<std::uint8_t> DemoFirmwareImage();

}  // namespace zomera::sim
