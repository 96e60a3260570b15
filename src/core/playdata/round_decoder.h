// DecodedPlay and RoundDecoder: a play's track points and marks as the CSV's GPS and mark sections read them,
// with the names in UTF-8, for the map exports, the statistics and the picture of a round.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/packed_date_time.h"
#include "core/common/result.h"
#include "core/common/shift_jis_converter.h"
#include "core/playdata/play_archive.h"
#include "core/playdata/play_layout.h"

namespace zomera::playdata {

struct TrackPoint {
    PackedDateTime time;   // the watch's clock, local time
    double longitude = 0;  // degrees
    double latitude = 0;
    unsigned courseId = 0;
    unsigned hole = 0;
};

struct PlayMark {
    PackedDateTime time;
    double longitude = 0;
    double latitude = 0;
    unsigned courseId = 0;
    unsigned hole = 0;
    bool putt = false;
    unsigned additionalNumber = 0;
};

// One play: the rows of the CSV's GPS section (track points with a time and fix mode 2 or 3) and of its mark
// section (marks with a time), in the watch's order.
struct DecodedPlay {
    std::uint32_t index = 0;              // the watch's play number, 0-based
    std::optional<PackedDateTime> start;  // the CSV preamble's start time; none for a play too short to hold it
    unsigned golfCourseId = 0;
    std::array<std::string, kNameCount> names;  // UTF-8; name 0 the golf course, name c the course of course id c
    std::vector<TrackPoint> track;
    std::vector<PlayMark> marks;

    const std::string& GolfCourseName() const { return names[0]; }
    const std::string& CourseName(unsigned courseId) const { return names[courseId % kNameCount]; }
};

// Decodes plays with one Shift-JIS converter, opened once.
class RoundDecoder {
  public:
    static Result<RoundDecoder> Create();

    // `play` is the received buffer (N·P bytes), `byteCount` the size the watch announced.
    DecodedPlay Decode(std::uint32_t index, std::span<const std::uint8_t> play, std::uint32_t byteCount);

  private:
    explicit RoundDecoder(ShiftJisConverter converter) : converter_(std::move(converter)) {}

    ShiftJisConverter converter_;
};

// Every play of an archive decoded, in the archive's order; fails only when the text converter is missing.
Result<std::vector<DecodedPlay>> DecodePlays(const PlayArchive& archive);

// The calendar check the exports need before writing a time: the watch's word can decode to month 16 or day 32.
bool IsCalendarTime(const PackedDateTime& time);

}  // namespace zomera::playdata
