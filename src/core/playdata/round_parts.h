// Round parts: what the map exports and the picture draw from a decoded play: the track cut into holes, the
// marks' names and the play's title.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/playdata/round_decoder.h"

namespace zomera::playdata {

// A run of consecutive track points on one hole of one course: [first, first + count) of DecodedPlay::track.
struct HoleSegment {
    unsigned courseId = 0;
    unsigned hole = 0;
    std::size_t first = 0;
    std::size_t count = 0;
};

// The track cut wherever the course id or the hole number changes, in the watch's order.
std::vector<HoleSegment> HoleSegments(const DecodedPlay& play);

// One name per mark, "H7 shot 2" or "H7 putt 1": shots and putts counted per hole of each course, in order.
std::vector<std::string> MarkNames(const DecodedPlay& play);

// "golf course, course" for a mark or a hole: the golf course name, and the course's name when it differs.
std::string PlaceText(const DecodedPlay& play, unsigned courseId);

// The play's date as YYYY-MM-DD from its start time, empty when it has none.
std::string PlayDate(const DecodedPlay& play);

// The golf course name and the date, e.g. "ゾメラ高原カントリー倶楽部 2023-10-12".
std::string PlayTitle(const DecodedPlay& play);

}  // namespace zomera::playdata
