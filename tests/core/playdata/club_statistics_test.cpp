// Club statistics against a table worked out by hand, and the swing records they are taken from.
#include "core/playdata/club_statistics.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "support/play_data_builder.h"

namespace zomera::playdata {
namespace {

struct ExpectedClub {
    const char* name;
    unsigned club;
    std::size_t shots;
    double mean, median, standardDeviation;
    std::optional<double> peak;
    double head, ball;
    std::optional<double> smash;
};

// Worked out by hand:
// club 1: 300, 100, 200 — odd count, median the middle one; sd √((100² + 0 + 100²) / 3) = 81.6497; 3 shots, no peak.
// club 2: 10, 20, 30, 40 — even count, median (20 + 30) / 2; sd √((15² + 5² + 5² + 15²) / 4) = √125; peak the
//         longest one (4 / 4 = 1 shot); every head speed 0, so no smash factor.
// club 3: 10 … 80 — median (40 + 50) / 2; sd √(2 (5² + 15² + 25² + 35²) / 8) = √525; peak (80 + 70) / 2; one shot
//         without a head speed: means over all 8 shots (head 210 / 8, ball (99 + 7·45) / 8), smash 315 / 210.
std::vector<ClubShot> HandTable() {
    std::vector<ClubShot> shots = {{1, 300, 40, 60}, {2, 10, 0, 5}, {1, 100, 40, 60}, {2, 20, 0, 5},
                                   {1, 200, 40, 60}, {2, 30, 0, 5}, {2, 40, 0, 5},    {3, 10, 0, 99}};
    for (unsigned d = 20; d <= 80; d += 10) shots.push_back({3, d, 30, 45});
    return shots;
}

const ExpectedClub kExpected[] = {
    {"odd count, fewer than 4 shots", 1, 3, 200, 200, 81.6496580928, std::nullopt, 40, 60, 1.5},
    {"even count of 4, zero head speeds", 2, 4, 25, 25, std::sqrt(125.0), 40, 0, 5, std::nullopt},
    {"8 shots, one without head speed", 3, 8, 45, 45, std::sqrt(525.0), 75, 26.25, 51.75, 1.5},
};

TEST(ComputeClubStatistics, MatchesTheHandWorkedTable) {
    const auto shots = HandTable();
    const auto rows = ComputeClubStatistics(shots);
    ASSERT_EQ(rows.size(), std::size(kExpected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ExpectedClub& expected = kExpected[i];
        const ClubStatistics& row = rows[i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(row.club, expected.club);
        EXPECT_EQ(row.shots, expected.shots);
        EXPECT_DOUBLE_EQ(row.meanDistance, expected.mean);
        EXPECT_DOUBLE_EQ(row.medianDistance, expected.median);
        EXPECT_NEAR(row.standardDeviation, expected.standardDeviation, 1e-9);
        EXPECT_EQ(row.peakAverage.has_value(), expected.peak.has_value());
        if (row.peakAverage && expected.peak) {
            EXPECT_DOUBLE_EQ(*row.peakAverage, *expected.peak);
        }
        EXPECT_DOUBLE_EQ(row.meanHeadSpeed, expected.head);
        EXPECT_DOUBLE_EQ(row.meanBallSpeed, expected.ball);
        EXPECT_EQ(row.smashFactor.has_value(), expected.smash.has_value());
        if (row.smashFactor && expected.smash) {
            EXPECT_DOUBLE_EQ(*row.smashFactor, *expected.smash);
        }
    }
}

TEST(SwingShots, TakesTheRecordsTheCsvWrites) {
    const std::uint32_t time = test::PackTime(2024, 5, 6, 11, 0, 0);
    test::SwingFields good{"BLE ", time, 40, 58, 210, 145, 1};
    test::SwingFields wrongTag = good;
    wrongTag.tag = "BLE_";
    test::SwingFields after = good;
    after.club = 7;
    test::SwingFields empty;  // time 0 ends the records
    const auto bytes = test::SwingRecords({good, wrongTag, after, empty, good});

    const auto shots = SwingShots(bytes, static_cast<std::uint32_t>(bytes.size()));
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].club, 1u);
    EXPECT_EQ(shots[0].distance, 210u);
    EXPECT_EQ(shots[0].headSpeed, 40u);
    EXPECT_EQ(shots[0].ballSpeed, 58u);
    EXPECT_EQ(shots[1].club, 7u);
}

}  // namespace
}  // namespace zomera::playdata
