// ConvertCourseDetail: one decrypted detail block (`CourseDetail`) into one course record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/common/result.h"

namespace zomera::course {

constexpr std::size_t kCourseRecordMaxBytes = 128u * 1024;  // the course record buffer of the conversion
constexpr std::size_t kStringAreaMaxBytes = 1024;           // the string buffer of the conversion
constexpr std::size_t kCourseRecordHeadBytes = 20;
constexpr std::size_t kDetailHoleEntriesOffset = 466;
constexpr std::size_t kCourseNameFieldBytes = 240;
constexpr std::size_t kHoleTextFieldBytes = 100;
constexpr std::size_t kSectionHeadBytes = 24;
constexpr std::size_t kRecordSectionHeadBytes = 20;
constexpr unsigned kMaxSectionsPerHole = 15;
constexpr unsigned kMaxPointsPerSection = 63;
constexpr unsigned kMaxPositionsPerSection = 63;
constexpr unsigned kMaxKeptTypedPositions = 15;

// True for the tags of typed positions that the record keeps (1, 2, 11, 12).
constexpr bool IsKeptTypedPositionTag(std::uint8_t tag) {
    return tag == 1 || tag == 2 || tag == 11 || tag == 12;
}

// Converts detail blocks one after the other with its own hole data and string buffers (allocated once).
class CourseRecordConverter {
  public:
    CourseRecordConverter();

    // Appends the course record of `detail` (exactly the block's bytes) to `out` and returns its length L.
    // Fails with InvalidFile, leaving `out` as it was, when the block's structure runs past its length, the
    // name or a hole text has no NUL in its field, a hole has more than 15 sections, a section more than 63
    // points or positions or more than 15 kept typed positions, the string area would exceed 1 KiB or the
    // record 128 KiB.
    Result<std::size_t> Append(std::span<const std::uint8_t> detail, std::vector<std::uint8_t>& out);

  private:
    std::vector<std::uint8_t> holeData_;  // the record from offset 20 + S, built before S is known
    std::vector<std::uint8_t> strings_;   // the string area
};

// The course record of one detail block (L bytes), or why the block was refused.
Result<std::vector<std::uint8_t>> ConvertCourseDetail(std::span<const std::uint8_t> detail);

}  // namespace zomera::course
