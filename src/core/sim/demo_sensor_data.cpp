// Demo sensor data: swing records with plausible club speeds and distances, and swing acceleration traces.
#include "core/sim/demo_sensor_data.h"

#include <algorithm>
#include <cmath>

#include "core/common/byte_reader.h"
#include "core/sim/demo_play_image.h"
#include "core/sim/demo_random.h"

namespace zomera::sim {
namespace {

constexpr std::uint8_t kSwingTag[] = {0x42, 0x4C, 0x45, 0x20};  // "BLE "

// The demo watch's club numbers, with a mid-handicap player's average head speed (m/s), smash factor (ball
// speed over head speed) and carry (yards) for each.
struct Club {
    std::uint8_t number;
    int headSpeed;
    double smash;
    int carry;
    int shots;  // in the practice session
};
constexpr Club kPracticeSession[] = {
    {12, 31, 1.17, 82, 4}, {11, 32, 1.20, 100, 3}, {10, 33, 1.23, 120, 4}, {9, 34, 1.26, 133, 3},
    {8, 35, 1.28, 145, 4}, {7, 36, 1.30, 155, 6},  {6, 37, 1.32, 165, 3},  {5, 38, 1.34, 175, 3},
    {4, 39, 1.38, 188, 3}, {3, 40, 1.41, 200, 3},  {2, 41, 1.43, 215, 3},  {1, 43, 1.46, 235, 9},
};

constexpr int kSampleRate = 100;          // samples per second
constexpr std::uint16_t kTimeZone = 540;  // minutes east of UTC, Japan
constexpr std::size_t kGSensorHeadBytes = 32;
constexpr std::size_t kGSensorSampleBytes = 8;

// The watch on the lead wrist during a swing, in g: still at the address, turning through the backswing, a
// burst of centripetal acceleration through impact, then the finish. `dynamic` marks the frames whose size
// grows with the power of the swing.
struct SwingFrame {
    double second;
    double x, y, z;
    bool dynamic;
};
constexpr SwingFrame kSwingFrames[] = {
    {0.00, -0.95, 0.10, 0.30, false}, {0.80, -0.95, 0.10, 0.30, false}, {1.20, -0.60, 0.70, 0.40, false},
    {1.55, -0.10, 1.10, 0.20, false}, {1.75, 1.20, 0.40, -0.60, true},  {1.88, 3.60, -1.20, -1.40, true},
    {2.00, 2.40, -2.00, 0.80, true},  {2.30, 0.60, -1.10, 0.90, false}, {2.60, 0.30, -0.80, 0.50, false},
};

SwingFrame SwingAt(double second, double power) {
    const auto scaled = [power](const SwingFrame& frame) {
        const double factor = frame.dynamic ? power : 1.0;
        return SwingFrame{frame.second, frame.x * factor, frame.y * factor, frame.z * factor, frame.dynamic};
    };
    for (std::size_t i = 1; i < std::size(kSwingFrames); ++i) {
        if (second > kSwingFrames[i].second) continue;
        const SwingFrame a = scaled(kSwingFrames[i - 1]);
        const SwingFrame b = scaled(kSwingFrames[i]);
        const double t = (second - a.second) / (b.second - a.second);
        return {second, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, false};
    }
    return kSwingFrames[std::size(kSwingFrames) - 1];
}

std::int16_t Counts(double g, int countsPerG, DemoRandom& random) {
    const long counts = std::lround((g + random.Between(-0.03, 0.03)) * countsPerG);
    return static_cast<std::int16_t>(std::clamp<long>(counts, -32768, 32767));
}

}  // namespace

std::vector<std::uint8_t> DemoSwingRecords() {
    DemoRandom random(0x5A0E'5100);
    std::vector<std::uint8_t> records;
    int second = 18 * 3600 + 30 * 60;
    for (const Club& club : kPracticeSession) {
        for (int shot = 0; shot < club.shots; ++shot) {
            const int headSpeed = club.headSpeed + random.Range(-2, 2);
            // A miss-hit loses more ball speed than a good strike gains.
            const int meet = static_cast<int>(std::lround(club.smash * 100)) + random.Range(-9, 3);
            const int ballSpeed = static_cast<int>(std::lround(headSpeed * meet / 100.0));
            const double expected = club.headSpeed * club.smash;
            const int distance = static_cast<int>(std::lround(club.carry * ballSpeed / expected)) + random.Range(-5, 5);
            const std::size_t offset = records.size();
            records.resize(offset + kSwingRecordBytes, 0);
            std::copy(std::begin(kSwingTag), std::end(kSwingTag), records.begin() + static_cast<long>(offset));
            StoreU32Le(records, offset + 4, PackDateTime(2023, 10, 12, second / 3600, second / 60 % 60, second % 60));
            StoreU16Le(records, offset + 8, static_cast<std::uint16_t>(headSpeed));
            StoreU16Le(records, offset + 10, static_cast<std::uint16_t>(ballSpeed));
            StoreU16Le(records, offset + 12, static_cast<std::uint16_t>(distance));
            records[offset + 14] = static_cast<std::uint8_t>(meet);
            records[offset + 15] = club.number;
            second += random.Range(40, 110);
        }
    }
    return records;
}

RecordedLog DemoGSensorLog(const DemoGSensorEvent& event, const GSensorLogShape& shape,
                           const std::filesystem::path& file) {
    DemoRandom random(shape.seed);
    // Full scale is 2^15 counts, so a g is half of 65536 / scale counts.
    const int countsPerG = 65536 / shape.scale / 2;
    std::vector<std::uint8_t> bytes(kGSensorHeadBytes + kGSensorSampleBytes * shape.samples, 0);
    StoreU32Le(bytes, 4, event.time);
    StoreU32Le(bytes, 8, static_cast<std::uint32_t>(event.longitude));
    StoreU32Le(bytes, 12, static_cast<std::uint32_t>(event.latitude));
    StoreU16Le(bytes, 16, event.golfCourseId);
    bytes[18] = event.courseId;
    bytes[19] = event.hole;
    StoreU16Le(bytes, 20, kTimeZone);
    StoreU16Le(bytes, 22, shape.samples);
    StoreU16Le(bytes, 24, static_cast<std::uint16_t>(countsPerG));
    bytes[26] = shape.scale;
    bytes[27] = kSampleRate;  // a spare head byte; the demo watch keeps its sample rate there
    for (std::size_t k = 0; k < shape.samples; ++k) {
        const SwingFrame g = SwingAt(static_cast<double>(k) / kSampleRate, shape.power);
        const std::size_t offset = kGSensorHeadBytes + kGSensorSampleBytes * k;
        StoreU16Le(bytes, offset, static_cast<std::uint16_t>(Counts(g.x, countsPerG, random)));
        StoreU16Le(bytes, offset + 2, static_cast<std::uint16_t>(Counts(g.y, countsPerG, random)));
        StoreU16Le(bytes, offset + 4, static_cast<std::uint16_t>(Counts(g.z, countsPerG, random)));
    }
    return {event.time, std::move(bytes), file};
}

}  // namespace zomera::sim
