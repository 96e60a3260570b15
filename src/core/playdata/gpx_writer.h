// GpxDocument: decoded plays as a GPX 1.1 file: the marks as waypoints, one track per play.
#pragma once

#include <span>
#include <string>

#include "core/playdata/round_decoder.h"

namespace zomera::playdata {

// The GPX 1.1 document of `plays`: every shot and putt as a waypoint ("H7 shot 2", the golf course and course
// names in <desc>), then one <trk> per play with one <trkseg> of its track points. Times are the watch's local
// clock written with `utcOffsetMinutes` (east of UTC); a time that is no calendar time is left out, and so is
// <ele>, which the watch does not record.
std::string GpxDocument(std::span<const DecodedPlay> plays, int utcOffsetMinutes);

// The computer's offset from UTC now, in minutes east: what the watch's local times are written with.
int CurrentUtcOffsetMinutes();

// "2017-04-05T09:30:12+09:00"; empty when `time` is no calendar time.
std::string IsoTime(const PackedDateTime& time, int utcOffsetMinutes);

}  // namespace zomera::playdata
