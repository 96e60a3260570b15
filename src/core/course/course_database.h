// BuildCourseDatabase: the course database image written into the watch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "core/common/result.h"
#include "core/course/byte_buffer.h"
#include "core/course/course_file.h"
#include "core/course/course_layout.h"

namespace zomera::course {

constexpr std::size_t kFixedRegionEntries = 47;                 // one region index entry per code 1 to 47
constexpr std::size_t kCourseImageMaxBytes = 8u * 1024 * 1024;  // the upper half of the watch tool's work area
constexpr std::size_t kCourseImageTrailingZeros = 512;

// The built image: `buffer` holds the T image bytes followed by 512 zero bytes, so that a final block read
// past T carries zeros.
struct CourseImage {
    ByteBuffer buffer;
    std::size_t length = 0;  // T

    std::span<const std::uint8_t> Image() const { return std::span<const std::uint8_t>(buffer).first(length); }
};

// The region code of region index entry i (0-based): i + 1 below 47, i + 3 from 47 on.
constexpr std::uint32_t RegionCodeOfEntry(std::size_t i) {
    return static_cast<std::uint32_t>(i < kFixedRegionEntries ? i + 1 : i + 3);
}

// H = 256 + 24 N + 20 (M + 47), in 64 bits so that no count can wrap it.
constexpr std::uint64_t CourseDbHeaderLength(std::uint64_t courseCount, std::uint64_t areaCount) {
    return ImageHeaderLayout::kBytes + CourseTableEntryLayout::kBytes * courseCount +
           RegionIndexEntryLayout::kBytes * (areaCount + kFixedRegionEntries);
}

// Builds the image from a loaded file. Fails with InvalidFile when a detail block is refused by the record
// conversion or the image would exceed 8 MiB.
Result<CourseImage> BuildCourseDatabase(const CourseFile& file);
// LoadCourseFile, then the above: the whole conversion of the course data page.
Result<CourseImage> BuildCourseDatabase(ByteBuffer&& fileBytes);
Result<CourseImage> BuildCourseDatabase(std::span<const std::uint8_t> fileBytes);
Result<CourseImage> BuildCourseDatabase(const std::filesystem::path& path);

}  // namespace zomera::course
