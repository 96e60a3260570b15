// Demo rounds: the plays of the demo watch, made by walking a round of golf hole by hole.
#pragma once

#include <cstdint>
#include <vector>

#include "core/sim/watch_content.h"

namespace zomera::sim {

// Where and when the watch noted a G-sensor event during a demo round; positions in 1/600000 degree.
struct DemoGSensorEvent {
    std::uint32_t time = 0;
    std::int32_t longitude = 0;
    std::int32_t latitude = 0;
    std::uint16_t golfCourseId = 0;
    std::uint8_t courseId = 0;
    std::uint8_t hole = 0;
};

struct DemoRound {
    RecordedLog play;
    std::vector<DemoGSensorEvent> gSensorEvents;
};

// 18 holes over the east and west courses with a lunch break between the halves, about four and a half hours.
DemoRound EighteenHoleRound();
// 9 holes on the south course of the same club, a week later.
DemoRound NineHoleRound();

}  // namespace zomera::sim
