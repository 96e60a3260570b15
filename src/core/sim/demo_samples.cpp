// The demo content; names and hole texts are Shift-JIS byte literals (no conversion library needed).
#include "core/sim/demo_samples.h"

#include "core/firmware/firmware_image.h"

namespace zomera::sim {

// The generators write course data files with the course format's own types and writers.
using namespace course;

namespace {

// 北海道リンクス倶楽部, 東京ベイサイドゴルフ, 富士山カントリー倶楽部, 琵琶湖ゴルフクラブ, 阿蘇高原コース
constexpr const char* kNames[] = {
    "\x96\x6B\x8A\x43\x93\xB9\x83\x8A\x83\x93\x83\x4E\x83\x58\x8B\xE4\x8A\x79\x95\x94",
    "\x93\x8C\x8B\x9E\x83\x78\x83\x43\x83\x54\x83\x43\x83\x68\x83\x53\x83\x8B\x83\x74",
    "\x95\x78\x8E\x6D\x8E\x52\x83\x4A\x83\x93\x83\x67\x83\x8A\x81\x5B\x8B\xE4\x8A\x79\x95\x94",
    "\x94\xFA\x94\x69\x8C\xCE\x83\x53\x83\x8B\x83\x74\x83\x4E\x83\x89\x83\x75",
    "\x88\xA2\x91\x68\x8D\x82\x8C\xB4\x83\x52\x81\x5B\x83\x58",
};
// 池越え, 打ち下ろし, ドッグレッグ右, グリーン手前バンカー, and an empty text
constexpr const char* kHoleTexts[] = {
    "\x92\x72\x89\x7A\x82\xA6",
    "\x91\xC5\x82\xBF\x89\xBA\x82\xEB\x82\xB5",
    "\x83\x68\x83\x62\x83\x4F\x83\x8C\x83\x62\x83\x4F\x89\x45",
    "\x83\x4F\x83\x8A\x81\x5B\x83\x93\x8E\xE8\x91\x4F\x83\x6F\x83\x93\x83\x4A\x81\x5B",
    "",
};

// Builds section s of hole `hole` in course `course` with values derived from the three indices,
// so each section differs and is easy to trace back. The type alternates 1, 2 with s, and the
// eight anchors read as digits of course, hole, section and anchor: course 2, hole 3, section 1
// gives 2310 to 2317.
CourseSectionPlan DemoSection(unsigned course, unsigned hole, unsigned s) {
    CourseSectionPlan section;
    section.type = (s % 2 == 0) ? 1 : 2;
    section.value1 = static_cast<std::uint8_t>(hole + 1);
    section.value2 = static_cast<std::uint8_t>(s + 1);
    for (unsigned a = 0; a < 8; ++a)
        section.anchors[a] = static_cast<std::uint16_t>(1000 * course + 100 * hole + 10 * s + a);
    // Between 3 and 6 points: hole 3, section 1 gives 3 + 4 % 4 = 3, and hole 2, section 1 gives 3
    // + 3 = 6.
    const unsigned points = 3 + (hole + s) % 4;
    for (unsigned p = 0; p < points; ++p)
        section.points.push_back({static_cast<std::uint16_t>(3500 + 7 * p + hole),
                                  static_cast<std::uint16_t>(13900 + 5 * p + s), static_cast<std::uint8_t>(p), 0,
                                  static_cast<std::uint16_t>(100 + p), static_cast<std::uint16_t>(200 + p)});
    for (unsigned q = 0; q < 2; ++q)
        section.positions.push_back({static_cast<std::uint16_t>(3600 + q), static_cast<std::uint16_t>(14000 + q),
                                     static_cast<std::uint8_t>(20 + q), 0, 0, 0});
    static constexpr std::uint8_t kTags[] = {1, 3, 12, 11, 0};  // three kept, two dropped
    for (std::uint8_t tag : kTags)
        section.typedPositions.push_back(
            {static_cast<std::uint16_t>(3700 + tag), static_cast<std::uint16_t>(14100 + tag), tag, 0, 0, 0});
    return section;
}

}  // namespace

// Fills the plan from the five-row table, one detail per row with its holes and two sections per
// hole, then adds a sixth hand-built course. The file keys and carried values are fixed, so every
// call gives the same plan.
CourseFilePlan DemoCourseFilePlan() {
    struct DemoCourse {
        std::uint16_t id;
        std::uint8_t region;
        unsigned holes;
        std::int32_t north, east;  // bounds in arbitrary fixed-point units
    };
    static constexpr DemoCourse kCourses[] = {
        {101, 1, 9, 4306, 14135},     // Hokkaido
        {1302, 13, 9, 3562, 13984},   // Tokyo
        {2203, 22, 18, 3536, 13872},  // Shizuoka
        {2504, 25, 9, 3518, 13608},   // Shiga
        {4305, 43, 6, 3288, 13110},   // Kumamoto
    };
    CourseFilePlan plan;
    plan.keyWordA = 0x5A4F4D45;  // "EMOZ"
    plan.keyWordB = 0x20260101;
    plan.carriedValue1 = 7;
    plan.carriedValue2 = 20260101;
    plan.areaCount = 1;
    for (unsigned c = 0; c < std::size(kCourses); ++c) {
        const DemoCourse& demo = kCourses[c];
        CourseDetailPlan detail;
        detail.name = kNames[c];
        // Matches the sum of the hole values below for the 9- and 18-hole rows, since they cycle
        // 3, 4, 5: nine holes give 3 × 12 = 36.
        detail.valueA = static_cast<std::uint16_t>(demo.holes == 18 ? 72 : 36);
        detail.valueB = 0x00010000u + c;
        detail.valueC = 6500 + 100 * c;
        for (unsigned h = 0; h < demo.holes; ++h) {
            CourseHolePlan hole;
            hole.valueA = static_cast<std::uint8_t>(3 + h % 3);  // par
            hole.valueB = static_cast<std::uint8_t>(1 + h % 9);  // handicap
            // Cycles 0, 1, 2, so both holes with and without extras appear in every course.
            hole.extraCount = static_cast<std::uint8_t>(h % 3);
            hole.extraFill = 0x11;
            // The index shifts with the course, so the empty text lands on a different hole per
            // course: course 0 at hole 4, course 4 at hole 0.
            hole.text = kHoleTexts[(c + h) % std::size(kHoleTexts)];
            for (unsigned s = 0; s < 2; ++s) hole.sections.push_back(DemoSection(c, h, s));
            detail.holes.push_back(std::move(hole));
        }
        // The bounds are set after MakeCourse, as a box 3 units north and 4 units east either way
        // of the table values.
        CoursePlan course = MakeCourse(demo.id, demo.region, std::move(detail));
        course.bound1Upper = demo.north + 3;
        course.bound2Upper = demo.east + 4;
        course.bound1Lower = demo.north - 3;
        course.bound2Lower = demo.east - 4;
        plan.courses.push_back(std::move(course));
    }
    // A sixth course in region code 50, the first code past the prefectures (index entry 47, from the one area).
    CourseDetailPlan extra;
    extra.name = "Demo Links 50";
    extra.valueA = 3;
    CourseHolePlan hole;
    hole.valueA = 3;
    hole.text = "Practice";
    // Section index 1 gives type 2, anchors 5010 to 5017 and 3 + 1 % 4 = 4 points.
    hole.sections.push_back(DemoSection(5, 0, 1));
    extra.holes.push_back(hole);
    CoursePlan course = MakeCourse(5006, 50, std::move(extra));
    // A box symmetric about zero, unlike the table rows.
    course.bound1Upper = 10, course.bound2Upper = 20, course.bound1Lower = -10, course.bound2Lower = -20;
    plan.courses.push_back(std::move(course));
    return plan;
}

// Serializes the plan above, so the demo file and the plan can never disagree.
std::vector<std::uint8_t> DemoCourseFile() {
    return WriteCourseFile(DemoCourseFilePlan());
}

// Fills a 4096-byte body from a linear congruential generator with a fixed seed, so the image
// bytes are the same on every run, then wraps the body under the model name.
std::vector<std::uint8_t> DemoFirmwareImage() {
    std::vector<std::uint8_t> body(4096);
    std::uint32_t x = 0x2468ACE1u;
    for (auto& byte : body) {
        // Unsigned arithmetic wraps modulo 2^32; only the top byte is kept because the low bits of
        // such a generator repeat with short periods.
        x = x * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(x >> 24);
    }
    return firmware::MakeModelNameFirmwareImage(body, "QZV_TD_WATCH_A");
}

}  // namespace zomera::sim
