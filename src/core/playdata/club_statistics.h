// ClubStatistics: how far and how fast each club went, from the swing records.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zomera::playdata {

struct ClubShot {
    unsigned club = 0;
    unsigned distance = 0;
    unsigned headSpeed = 0;
    unsigned ballSpeed = 0;
};

struct ClubStatistics {
    unsigned club = 0;
    std::size_t shots = 0;
    double meanDistance = 0;
    double medianDistance = 0;          // the mean of the two middle distances for an even count
    double standardDeviation = 0;       // of the distance, over the shots themselves (population form)
    std::optional<double> peakAverage;  // mean of the longest quarter (⌊n/4⌋ shots); only from 4 shots on
    double meanHeadSpeed = 0;
    double meanBallSpeed = 0;
    // Ball speed over head speed, summed over the shots that measured a head speed; none without such a shot.
    std::optional<double> smashFactor;
};

// The swing records the CSV's swing section writes (received buffer, announced byte count), as shots.
std::vector<ClubShot> SwingShots(std::span<const std::uint8_t> swings, std::uint32_t byteCount);

// One row per club number that has shots, by ascending club number.
std::vector<ClubStatistics> ComputeClubStatistics(std::span<const ClubShot> shots);

}  // namespace zomera::playdata
