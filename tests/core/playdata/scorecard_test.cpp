// The scorecard and summary of a small hand-built play: strokes and putts per hole, out and in, distances.
#include "core/playdata/scorecard.h"

#include <gtest/gtest.h>

namespace zomera::playdata {
namespace {

// One degree of latitude on the sphere of mean radius 6371008.8 m: 2πR / 360 = 111195.08 m.
constexpr double kMetresPerDegreeLatitude = 111195.08;

PackedDateTime At(int hour, int minute, int second = 0) {
    return PackedDateTime{2024, 5, 1, hour, minute, second};
}

PlayMark Mark(unsigned hole, double latitude, bool putt = false) {
    PlayMark mark;
    mark.time = At(9, 0);
    mark.latitude = latitude;
    mark.longitude = 139.0;
    mark.courseId = 1;
    mark.hole = hole;
    mark.putt = putt;
    return mark;
}

TrackPoint Point(int hour, int minute, double latitude) {
    TrackPoint point;
    point.time = At(hour, minute);
    point.latitude = latitude;
    point.longitude = 139.0;
    return point;
}

// Hole 9: two shots and a putt 0.001° and 0.0001° north of each other; hole 10: a shot; hole 9 again: a putt
// (a hole played again counts in its first place).
DecodedPlay SamplePlay() {
    DecodedPlay play;
    play.start = At(8, 32, 10);
    play.names[0] = "Zomera GC";
    play.marks = {Mark(9, 35.0), Mark(9, 35.001), Mark(10, 36.0), Mark(9, 35.0011, true), Mark(9, 35.0011, true)};
    play.track = {Point(8, 32, 35.0), Point(9, 0, 35.01), Point(12, 47, 35.0)};
    return play;
}

TEST(Scorecard, CountsStrokesPuttsAndDistancesPerHole) {
    const Scorecard card = ScorecardOf(SamplePlay());
    ASSERT_EQ(card.holes.size(), 2u);
    const HoleScore& nine = card.holes[0];
    EXPECT_EQ(nine.hole, 9u);
    EXPECT_EQ(nine.strokes, 4u);
    EXPECT_EQ(nine.putts, 2u);
    ASSERT_EQ(nine.shotMetres.size(), 4u);
    EXPECT_NEAR(*nine.shotMetres[0], 0.001 * kMetresPerDegreeLatitude, 0.01);
    EXPECT_NEAR(*nine.shotMetres[1], 0.0001 * kMetresPerDegreeLatitude, 0.01);
    EXPECT_NEAR(*nine.shotMetres[2], 0.0, 1e-9);
    EXPECT_FALSE(nine.shotMetres[3].has_value());
    const HoleScore& ten = card.holes[1];
    EXPECT_EQ(ten.hole, 10u);
    EXPECT_EQ(ten.strokes, 1u);
    EXPECT_EQ(ten.putts, 0u);
    ASSERT_EQ(ten.shotMetres.size(), 1u);
    EXPECT_FALSE(ten.shotMetres[0].has_value());

    EXPECT_EQ(card.out.strokes, 4u);
    EXPECT_EQ(card.out.putts, 2u);
    EXPECT_EQ(card.in.strokes, 1u);
    EXPECT_EQ(card.in.putts, 0u);
    EXPECT_EQ(card.total.strokes, 5u);
    EXPECT_EQ(card.total.putts, 2u);
}

TEST(Scorecard, SummarisesThePlay) {
    const RoundSummary summary = SummaryOf(SamplePlay());
    EXPECT_EQ(summary.date, "2024-05-01");
    EXPECT_EQ(summary.time, "08:32");
    EXPECT_EQ(summary.course, "Zomera GC");
    EXPECT_EQ(summary.holes, 2u);
    EXPECT_EQ(summary.strokes, 5u);
    EXPECT_EQ(summary.putts, 2u);
    // 08:32:10 to 12:47:00.
    ASSERT_TRUE(summary.durationSeconds.has_value());
    EXPECT_EQ(*summary.durationSeconds, 4 * 3600 + 14 * 60 + 50);
    // North 0.01° and back.
    EXPECT_NEAR(summary.walkedMetres, 0.02 * kMetresPerDegreeLatitude, 0.01);
}

TEST(Scorecard, NoCalendarStartLeavesDateAndDurationEmpty) {
    DecodedPlay play = SamplePlay();
    play.start->month = 16;
    const RoundSummary summary = SummaryOf(play);
    EXPECT_TRUE(summary.date.empty());
    EXPECT_TRUE(summary.time.empty());
    EXPECT_FALSE(summary.durationSeconds.has_value());
    EXPECT_EQ(SummaryOf(DecodedPlay{}).holes, 0u);
}

TEST(Scorecard, DistanceMatchesAWorkedExample) {
    // A quarter of the equator: πR / 2.
    EXPECT_NEAR(DistanceMetres(0, 0, 0, 90), 10007557.22, 0.01);
    EXPECT_NEAR(DistanceMetres(35.6, 139.8, 35.6, 139.8), 0.0, 1e-9);
}

}  // namespace
}  // namespace zomera::playdata
