// DemoPlayImage: lays out one play's download as the watch stores it: header block, pages of entry blocks.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/playdata/play_layout.h"

namespace zomera::sim {

// The watch's date and time word for a calendar time.
std::uint32_t PackDateTime(int year, int month, int day, int hour, int minute, int second);

class DemoPlayImage {
  public:
    // `names` are the golf course name and up to seven course names in code page 932, each without a NUL;
    // together they must fit the header's name area.
    DemoPlayImage(std::uint32_t startTime, std::int32_t longitudeBase, std::int32_t latitudeBase,
                  std::uint16_t golfCourseId, std::span<const std::string_view> names);

    // Puts the entry into the next free slot, skipping the page header blocks.
    void Add(const playdata::PlayEntry& entry);

    // The play up to the end of the last block that holds an entry; its free slots read as empty.
    std::vector<std::uint8_t> Finish() &&;

  private:
    std::vector<std::uint8_t> bytes_;
    std::size_t entryCount_ = 0;
};

}  // namespace zomera::sim
