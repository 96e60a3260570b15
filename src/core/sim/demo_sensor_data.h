// Demo sensor data: the swing records of a practice session and G-sensor logs of single swings.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/sim/demo_round.h"
#include "core/sim/watch_content.h"

namespace zomera::sim {

// The swing download: 256-byte records from driver to sand wedge, an evening at the driving range.
std::vector<std::uint8_t> DemoSwingRecords();

struct GSensorLogShape {
    std::uint8_t scale = 4;  // sensor range in g
    std::uint16_t samples = 300;
    double power = 1.0;  // how hard the swing is; 1 peaks near 3.6 g
    std::uint64_t seed = 0;
};

// A G-sensor log of the swing the watch noted at `event`, sampled 100 times a second.
RecordedLog DemoGSensorLog(const DemoGSensorEvent& event, const GSensorLogShape& shape,
                           const std::filesystem::path& file);

}  // namespace zomera::sim
