// The inverse of LoadCourseFile, for tests, samples, fuzzing and benchmarks: a clear course data file made from
// a description of its courses, and its encryption with the same steps as the loader.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zomera::course {

// A list entry in the detail block's layout: w1, w2, tag, one dropped byte, then w3 and w4 for points
// (w3 only for points of section type 1; positions and typed positions stop after the dropped byte).
struct CourseListEntry {
    std::uint16_t w1 = 0;
    std::uint16_t w2 = 0;
    std::uint8_t tag = 0;
    std::uint8_t dropped = 0;
    std::uint16_t w3 = 0;
    std::uint16_t w4 = 0;
};

struct CourseSectionPlan {
    std::uint8_t type = 1;  // 1: 8-byte points, anything else 10-byte points
    std::array<std::uint8_t, 2> unused{};
    std::uint8_t value1 = 0;
    std::uint8_t value2 = 0;
    std::array<std::uint16_t, 8> anchors{};
    std::vector<CourseListEntry> points;          // count stored as a byte
    std::vector<CourseListEntry> positions;       // count stored as a byte
    std::vector<CourseListEntry> typedPositions;  // count stored as a byte
};

struct CourseHolePlan {
    std::uint8_t valueA = 0;
    std::uint8_t valueB = 0;
    std::uint8_t extraCount = 0;              // k; min(k, 4) extra bytes follow
    std::uint8_t extraFill = 0xEE;            // the value of those extra bytes
    std::string text;                         // bytes before the NUL; at most 99
    std::vector<CourseSectionPlan> sections;  // count stored as a byte
};

struct CourseDetailPlan {
    std::uint16_t courseId = 0;
    std::string name;  // bytes before the NUL; at most 239
    std::uint16_t valueA = 0;
    std::uint32_t valueB = 0;
    std::uint32_t valueC = 0;
    std::vector<CourseHolePlan> holes;  // count stored as a byte
};

struct CoursePlan {
    std::int32_t bound1Upper = 0;
    std::int32_t bound2Upper = 0;
    std::int32_t bound1Lower = 0;
    std::int32_t bound2Lower = 0;
    std::uint16_t directoryCourseId = 0;  // the id in the directory record (usually the detail's id)
    std::uint8_t regionCode = 1;
    CourseDetailPlan detail;
};

struct CourseFilePlan {
    std::uint32_t keyWordA = 0x31415926;
    std::uint32_t keyWordB = 0x27182818;
    std::uint16_t carriedValue1 = 0;
    std::uint32_t carriedValue2 = 0;
    std::uint32_t areaCount = 0;
    std::vector<CoursePlan> courses;
};

// A course plan whose directory id equals the detail id.
CoursePlan MakeCourse(std::uint16_t id, std::uint8_t regionCode, CourseDetailPlan detail);

// The detail block of one course in the file's layout.
std::vector<std::uint8_t> SerializeCourseDetail(const CourseDetailPlan& detail);

// The whole clear file: header (mark 20, version 2, record size 32), the directory at offset 128, the area
// table (zero records) after it, then the detail blocks back to back in directory order.
std::vector<std::uint8_t> AssembleClearCourseFile(const CourseFilePlan& plan);

// Encrypts a clear course data file in place with the same steps as the loader, reading the offsets, counts and
// lengths from the clear bytes. Parts that do not lie wholly inside the bytes are left as they are, so any
// bytes can be encrypted (the loader then refuses them). A file shorter than 128 bytes is left unchanged.
// The loader reads the file back as long as no part overlaps the header or directory fields it reads.
void EncryptCourseFile(std::span<std::uint8_t> clearFile);

// AssembleClearCourseFile, then EncryptCourseFile.
std::vector<std::uint8_t> WriteCourseFile(const CourseFilePlan& plan);

}  // namespace zomera::course
