// ListCourses: what a course data file holds, course by course, as it would go into the watch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/common/result.h"

namespace zomera::course {

struct CourseListing {
    std::uint16_t courseId = 0;          // from the directory record
    std::uint8_t regionCode = 0;         // from the directory record
    std::string name;                    // UTF-8, converted from code page 932
    std::vector<std::string> holeNames;  // UTF-8, one per hole
    std::size_t recordBytes = 0;         // L, the course record's size in the image
};

// The courses of a course data file in directory order. Fails exactly where building its image fails (the
// same kinds and details), so a file that lists is a file the watch can take.
Result<std::vector<CourseListing>> ListCourses(const std::filesystem::path& path);

}  // namespace zomera::course
