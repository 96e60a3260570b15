// The scorecard of a play counted from its marks, and the play's summary from its start, marks and track.
#include "core/playdata/scorecard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <numbers>

#include "core/playdata/round_parts.h"

namespace zomera::playdata {
namespace {

// The mean earth radius (IUGG), the one map tools use for great-circle distances.
constexpr double kEarthRadiusMetres = 6371008.8;
// Holes 1–9 are the front nine ("out"), 10 and above the back nine ("in").
constexpr unsigned kLastOutHole = 9;

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Seconds since 1970 of a calendar time read as UTC: only differences are used, so the zone does not matter.
std::int64_t Seconds(const PackedDateTime& time) {
    std::tm fields = CalendarFields(time);
    return static_cast<std::int64_t>(timegm(&fields));
}

void Count(Subtotal& subtotal, const HoleScore& hole) {
    subtotal.strokes += hole.strokes;
    subtotal.putts += hole.putts;
}

}  // namespace

double DistanceMetres(double latitude1, double longitude1, double latitude2, double longitude2) {
    const double dLatitude = Radians(latitude2 - latitude1);
    const double dLongitude = Radians(longitude2 - longitude1);
    const double a = std::sin(dLatitude / 2) * std::sin(dLatitude / 2) +
                     std::cos(Radians(latitude1)) * std::cos(Radians(latitude2)) * std::sin(dLongitude / 2) *
                         std::sin(dLongitude / 2);
    return 2 * kEarthRadiusMetres * std::asin(std::sqrt(std::min(1.0, a)));
}

Scorecard ScorecardOf(const DecodedPlay& play) {
    Scorecard card;
    // Per hole the marks' indices, in order, to measure each mark to the next one of the same hole.
    std::vector<std::vector<std::size_t>> marksOfHole;
    for (std::size_t i = 0; i < play.marks.size(); ++i) {
        const PlayMark& mark = play.marks[i];
        std::size_t slot = 0;
        while (slot < card.holes.size() &&
               (card.holes[slot].courseId != mark.courseId || card.holes[slot].hole != mark.hole))
            ++slot;
        if (slot == card.holes.size()) {
            card.holes.push_back(HoleScore{mark.courseId, mark.hole, 0, 0, {}});
            marksOfHole.emplace_back();
        }
        ++card.holes[slot].strokes;
        if (mark.putt) ++card.holes[slot].putts;
        marksOfHole[slot].push_back(i);
    }
    for (std::size_t slot = 0; slot < card.holes.size(); ++slot) {
        const auto& indices = marksOfHole[slot];
        auto& metres = card.holes[slot].shotMetres;
        for (std::size_t k = 0; k + 1 < indices.size(); ++k) {
            const PlayMark& from = play.marks[indices[k]];
            const PlayMark& to = play.marks[indices[k + 1]];
            metres.push_back(DistanceMetres(from.latitude, from.longitude, to.latitude, to.longitude));
        }
        if (!indices.empty()) metres.push_back(std::nullopt);
    }
    for (const HoleScore& hole : card.holes) {
        Count(hole.hole <= kLastOutHole ? card.out : card.in, hole);
        Count(card.total, hole);
    }
    return card;
}

RoundSummary SummaryOf(const DecodedPlay& play) {
    RoundSummary summary;
    if (play.start && IsCalendarTime(*play.start)) {
        summary.date = PlayDate(play);
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d", play.start->hour, play.start->minute);
        summary.time = time;
        if (!play.track.empty() && IsCalendarTime(play.track.back().time))
            summary.durationSeconds = Seconds(play.track.back().time) - Seconds(*play.start);
    }
    summary.course = play.GolfCourseName();
    const Scorecard card = ScorecardOf(play);
    summary.holes = static_cast<unsigned>(card.holes.size());
    summary.strokes = card.total.strokes;
    summary.putts = card.total.putts;
    for (std::size_t i = 1; i < play.track.size(); ++i) {
        const TrackPoint& from = play.track[i - 1];
        const TrackPoint& to = play.track[i];
        summary.walkedMetres += DistanceMetres(from.latitude, from.longitude, to.latitude, to.longitude);
    }
    return summary;
}

}  // namespace zomera::playdata
