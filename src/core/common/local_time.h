// LocalTime: a wall-clock time of this computer, as the tool proposes file and folder names from it.
#pragma once

namespace zomera {

struct LocalTime {
    int year = 0;
    int month = 0;  // 1 … 12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

}  // namespace zomera
