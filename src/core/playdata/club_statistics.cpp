// Club statistics over the swing records.
#include "core/playdata/club_statistics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "core/playdata/play_layout.h"

namespace zomera::playdata {
namespace {

constexpr std::size_t kShotsForPeakAverage = 4;

// Called only for clubs that have at least one shot, so n is never 0 and middle - 1 is valid for
// an even count.
ClubStatistics Summarise(unsigned club, const std::vector<ClubShot>& shots) {
    ClubStatistics row;
    row.club = club;
    row.shots = shots.size();
    const double n = static_cast<double>(shots.size());
    std::vector<double> distances;
    double headSum = 0, ballSum = 0, measuredHead = 0, measuredBall = 0;
    for (const ClubShot& shot : shots) {
        distances.push_back(shot.distance);
        headSum += shot.headSpeed;
        ballSum += shot.ballSpeed;
        // A shot without a head speed still counts toward both mean speeds but is left out of the
        // smash factor sums.
        if (shot.headSpeed != 0) {
            measuredHead += shot.headSpeed;
            measuredBall += shot.ballSpeed;
        }
    }
    // Sorted longest first so the peak average can take the leading entries; for 200, 180, 150,
    // 120 the median is (180 + 150) / 2 = 165.
    std::sort(distances.begin(), distances.end(), std::greater<>());
    double sum = 0;
    for (const double d : distances) sum += d;
    row.meanDistance = sum / n;
    const std::size_t middle = distances.size() / 2;
    row.medianDistance = distances.size() % 2 ? distances[middle] : (distances[middle - 1] + distances[middle]) / 2.0;
    double squares = 0;
    for (const double d : distances) squares += (d - row.meanDistance) * (d - row.meanDistance);
    row.standardDeviation = std::sqrt(squares / n);
    // From 4 shots on, ⌊n/4⌋ is at least 1, so the division below never divides by zero; 9 shots
    // average the longest 2.
    if (distances.size() >= kShotsForPeakAverage) {
        const std::size_t top = distances.size() / 4;
        double topSum = 0;
        for (std::size_t i = 0; i < top; ++i) topSum += distances[i];
        row.peakAverage = topSum / static_cast<double>(top);
    }
    row.meanHeadSpeed = headSum / n;
    row.meanBallSpeed = ballSum / n;
    // A ratio of sums rather than a mean of ratios: ball speeds totalling 300 over head speeds
    // totalling 200 give 1.5.
    if (measuredHead > 0) row.smashFactor = measuredBall / measuredHead;
    return row;
}

}  // namespace

std::vector<ClubShot> SwingShots(std::span<const std::uint8_t> swings, std::uint32_t byteCount) {
    std::vector<ClubShot> shots;
    ScanSwingRecords(swings, byteCount, [&](const SwingRecord& record) {
        shots.push_back({record.club, record.distance, record.headSpeed, record.ballSpeed});
        return true;
    });
    return shots;
}

std::vector<ClubStatistics> ComputeClubStatistics(std::span<const ClubShot> shots) {
    std::map<unsigned, std::vector<ClubShot>> byClub;
    // std::map keeps clubs in ascending number, which gives the row order.
    for (const ClubShot& shot : shots) byClub[shot.club].push_back(shot);
    std::vector<ClubStatistics> rows;
    for (const auto& [club, clubShots] : byClub) rows.push_back(Summarise(club, clubShots));
    return rows;
}

}  // namespace zomera::playdata
