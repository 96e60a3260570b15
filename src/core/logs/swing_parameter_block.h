// SwingParameterBlock: the watch's swing-detection parameters, their display text and their text file.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/common/result.h"

namespace zomera::logs {

constexpr std::size_t kSwingParameterBytes = 114;

// The 114-byte record, little-endian and without alignment (some 32-bit fields start at odd offsets).
// Byte 79 and everything after byte 113 of the payload are sent as 0.
struct SwingParameterBlock {
    std::uint32_t addressVibrae = 0;  // milliseconds
    std::uint32_t swingWait = 0;      // milliseconds
    std::uint32_t tbDuration = 0;     // milliseconds
    std::uint32_t tbInterval = 0;     // milliseconds
    std::int32_t dgAddressAvg = 0;
    std::int32_t numAverage = 0;
    float dgAddress = 0;
    float addressWidth = 0;
    std::int32_t addressHoldTime = 0;
    std::array<std::uint8_t, 20> degSel{};
    std::array<std::uint8_t, 21> degTh{};
    std::uint8_t degTable = 0;
    std::uint8_t degSelMax = 0;
    float defAddress = 0;
    float defGxPrm = 0;
    std::uint8_t gThreshold = 0;
    float gxCoef = 0;
    float gyCoef = 0;
    float gzCoef = 0;
    std::uint8_t gTimes = 0;
    std::int32_t addressWidthXyz = 0;
    // Walk_THRS1_1_2g, Walk_THRS1_2_2g, Run_THRS1_1_2g, Run_THRS1_2_2g, then the same four for 4 g.
    std::array<std::uint8_t, 8> thresholds{};

    // The record from a reply payload; nullopt when fewer than 114 bytes were received.
    static std::optional<SwingParameterBlock> FromBytes(std::span<const std::uint8_t> payload);
    std::array<std::uint8_t, kSwingParameterBytes> ToBytes() const;

    // The several-line text the swing parameter page shows.
    std::string DisplayText() const;

    // The record from the contents of a parameter text file: 68 values, one per line.
    static SwingParameterBlock FromParameterText(std::string_view contents);
};

// Reads a parameter text file and parses it; an error only when the file cannot be read.
Result<SwingParameterBlock> LoadSwingParameterFile(const std::filesystem::path& path);

}  // namespace zomera::logs
