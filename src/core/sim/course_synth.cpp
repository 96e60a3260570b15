// A small deterministic generator (splitmix64), so the same seed gives the same file everywhere.
#include "core/sim/course_synth.h"

#include <algorithm>
#include <string>

#include "core/course/course_database.h"
#include "core/course/course_file.h"
#include "core/course/course_layout.h"
#include "core/course/course_record.h"

namespace zomera::sim {

// The generators write course data files with the course format's own types and writers.
using namespace course;

namespace {

// A splitmix64 generator. Only the seed decides every value it gives, so one options value always
// yields the same plan.
class Random {
  public:
    // The seed is scrambled once before use, so small neighbouring seeds such as 1 and 2 do not
    // start from neighbouring states.
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    // Each call advances the state by a fixed step and mixes the result, so the sequence depends
    // on the seed and the number of calls made before.
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, bound] (inclusive).
    std::uint32_t Upto(std::uint32_t bound) { return static_cast<std::uint32_t>(Next() % (std::uint64_t{bound} + 1)); }
    // Byte and Word keep only the low 8 or 16 bits of one Next.
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Next()); }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Next()); }
    // True in `percent` of 100 outcomes; a percent of 100 or more is always true.
    bool Chance(unsigned percent) { return Next() % 100 < percent; }

  private:
    std::uint64_t state_;
};

// Text of 0 to maxLength characters. About one in five is a byte from 0x80 to 0xFE, and the rest
// are the capitals A to Z.
std::string Text(Random& random, unsigned maxLength) {
    std::string text(random.Upto(maxLength), ' ');
    for (char& c : text) c = static_cast<char>(random.Chance(20) ? 0x80 + random.Upto(0x7E) : 'A' + random.Upto(25));
    return text;
}

CourseListEntry Entry(Random& random, std::uint8_t tag) {
    return {random.Word(), random.Word(), tag, random.Byte(), random.Word(), random.Word()};
}

CourseSectionPlan Section(Random& random, const SynthOptions& options) {
    // Upto(5) and Upto(8) pick an index within these six and nine entries; types and tags listed
    // twice are drawn more often.
    static constexpr std::uint8_t kTypes[] = {1, 1, 2, 0, 5, 3};
    static constexpr std::uint8_t kTags[] = {1, 2, 11, 12, 0, 3, 4, 13, 255};
    CourseSectionPlan section;
    section.type = kTypes[random.Upto(5)];
    section.unused = {random.Byte(), random.Byte()};
    section.value1 = random.Byte();
    section.value2 = random.Byte();
    for (auto& anchor : section.anchors) anchor = random.Word();
    // The point and position counts are capped at 63 whatever the options ask for.
    const unsigned points = random.Upto(std::min(options.maxPoints, 63u));
    for (unsigned e = 0; e < points; ++e) section.points.push_back(Entry(random, random.Byte()));
    const unsigned positions = random.Upto(std::min(options.maxPositions, 63u));
    for (unsigned e = 0; e < positions; ++e) section.positions.push_back(Entry(random, random.Byte()));
    const unsigned typed = random.Upto(options.maxTypedPositions);
    unsigned kept = 0;
    // Tags 1, 2, 11 and 12 count toward `kept`. Once 15 of them are drawn, any further one is
    // rewritten to 0, so a section never holds more than 15.
    for (unsigned e = 0; e < typed; ++e) {
        std::uint8_t tag = kTags[random.Upto(8)];
        const bool keeps = tag == 1 || tag == 2 || tag == 11 || tag == 12;
        if (keeps && kept == 15) tag = 0;
        kept += (keeps && kept < 15) ? 1 : 0;
        section.typedPositions.push_back(Entry(random, tag));
    }
    return section;
}

// Each point takes the narrow width when the section type is kNarrowPointsType, otherwise the wide
// width.
std::size_t PointBytes(const CourseSectionPlan& section, std::size_t narrow, std::size_t wide) {
    return section.points.size() * (section.type == ListEntryLayout::kNarrowPointsType ? narrow : wide);
}

// Bytes the detail block takes in the course file: hole entries, each hole's sections and extra
// bytes, then every section's lists. Typed positions count like positions here.
std::size_t DetailBytes(const CourseDetailPlan& detail) {
    std::size_t bytes = DetailBlockLayout::kHoleEntries;
    for (const auto& hole : detail.holes) {
        bytes += HoleEntryLayout::kSections + HoleExtraBytes(hole.extraCount);
        for (const auto& s : hole.sections)
            bytes += SectionLayout::kLists +
                     PointBytes(s, ListEntryLayout::kNarrowPointBytes, ListEntryLayout::kWidePointBytes) +
                     ListEntryLayout::kPositionBytes * (s.positions.size() + s.typedPositions.size());
    }
    return bytes;
}

// What one hole adds to the course record the conversion makes, so that a generator can fill the image exactly.
std::size_t HoleRecordBytes(const CourseHolePlan& hole) {
    // The hole's text counts one byte beyond its length.
    std::size_t bytes = RecordHoleLayout::kBytes + hole.text.size() + 1;
    for (const auto& s : hole.sections) {
        // Only typed positions whose tag is kept count toward the record; the others add nothing
        // to it.
        const auto kept = std::count_if(s.typedPositions.begin(), s.typedPositions.end(),
                                        [](const CourseListEntry& e) { return IsKeptTypedPositionTag(e.tag); });
        bytes += RecordSectionLayout::kBytes +
                 PointBytes(s, RecordSectionLayout::kNarrowPointBytes, RecordSectionLayout::kWidePointBytes) +
                 RecordSectionLayout::kPositionBytes * (s.positions.size() + static_cast<std::size_t>(kept));
    }
    return bytes;
}

// Record size of the whole course: head, name plus one byte, and every hole.
std::size_t RecordBytes(const CourseDetailPlan& detail) {
    std::size_t bytes = CourseRecordLayout::kHeadBytes + detail.name.size() + 1;
    for (const auto& hole : detail.holes) bytes += HoleRecordBytes(hole);
    return bytes;
}

CourseDetailPlan RandomDetail(Random& random, const SynthOptions& options, std::uint16_t id) {
    CourseDetailPlan detail;
    detail.courseId = id;
    detail.name = Text(random, 40);
    detail.valueA = random.Word();
    detail.valueB = static_cast<std::uint32_t>(random.Next());
    detail.valueC = static_cast<std::uint32_t>(random.Next());
    // Up to maxHoles holes, each with up to min(maxSections, 15) sections.
    const unsigned holes = random.Upto(options.maxHoles);
    for (unsigned h = 0; h < holes; ++h) {
        CourseHolePlan hole;
        hole.valueA = random.Byte();
        hole.valueB = random.Byte();
        static constexpr std::uint8_t kExtra[] = {0, 1, 2, 3, 4, 5, 16, 200};
        hole.extraCount = kExtra[random.Upto(7)];
        hole.extraFill = random.Byte();
        hole.text = Text(random, 24);
        const unsigned sections = random.Upto(std::min(options.maxSections, 15u));
        for (unsigned s = 0; s < sections; ++s) hole.sections.push_back(Section(random, options));
        // Large settings could pass the record limit; such a hole is left out so that the file still converts.
        if (RecordBytes(detail) + HoleRecordBytes(hole) > kCourseRecordMaxBytes) break;
        detail.holes.push_back(std::move(hole));
    }
    return detail;
}

// A target of 0 sets no bound.
bool WithinTarget(std::size_t bytes, std::size_t target) {
    // A target of 0 sets no bound. For example, a total of 5000 is within a target of 0 or 6000,
    // but not within 4000.
    return target == 0 || bytes <= target;
}

CoursePlan RandomCourse(Random& random, const SynthOptions& options, std::size_t k, std::uint16_t& nextId) {
    CoursePlan course;
    course.bound1Upper = static_cast<std::int32_t>(random.Next());
    course.bound2Upper = static_cast<std::int32_t>(random.Next());
    course.bound1Lower = static_cast<std::int32_t>(random.Next());
    course.bound2Lower = static_cast<std::int32_t>(random.Next());
    // With unindexedRegions, one course in about 20 takes a code from kUnindexed.
    if (options.unindexedRegions && random.Chance(5)) {
        static constexpr std::uint8_t kUnindexed[] = {0, 48, 49, 255};
        course.regionCode = kUnindexed[random.Upto(3)];
        // With 206 or more areas, 255 is an indexed code (see below), so 0 is used in its place.
        if (course.regionCode == 255 && options.areaCount >= 206) course.regionCode = 0;
    } else {
        // Indexed codes are 1..47, then 50 onward, skipping 48 and 49. With 20 areas there are 67
        // choices: a pick of 0..46 gives 1..47 and a pick of 47..66 gives 50..69. With 206 areas
        // the last pick, 252, gives 255.
        const std::uint32_t choices = 47 + std::min<std::uint32_t>(options.areaCount, 206);
        const std::uint32_t pick = random.Upto(choices - 1);
        course.regionCode = static_cast<std::uint8_t>(pick < 47 ? pick + 1 : pick + 3);
    }
    std::uint16_t id = nextId++;
    // One course in about 20 reuses an id given to one of the last min(k, 5) courses. For example,
    // with k = 3 and a fresh id of 104, the result is 101, 102 or 103. nextId has already
    // advanced, so later fresh ids stay distinct.
    if (options.duplicateIds && k > 0 && random.Chance(5))
        id = static_cast<std::uint16_t>(id - 1 - random.Upto(std::min<std::uint32_t>(k, 5) - 1));
    course.directoryCourseId = id;
    course.detail = RandomDetail(random, options, id);
    return course;
}

}  // namespace

CourseFilePlan MakeSyntheticCourseFilePlan(const SynthOptions& options) {
    Random random(options.seed);
    CourseFilePlan plan;
    plan.keyWordA = static_cast<std::uint32_t>(random.Next());
    plan.keyWordB = static_cast<std::uint32_t>(random.Next());
    plan.carriedValue1 = random.Word();
    plan.carriedValue2 = static_cast<std::uint32_t>(random.Next());
    plan.areaCount = options.areaCount;
    // File bytes start from the header and area records, and image bytes from the database header
    // with no courses, so each course adds only its own share.
    std::size_t fileBytes = FileHeaderLayout::kBytes + std::size_t{options.areaCount} * AreaRecordLayout::kBytes;
    std::size_t imageBytes = CourseDbHeaderLength(0, options.areaCount);
    // With a byte target set, courseCount is ignored. Courses are added until the next one would
    // pass a target, and a target left at 0 bounds nothing.
    const bool bySize = options.targetFileBytes != 0 || options.targetImageBytes != 0;
    std::uint16_t nextId = static_cast<std::uint16_t>(1 + random.Upto(1000));
    for (std::size_t k = 0; bySize || k < options.courseCount; ++k) {
        CoursePlan course = RandomCourse(random, options, k, nextId);
        const std::size_t moreFileBytes = DirectoryRecordLayout::kBytes + DetailBytes(course.detail);
        const std::size_t moreImageBytes = CourseTableEntryLayout::kBytes + RecordBytes(course.detail);
        // The first course that does not fit ends the plan, and no smaller course is tried after
        // it.
        if (!WithinTarget(fileBytes + moreFileBytes, options.targetFileBytes) ||
            !WithinTarget(imageBytes + moreImageBytes, options.targetImageBytes))
            break;
        fileBytes += moreFileBytes;
        imageBytes += moreImageBytes;
        plan.courses.push_back(std::move(course));
    }
    return plan;
}

SynthOptions LargeCourseFileOptions() {
    SynthOptions options;
    // A fixed seed, so every run builds the same large file.
    options.seed = 2026;
    // Only the image size is bounded: courses are added until the next would pass the largest
    // image.
    options.targetImageBytes = kCourseImageMaxBytes;
    // With 20 areas, region codes come from 1..47 and 50..69.
    options.areaCount = 20;
    options.maxHoles = 18;
    // Many long sections and few typed positions: the lists shrink by one byte an entry only, so a file of
    // about 9.6 MiB fills the image.
    options.maxSections = 15;
    options.maxPoints = 63;
    options.maxPositions = 24;
    // Two typed positions per section at most, since only kept tags add to the record.
    options.maxTypedPositions = 2;
    return options;
}

}  // namespace zomera::sim
