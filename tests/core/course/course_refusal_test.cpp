// Untrusted input: one table of damaged course files that LoadCourseFile / BuildCourseDatabase refuse, and
// one of files at the limits that still convert, byte for byte as the literal reference converts them.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/common/byte_reader.h"
#include "core/course/course_database.h"
#include "core/course/course_file_writer.h"
#include "core/course/course_layout.h"
#include "core/course/course_record.h"
#include "support/course_reference.h"

namespace zomera::course {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An entry with the fixed words 1, 2, 3 and 4 and the given tag in its third field.
CourseListEntry Tagged(std::uint8_t tag) {
    return {1, 2, tag, 0, 3, 4};
}

CourseSectionPlan Section(unsigned points, unsigned positions, unsigned kept, unsigned dropped = 0,
                          std::uint8_t type = 2) {
    CourseSectionPlan section;
    section.type = type;
    section.points.assign(points, Tagged(0));
    section.positions.assign(positions, Tagged(0));
    // Kept tags (11, 1, 12, 2 in turn) and dropped ones (7) interleaved while both last.
    static constexpr std::uint8_t kKeptTags[] = {11, 1, 12, 2};
    // Interleaves kept and dropped tags. With kept 2 and dropped 1, it emits 11 (k 0, d 0), then 7
    // (k 1 > d 0), then 1 (d now equals dropped), and stops when both counts are reached.
    for (unsigned k = 0, d = 0; k < kept || d < dropped;) {
        if (k < kept && (k <= d || d == dropped)) {
            section.typedPositions.push_back(Tagged(kKeptTags[k++ % 4]));
        } else {
            section.typedPositions.push_back(Tagged(7));
            ++d;
        }
    }
    return section;
}

// One course whose single hole carries the given sections.
CourseFilePlan OneCourse(std::vector<CourseSectionPlan> sections = {}, std::string name = "Course") {
    CourseDetailPlan detail;
    detail.name = std::move(name);
    CourseHolePlan hole;
    hole.text = "hole";
    hole.sections = std::move(sections);
    detail.holes.push_back(hole);
    CourseFilePlan plan;
    // One area record, and course id 1 in region 1, carrying the sections on its only hole.
    plan.areaCount = 1;
    plan.courses.push_back(MakeCourse(1, 1, detail));
    return plan;
}

using File = FileHeaderLayout;
using Directory = DirectoryRecordLayout;
using Detail = DetailBlockLayout;
using Hole = HoleEntryLayout;

// Offsets in the clear file of OneCourse-like files (one course): the writer puts the directory right after the
// header, so directory record 0 and its detail place fields stand here.
constexpr std::size_t kDir = File::kBytes;
constexpr std::size_t kDetailOffsetAt = kDir + Directory::kDetailOffset;
constexpr std::size_t kDetailLengthAt = kDir + Directory::kDetailLength;
std::size_t DetailAt(const Bytes& clear) {
    // Detail offsets are relative to the detail area base, so the header field and the record
    // field are added.
    return *U32LeAt(clear, File::kDetailAreaOffset) + *U32LeAt(clear, kDetailOffsetAt);
}
std::size_t DetailLength(const Bytes& clear) {
    return *U32LeAt(clear, kDetailLengthAt);
}

// n directory records that all point to the one detail block of `plan` (whose file has exactly one course).
Bytes SharedDetailFile(const CourseFilePlan& plan, std::size_t n) {
    const Bytes clear = AssembleClearCourseFile(plan);
    // Adding the area table size to the new end of the directory gives the new detail area base.
    const std::size_t areaBytes = AreaRecordLayout::kBytes * plan.areaCount;
    const auto record0 = clear.begin() + kDir;
    const auto record0End = record0 + Directory::kBytes;
    Bytes file(clear.begin(), record0);
    StoreU32Le(file, File::kCourseCount, static_cast<std::uint32_t>(n));
    StoreU32Le(file, File::kAreaTableOffset, static_cast<std::uint32_t>(kDir + Directory::kBytes * n));
    StoreU32Le(file, File::kDetailAreaOffset, static_cast<std::uint32_t>(kDir + Directory::kBytes * n + areaBytes));
    // Every copy keeps record 0's relative offset and length, so all n records name the one block.
    // Everything after record 0 is appended unchanged and only moves by the added records.
    for (std::size_t k = 0; k < n; ++k) file.insert(file.end(), record0, record0End);
    file.insert(file.end(), record0End, clear.end());
    return file;
}

struct Case {
    const char* name;
    std::function<Bytes()> clearFile;  // encrypted by the test (parts past the end are left alone)
    const char* detail;                // a word of the refusal's detail
};

Bytes Mutated(const CourseFilePlan& plan, const std::function<void(Bytes&)>& change) {
    Bytes clear = AssembleClearCourseFile(plan);
    // The change edits the clear file. The caller encrypts it afterwards.
    change(clear);
    return clear;
}

TEST(CourseRefusal, DamagedFiles) {
    const std::vector<Case> cases = {
        {"file of 16 MiB + 1 bytes",
         [] { return Mutated(OneCourse(), [](Bytes& b) { b.resize(kCourseFileMaxBytes + 1); }); }, "16 MiB"},
        {"file of 127 bytes", [] { return Mutated(OneCourse(), [](Bytes& b) { b.resize(127); }); }, "128"},
        {"empty file", [] { return Bytes{}; }, "128"},
        {"directory count past the end",
         [] { return Mutated(OneCourse(), [](Bytes& b) { StoreU32Le(b, File::kCourseCount, 1000); }); }, "directory"},
        {"directory count 2^32 - 1",
         [] { return Mutated(OneCourse(), [](Bytes& b) { StoreU32Le(b, File::kCourseCount, 0xFFFFFFFF); }); },
         "directory"},
        {"directory offset past the end",
         [] { return Mutated(OneCourse(), [](Bytes& b) { StoreU32Le(b, File::kDirectoryOffset, 0xFFFFFFF0); }); },
         "directory"},
        {"area table past the end",
         [] { return Mutated(OneCourse(), [](Bytes& b) { StoreU32Le(b, File::kAreaCount, 100000); }); }, "area table"},
        {"area table offset past the end",
         [] { return Mutated(OneCourse(), [](Bytes& b) { StoreU32Le(b, File::kAreaTableOffset, 0x7FFFFFFF); }); },
         "area table"},
        {"detail block one byte too long",
         [] {
             return Mutated(OneCourse(), [](Bytes& b) {
                 // The claimed length is one byte more than the bytes written for the block.
                 StoreU32Le(b, kDetailLengthAt, static_cast<std::uint32_t>(DetailLength(b) + 1));
             });
         },
         "detail block"},
        {"detail offset past the end",
         [] { return Mutated(OneCourse(), [](Bytes& b) { StoreU32Le(b, kDetailOffsetAt, 0xFFFFFFFF); }); },
         "detail block"},
        {"detail area offset past the end",
         [] { return Mutated(OneCourse(), [](Bytes& b) { StoreU32Le(b, File::kDetailAreaOffset, 0xFFFFFF00); }); },
         "detail block"},
        {"detail block shorter than its head",
         [] {
             // The block ends one byte before the hole entries, inside the 466-byte head.
             return Mutated(OneCourse(), [](Bytes& b) { StoreU32Le(b, kDetailLengthAt, Detail::kHoleEntries - 1); });
         },
         "466"},
        {"hole entry past the block",
         [] {
             // The block cuts the first hole entry after 50 of its bytes.
             return Mutated(OneCourse(), [](Bytes& b) { StoreU32Le(b, kDetailLengthAt, Detail::kHoleEntries + 50); });
         },
         "past the detail block"},
        {"hole section count past the block",
         [] {
             return Mutated(OneCourse(), [](Bytes& b) {
                 // The block ends exactly at the section count byte, which is left outside.
                 StoreU32Le(b, kDetailLengthAt, Detail::kHoleEntries + Hole::kSectionCount);
             });
         },
         "past the detail block"},
        {"section head past the block",
         [] {
             return Mutated(OneCourse({Section(1, 1, 1)}), [](Bytes& b) {
                 // The block ends one byte short of the section's lists.
                 StoreU32Le(b, kDetailLengthAt, Detail::kHoleEntries + Hole::kSections + SectionLayout::kLists - 1);
             });
         },
         "past the detail block"},
        {"section lists past the block",
         [] {
             return Mutated(OneCourse({Section(2, 2, 2)}), [](Bytes& b) {
                 // Removes the last byte of the final list.
                 StoreU32Le(b, kDetailLengthAt, static_cast<std::uint32_t>(DetailLength(b) - 1));
             });
         },
         "past the detail block"},
        {"second hole past the block",
         [] {
             auto plan = OneCourse({Section(1, 1, 0)});
             plan.courses[0].detail.holes.push_back(plan.courses[0].detail.holes[0]);
             return Mutated(plan, [](Bytes& b) {
                 // Both holes carry one section. Cutting 30 bytes leaves hole 0 whole and damages
                 // the second hole only, so the detail names hole 1.
                 StoreU32Le(b, kDetailLengthAt, static_cast<std::uint32_t>(DetailLength(b) - 30));
             });
         },
         "hole 1"},
        {"course name without NUL",
         [] {
             return Mutated(OneCourse(), [](Bytes& b) {
                 // The whole name field is filled, so no NUL ends it.
                 std::fill_n(b.begin() + DetailAt(b) + Detail::kName, Detail::kNameBytes, 'N');
             });
         },
         "NUL"},
        {"hole text without NUL",
         [] {
             return Mutated(OneCourse(), [](Bytes& b) {
                 // The whole text field of hole 0 is filled, so no NUL ends it.
                 std::fill_n(b.begin() + DetailAt(b) + Detail::kHoleEntries + Hole::kText, Hole::kTextBytes, 'T');
             });
         },
         "NUL"},
        {"16 sections in a hole",
         [] { return AssembleClearCourseFile(OneCourse(std::vector<CourseSectionPlan>(16, Section(1, 0, 0)))); },
         "more than 15"},
        {"255 sections in a hole",
         [] {
             // Only the count byte is raised to 255; the bytes after it stay as written.
             return Mutated(OneCourse(),
                            [](Bytes& b) { b[DetailAt(b) + Detail::kHoleEntries + Hole::kSectionCount] = 255; });
         },
         "more than 15"},
        {"64 points", [] { return AssembleClearCourseFile(OneCourse({Section(64, 0, 0)})); }, "more than 63"},
        {"64 positions", [] { return AssembleClearCourseFile(OneCourse({Section(0, 64, 0)})); }, "more than 63"},
        {"16 kept typed positions", [] { return AssembleClearCourseFile(OneCourse({Section(0, 0, 16, 10)})); },
         "more than 15"},
        {"string area over 1 KiB",
         [] {
             // A 239-character name and eight 99-character texts, each with its NUL, make 240 +
             // 800 bytes.
             auto plan = OneCourse({}, std::string(239, 'n'));
             CourseHolePlan hole;
             hole.text = std::string(99, 't');
             plan.courses[0].detail.holes.assign(8, hole);  // 240 + 800 = 1040
             return AssembleClearCourseFile(plan);
         },
         "1 KiB"},
        {"course record over 128 KiB",
         [] {
             auto plan = OneCourse(std::vector<CourseSectionPlan>(15, Section(63, 63, 15, 0, 2)));
             // Nine holes of fifteen 977-byte sections come to 131 895 bytes, past 131 072.
             plan.courses[0].detail.holes.resize(9, plan.courses[0].detail.holes[0]);  // 9 x 15 x 977 bytes
             return AssembleClearCourseFile(plan);
         },
         "128 KiB"},
        {"image over 8 MiB",
         [] {
             auto plan = OneCourse(std::vector<CourseSectionPlan>(15, Section(63, 63, 15, 0, 2)));
             plan.courses[0].detail.holes.resize(8, plan.courses[0].detail.holes[0]);  // a record of 117 280 bytes
             // 72 directory records share one block whose record stays under 128 KiB. Only the
             // total image passes 8 MiB.
             return SharedDetailFile(plan, 72);
         },
         "8 MiB"},
        {"header and tables over 8 MiB",
         [] {
             // 350 000 records pointing at one small block push the header and tables alone past 8
             // MiB.
             Bytes file = SharedDetailFile(OneCourse(), 350000);  // H = 256 + 24 x 350000 + ...
             return file;
         },
         "8 MiB"},
        {"header and tables over 8 MiB, with areas",
         [] {
             auto plan = OneCourse();
             plan.areaCount = 120000;
             return SharedDetailFile(plan, 250000);  // H = 256 + 24 x 250000 + 20 x 120047 = 8 401 196
         },
         "8 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = c.clearFile();
        // Each case is encrypted like a real file. It must be refused as InvalidFile with the
        // listed word in its detail.
        EncryptCourseFile(file);
        auto image = BuildCourseDatabase(std::span<const std::uint8_t>(file));
        ASSERT_FALSE(image.ok());
        EXPECT_EQ(image.error().kind, ErrorKind::InvalidFile);
        EXPECT_NE(image.error().detail.find(c.detail), std::string::npos) << image.error().detail;
    }
}

TEST(CourseRefusal, FilesAtTheLimitsConvert) {
    const std::vector<std::pair<const char*, std::function<Bytes()>>> cases = {
        {"header only (128 bytes, no courses, no areas)",
         [] {
             CourseFilePlan plan;
             // An empty plan gives only the 128-byte header.
             return AssembleClearCourseFile(plan);
         }},
        {"15 sections of 63 points and 63 positions",
         [] {
             // Type 1 sections at 63 points and 63 positions, the most the six-bit count fields
             // hold, fifteen to a hole.
             return AssembleClearCourseFile(OneCourse(std::vector<CourseSectionPlan>(15, Section(63, 63, 0, 0, 1))));
         }},
        {"15 kept typed positions among 40",
         [] { return AssembleClearCourseFile(OneCourse({Section(0, 0, 15, 25)})); }},
        {"string area of exactly 1 KiB",
         [] {
             auto plan = OneCourse({}, std::string(239, 'n'));
             CourseHolePlan hole;
             hole.text = std::string(99, 't');
             plan.courses[0].detail.holes.assign(7, hole);
             hole.text = std::string(83, 'u');
             plan.courses[0].detail.holes.push_back(hole);  // 240 + 700 + 84 = 1024
             return AssembleClearCourseFile(plan);
         }},
        {"record over 64 KiB (length stored mod 65536)",
         [] {
             auto plan = OneCourse(std::vector<CourseSectionPlan>(15, Section(63, 63, 15, 0, 2)));
             // Five holes of fifteen 977-byte sections give 73 275 record bytes: over 65 536 but
             // under 128 KiB.
             plan.courses[0].detail.holes.resize(5, plan.courses[0].detail.holes[0]);
             return AssembleClearCourseFile(plan);
         }},
        {"one extra zero byte after every part",
         [] { return Mutated(OneCourse({Section(3, 3, 3, 3)}), [](Bytes& b) { b.push_back(0); }); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        const Bytes clear = make();
        Bytes file = clear;
        EncryptCourseFile(file);
        auto image = BuildCourseDatabase(std::span<const std::uint8_t>(file));
        ASSERT_TRUE(image.ok()) << image.error().detail;
        // The image must match, byte for byte, what the literal reference builds from the clear
        // file.
        EXPECT_TRUE(std::ranges::equal(image->Image(), test::ReferenceCourseImage(clear)));
    }
}

TEST(CourseRefusal, OverlongRecordStoresItsLengthMod65536) {
    auto plan = OneCourse(std::vector<CourseSectionPlan>(15, Section(63, 63, 15, 0, 2)));
    plan.courses[0].detail.holes.resize(5, plan.courses[0].detail.holes[0]);
    auto record = ConvertCourseDetail(SerializeCourseDetail(plan.courses[0].detail));
    ASSERT_TRUE(record.ok());
    ASSERT_GT(record->size(), 65536u);
    // This is the five-hole record above. Its length field keeps the size minus 65536, which is
    // its low 16 bits.
    EXPECT_EQ(*U16LeAt(*record, CourseRecordLayout::kLength), record->size() - 65536);
}

}  // namespace
}  // namespace zomera::course
