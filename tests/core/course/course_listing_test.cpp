// ListCourses: names in UTF-8, directory order, the record size, and the same refusals as the image build.
#include "core/course/course_listing.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/course/course_database.h"
#include "core/course/course_file_writer.h"
#include "support/temp_dir.h"

namespace zomera::course {
namespace {

// "東コース" and "一番" in code page 932, written out from the code page's table.
constexpr const char* kEastCourseSjis = "\x93\x8C\x83\x52\x81\x5B\x83\x58";
constexpr const char* kHoleOneSjis = "\x88\xEA\x94\xD4";

CourseFilePlan TwoCourses() {
    CourseFilePlan file;
    CourseDetailPlan east;
    east.name = kEastCourseSjis;
    east.holes.resize(2);
    east.holes[0].text = kHoleOneSjis;
    east.holes[1].text = "Par 3";
    CourseDetailPlan empty;
    empty.name = "Range";
    // Directory order differs from id and region order: the listing keeps the file's order.
    file.courses.push_back(MakeCourse(700, 50, east));
    file.courses.push_back(MakeCourse(12, 3, empty));
    return file;
}

TEST(ListCourses, ListsEveryCourseInDirectoryOrderWithUtf8Names) {
    test::TempDir dir;
    const auto bytes = WriteCourseFile(TwoCourses());
    test::WriteFileBytes(dir / "courses.dat", bytes);

    const auto courses = ListCourses(dir / "courses.dat");
    ASSERT_TRUE(courses.ok()) << courses.error().detail;
    ASSERT_EQ(courses->size(), 2u);
    const CourseListing& east = (*courses)[0];
    EXPECT_EQ(east.courseId, 700);
    EXPECT_EQ(east.regionCode, 50);
    EXPECT_EQ(east.name, "東コース");
    EXPECT_EQ(east.holeNames, (std::vector<std::string>{"一番", "Par 3"}));
    // Head 20, strings 9 + 5 + 6, two hole headers of 4 bytes and no sections.
    EXPECT_EQ(east.recordBytes, 20u + 9 + 5 + 6 + 2 * 4);
    const CourseListing& range = (*courses)[1];
    EXPECT_EQ(range.courseId, 12);
    EXPECT_EQ(range.regionCode, 3);
    EXPECT_EQ(range.name, "Range");
    EXPECT_TRUE(range.holeNames.empty());
    EXPECT_EQ(range.recordBytes, 20u + 6);
}

TEST(ListCourses, RefusesWhatTheImageBuildRefuses) {
    test::TempDir dir;
    CourseFilePlan file = TwoCourses();
    file.courses[1].detail.holes.resize(1);
    file.courses[1].detail.holes[0].sections.resize(16);  // one more than a hole can hold
    test::WriteFileBytes(dir / "courses.dat", WriteCourseFile(file));

    const auto courses = ListCourses(dir / "courses.dat");
    ASSERT_FALSE(courses.ok());
    const auto image = BuildCourseDatabase(dir / "courses.dat");
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(courses.error().kind, ErrorKind::InvalidFile);
    EXPECT_EQ(courses.error().detail, image.error().detail);
}

}  // namespace
}  // namespace zomera::course
