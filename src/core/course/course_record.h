// CourseRecordConverter and ConvertCourseDetail: one decrypted detail block into one course record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/common/result.h"

namespace zomera::course {

constexpr std::size_t kCourseRecordMaxBytes = 128u * 1024;  // the course record buffer of the watch's tool
constexpr std::size_t kStringAreaMaxBytes = 1024;           // its string buffer
constexpr unsigned kMaxSectionsPerHole = 15;                // what the 4-bit fields of the record can count
constexpr unsigned kMaxPointsPerSection = 63;
constexpr unsigned kMaxPositionsPerSection = 63;
constexpr unsigned kMaxKeptTypedPositions = 15;

// True for the tags of typed positions that the record keeps (1, 2, 11, 12).
constexpr bool IsKeptTypedPositionTag(std::uint8_t tag) {
    return tag == 1 || tag == 2 || tag == 11 || tag == 12;
}

// Converts detail blocks one after the other in two passes: Measure checks a block and notes where its holes and
// sections lie, Write then writes the record straight into its final place (its length is known by then, so
// the string area, which comes first, needs no moving). The lists of places are reused from block to block.
class CourseRecordConverter {
  public:
    // Checks `detail` (exactly the block's bytes) and returns the length L of its course record. Fails with
    // InvalidFile when the block's structure runs past its length, the name or a hole text has no NUL in its
    // field, a hole has more than 15 sections, a section more than 63 points or positions or more than 15 kept
    // typed positions, the string area would exceed 1 KiB or the record 128 KiB.
    Result<std::size_t> Measure(std::span<const std::uint8_t> detail);

    // Writes the record of the block measured last into `record`, exactly its L bytes, every one of them. Reads
    // only the places Measure has checked; the block must still be there.
    void Write(std::span<std::uint8_t> record) const;

    // Measure, then Write at the end of `out`; `out` stays as it was when the block is refused.
    Result<std::size_t> Append(std::span<const std::uint8_t> detail, std::vector<std::uint8_t>& out);

  private:
    struct HolePlace {
        std::size_t entry;      // where the hole entry starts in the detail block
        std::size_t text;       // where its text starts
        std::size_t textBytes;  // the text's length with its NUL
        std::uint8_t sectionCount;
    };
    struct SectionPlace {
        std::size_t head;  // where the section starts in the detail block
        std::uint8_t keptTypedPositions;
    };

    Status MeasureHole(unsigned hole, std::size_t& at);
    Status MeasureSection(unsigned hole, unsigned section, std::size_t& at);
    void WriteHead(std::span<std::uint8_t> record) const;
    std::uint8_t* WriteHoleHeader(std::uint8_t* out, const HolePlace& hole, std::size_t textOffset) const;
    std::uint8_t* WriteSection(std::uint8_t* out, const SectionPlace& section) const;

    std::span<const std::uint8_t> detail_;
    std::size_t nameBytes_ = 0;      // the course name with its NUL
    std::size_t stringBytes_ = 0;    // S, the string area
    std::size_t holeDataBytes_ = 0;  // everything after the string area
    std::vector<HolePlace> holes_;
    std::vector<SectionPlace> sections_;  // every hole's sections, hole after hole
};

// The course record of one detail block (L bytes), or why the block was refused.
Result<std::vector<std::uint8_t>> ConvertCourseDetail(std::span<const std::uint8_t> detail);

}  // namespace zomera::course
