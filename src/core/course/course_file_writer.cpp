// The course data file writer: the clear layout of the file and its detail blocks and the same RC4 steps as the loader.
#include "core/course/course_file_writer.h"

#include <cstring>

#include "core/common/byte_reader.h"
#include "core/course/course_file.h"
#include "core/course/rc4.h"

namespace zomera::course {
namespace {

void Put8(std::vector<std::uint8_t>& out, std::uint8_t v) {
    out.push_back(v);
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// A string field: the bytes (cut to leave room for the NUL), the NUL, zero fill.
void PutField(std::vector<std::uint8_t>& out, const std::string& text, std::size_t field) {
    const std::size_t length = std::min(text.size(), field - 1);
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    out.insert(out.end(), field - length, 0);
}
void PutEntry(std::vector<std::uint8_t>& out, const CourseListEntry& e) {
    Put16(out, e.w1);
    Put16(out, e.w2);
    Put8(out, e.tag);
    Put8(out, e.dropped);
}

bool Fits(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    return offset <= size && length <= size - offset;
}

}  // namespace

CoursePlan MakeCourse(std::uint16_t id, std::uint8_t regionCode, CourseDetailPlan detail) {
    CoursePlan course;
    course.directoryCourseId = id;
    course.regionCode = regionCode;
    detail.courseId = id;
    course.detail = std::move(detail);
    return course;
}

std::vector<std::uint8_t> SerializeCourseDetail(const CourseDetailPlan& detail) {
    std::vector<std::uint8_t> out;
    Put16(out, detail.courseId);
    PutField(out, detail.name, 240);
    Put16(out, detail.valueA);
    out.insert(out.end(), 212, 0);
    Put32(out, detail.valueB);
    Put32(out, detail.valueC);
    Put8(out, 0);
    Put8(out, static_cast<std::uint8_t>(detail.holes.size()));
    for (const CourseHolePlan& hole : detail.holes) {
        Put8(out, hole.valueA);
        Put8(out, hole.valueB);
        Put8(out, hole.extraCount);
        out.insert(out.end(), hole.extraCount <= 4 ? hole.extraCount : 4, hole.extraFill);
        PutField(out, hole.text, 100);
        Put8(out, static_cast<std::uint8_t>(hole.sections.size()));
        for (const CourseSectionPlan& section : hole.sections) {
            Put8(out, section.type);
            Put8(out, section.unused[0]);
            Put8(out, section.unused[1]);
            Put8(out, section.value1);
            Put8(out, section.value2);
            Put8(out, static_cast<std::uint8_t>(section.points.size()));
            Put8(out, static_cast<std::uint8_t>(section.positions.size()));
            Put8(out, static_cast<std::uint8_t>(section.typedPositions.size()));
            for (std::uint16_t anchor : section.anchors) Put16(out, anchor);
            for (const CourseListEntry& point : section.points) {
                PutEntry(out, point);
                Put16(out, point.w3);
                if (section.type != 1) Put16(out, point.w4);
            }
            for (const CourseListEntry& position : section.positions) PutEntry(out, position);
            for (const CourseListEntry& typed : section.typedPositions) PutEntry(out, typed);
        }
    }
    return out;
}

std::vector<std::uint8_t> AssembleClearCourseFile(const CourseFilePlan& plan) {
    std::vector<std::vector<std::uint8_t>> details;
    details.reserve(plan.courses.size());
    for (const CoursePlan& course : plan.courses) details.push_back(SerializeCourseDetail(course.detail));

    const std::uint32_t n = static_cast<std::uint32_t>(plan.courses.size());
    const std::uint32_t directoryOffset = kCourseFileHeaderBytes;
    const std::uint32_t areaOffset = directoryOffset + n * kCourseDirEntryBytes;
    const std::uint32_t detailArea = areaOffset + plan.areaCount * kAreaRecordBytes;

    std::vector<std::uint8_t> out;
    Put32(out, plan.keyWordA);
    Put32(out, plan.keyWordB);
    Put16(out, plan.carriedValue1);
    Put16(out, kCourseHeaderMark);
    Put32(out, kCourseFormatVersion);
    Put32(out, plan.carriedValue2);
    Put32(out, n);
    Put32(out, kCourseDirEntryBytes);
    Put32(out, directoryOffset);
    Put32(out, detailArea);
    out.insert(out.end(), 8, 0);
    Put32(out, plan.areaCount);
    out.insert(out.end(), 4, 0);
    Put32(out, areaOffset);
    out.resize(kCourseFileHeaderBytes, 0);

    std::uint32_t detailOffset = 0;
    for (std::size_t k = 0; k < plan.courses.size(); ++k) {
        const CoursePlan& course = plan.courses[k];
        Put32(out, static_cast<std::uint32_t>(course.bound1Upper));
        Put32(out, static_cast<std::uint32_t>(course.bound2Upper));
        Put32(out, static_cast<std::uint32_t>(course.bound1Lower));
        Put32(out, static_cast<std::uint32_t>(course.bound2Lower));
        Put16(out, course.directoryCourseId);
        Put8(out, course.regionCode);
        Put8(out, 0);
        Put32(out, detailOffset);
        Put32(out, static_cast<std::uint32_t>(details[k].size()));
        Put32(out, 0);
        detailOffset += static_cast<std::uint32_t>(details[k].size());
    }
    for (std::uint32_t a = 0; a < plan.areaCount; ++a)
        for (std::size_t b = 0; b < kAreaRecordBytes; ++b) out.push_back(static_cast<std::uint8_t>(a + b));
    for (const auto& detail : details) out.insert(out.end(), detail.begin(), detail.end());
    return out;
}

void EncryptCourseFile(std::span<std::uint8_t> bytes) {
    if (bytes.size() < kCourseFileHeaderBytes) return;
    const std::uint64_t size = bytes.size();
    const CourseFileHeader header = CourseFileHeader::Decode(bytes);
    const auto key = CourseFileKey(bytes.first<8>());
    const std::uint64_t directoryBytes = std::uint64_t{header.courseCount} * kCourseDirEntryBytes;
    const bool directoryFits = Fits(header.directoryOffset, directoryBytes, size);

    // Every place is read from the clear bytes before anything is encrypted.
    struct Place {
        std::uint64_t offset, length;
    };
    std::vector<Place> blocks;
    if (directoryFits) {
        blocks.reserve(header.courseCount);
        for (std::size_t k = 0; k < header.courseCount; ++k) {
            const CourseDirEntry entry = CourseDirEntry::Decode(
                bytes.subspan(header.directoryOffset + k * kCourseDirEntryBytes, kCourseDirEntryBytes));
            blocks.push_back({std::uint64_t{header.detailAreaOffset} + entry.detailOffset, entry.detailLength});
        }
    }

    Rc4State state;
    Rc4Init(state, key);
    Rc4Apply(state, bytes.subspan(kCourseFileClearBytes, kCourseFileHeaderBytes - kCourseFileClearBytes));
    if (directoryFits) Rc4Apply(state, bytes.subspan(header.directoryOffset, directoryBytes));
    const std::uint64_t areaBytes = std::uint64_t{header.areaCount} * kAreaRecordBytes;
    if (Fits(header.areaTableOffset, areaBytes, size)) {
        Rc4Init(state, key);
        Rc4Apply(state, bytes.subspan(header.areaTableOffset, areaBytes));
    }
    for (const Place& block : blocks)
        if (Fits(block.offset, block.length, size)) {
            Rc4Init(state, key);
            Rc4Apply(state, bytes.subspan(block.offset, block.length));
        }
}

std::vector<std::uint8_t> WriteCourseFile(const CourseFilePlan& plan) {
    std::vector<std::uint8_t> bytes = AssembleClearCourseFile(plan);
    EncryptCourseFile(bytes);
    return bytes;
}

}  // namespace zomera::course
