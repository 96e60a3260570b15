// Play data fixtures: builds play downloads and swing records byte by byte, as the watch lays them out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zomera::test {

// The watch's date and time word for a calendar time (the inverse of the decoder).
std::uint32_t PackTime(int year, int month, int day, int hour, int minute, int second);

struct PlayEntryFields {
    std::uint32_t time = 0;
    std::int16_t longitudeOffset = 0;
    std::int16_t latitudeOffset = 0;
    std::uint8_t courseId = 0;  // 0 to 7
    std::uint8_t hole = 0;      // 0 to 31
    std::uint8_t additionalNumber = 0;
    std::uint8_t flags = 0;  // bit 0 mark, bit 1 G-sensor event, bit 2 putt
    std::uint8_t fixType = 0;
    std::uint8_t fixMode = 0;
    std::uint8_t satellites = 0;
};

// Flags of the entry kinds.
constexpr std::uint8_t kTrackPoint = 0x00;
constexpr std::uint8_t kShotMark = 0x01;
constexpr std::uint8_t kGSensorEvent = 0x02;
constexpr std::uint8_t kPuttMark = 0x05;

// A play download: the header block, then data blocks; the size grows to whole 256-byte blocks.
class PlayBuilder {
  public:
    PlayBuilder();

    PlayBuilder& LongitudeBase(std::int32_t base);
    PlayBuilder& LatitudeBase(std::int32_t base);
    PlayBuilder& GolfCourseId(std::uint16_t id);
    // Names 0 to 5 in code page 932, each NUL-terminated, laid out one after the other from byte 30.
    PlayBuilder& Names(const std::vector<std::string>& names);
    // Entry `index` (0 to 14) of the block at `blockOffset` (a multiple of 256).
    PlayBuilder& Entry(std::size_t blockOffset, std::size_t index, const PlayEntryFields& fields);
    PlayBuilder& Byte(std::size_t offset, std::uint8_t value);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  private:
    void GrowTo(std::size_t size);

    std::vector<std::uint8_t> bytes_;
};

struct SwingFields {
    std::string_view tag = "BLE ";  // four bytes
    std::uint32_t time = 0;
    std::uint16_t headSpeed = 0;
    std::uint16_t ballSpeed = 0;
    std::uint16_t distance = 0;
    std::uint8_t meet = 0;
    std::uint8_t club = 0;
};

// The swing download: one 256-byte record per element.
std::vector<std::uint8_t> SwingRecords(const std::vector<SwingFields>& records);

}  // namespace zomera::test
