// The course listing: each course record as the image build makes it, with its strings read back from it.
#include "core/course/course_listing.h"

#include <algorithm>

#include "core/common/shift_jis_converter.h"
#include "core/course/course_database.h"
#include "core/course/course_file.h"
#include "core/course/course_layout.h"
#include "core/course/course_record.h"

namespace zomera::course {
namespace {

// The string at `offset` of the record's string area, up to its NUL; `offset` moves past the NUL. The strings
// are read back from the record the conversion made, whose every string has its NUL.
std::string_view NextString(std::span<const std::uint8_t> record, std::size_t& offset) {
    if (offset >= record.size()) return {};
    const auto rest = record.subspan(offset);
    const auto nul = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    const std::size_t length = static_cast<std::size_t>(nul - rest.begin());
    offset += length + 1;
    return {reinterpret_cast<const char*>(rest.data()), length};
}

}  // namespace

Result<std::vector<CourseListing>> ListCourses(const std::filesystem::path& path) {
    auto file = LoadCourseFile(path);
    if (!file) return file.error();
    // The whole image is built first, so the listing refuses what the watch's update would refuse.
    if (auto image = BuildCourseDatabase(*file); !image) return image.error();
    auto converter = ShiftJisConverter::Open();
    if (!converter) return converter.error();

    std::vector<CourseListing> courses;
    CourseRecordConverter records;
    std::vector<std::uint8_t> record;
    for (std::size_t k = 0; k < file->CourseCount(); ++k) {
        record.clear();
        auto length = records.Append(file->DetailBlock(k), record);
        if (!length) return length.error().WithContext("course " + std::to_string(k));
        const CourseDirEntry entry = file->DirectoryEntry(k);
        CourseListing course;
        course.courseId = entry.courseId;
        course.regionCode = entry.regionCode;
        course.recordBytes = *length;
        std::size_t offset = CourseRecordLayout::kStrings;
        converter->Convert(NextString(record, offset), course.name);
        const unsigned holeCount =
            record.size() > CourseRecordLayout::kHoleCount ? record[CourseRecordLayout::kHoleCount] : 0;
        for (unsigned h = 0; h < holeCount; ++h) {
            std::string holeName;
            converter->Convert(NextString(record, offset), holeName);
            course.holeNames.push_back(std::move(holeName));
        }
        courses.push_back(std::move(course));
    }
    return courses;
}

}  // namespace zomera::course
