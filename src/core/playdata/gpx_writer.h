// GpxDocument: decoded plays as a GPX 1.1 file: the marks as waypoints, one track per play.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "core/playdata/round_decoder.h"

namespace zomera::playdata {

// The GPX 1.1 document of `plays`: every shot and putt as a waypoint ("H7 shot 2", the golf course and course
// names in <desc>), then one <trk> per play with one <trkseg> of its track points. Times are the watch's local
// clock written with the offset `utcOffsetOf` gives for that time; a time that is no calendar time is left out, and
// so is <ele>, which the watch does not record.
using UtcOffsetOf = std::function<int(const PackedDateTime&)>;
std::string GpxDocument(std::span<const DecodedPlay> plays, const UtcOffsetOf& utcOffsetOf);

// The offset from UTC, in minutes east, that the process's time zone (TZ) has at the wall-clock time `time`,
// summer time included: a round played in July gets the July offset whenever it is exported. 0 for a time that
// is no calendar time.
int LocalUtcOffsetMinutes(const PackedDateTime& time);

// "2017-04-05T09:30:12+09:00"; empty when `time` is no calendar time.
std::string IsoTime(const PackedDateTime& time, int utcOffsetMinutes);

}  // namespace zomera::playdata
