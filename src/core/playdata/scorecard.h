// The scorecard and the summary of one round, as the rounds list and the scorecard show them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/playdata/round_decoder.h"

namespace zomera::playdata {

struct HoleScore {
    unsigned courseId = 0;
    unsigned hole = 0;
    unsigned strokes = 0;  // the hole's shot marks + putt marks, as the watch recorded them
    unsigned putts = 0;
    // Per mark of the hole, in order: metres from the mark to the hole's next mark; none for the last mark.
    std::vector<std::optional<double>> shotMetres;
};

struct Subtotal {
    unsigned strokes = 0;
    unsigned putts = 0;
};

struct Scorecard {
    std::vector<HoleScore> holes;  // in the order the holes were first played
    Subtotal out;                  // holes 1–9
    Subtotal in;                   // holes 10–18 (and any above)
    Subtotal total;
};

struct RoundSummary {
    std::string date;    // "2023-10-12", empty without a start time
    std::string time;    // "08:32", empty without a start time
    std::string course;  // the golf course name
    unsigned holes = 0;  // holes with at least one mark
    unsigned strokes = 0;
    unsigned putts = 0;
    std::optional<std::int64_t> durationSeconds;  // start to the last track point, when both are calendar times
    double walkedMetres = 0;                      // along the track, point to point
};

Scorecard ScorecardOf(const DecodedPlay& play);
RoundSummary SummaryOf(const DecodedPlay& play);

// Great-circle distance in metres between two points given in degrees.
double DistanceMetres(double latitude1, double longitude1, double latitude2, double longitude2);

}  // namespace zomera::playdata
