// BuildCourseDatabase: the layout, the region rule and order, the bounds, the record placement and
// the header checksum, each image also compared with the literal reference.
#include "core/course/course_database.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/common/byte_reader.h"
#include "core/course/course_file_writer.h"
#include "core/course/crc32_mpeg2.h"
#include "support/course_reference.h"

namespace zomera::course {
namespace {

// Assembles a clear course file from the plan, encrypts it as it would arrive, and builds the
// database from the encrypted bytes; unless told not to, it compares the image with the reference
// built from the clear file.
CourseImage Build(const CourseFilePlan& plan, bool compareWithReference = true) {
    const auto clear = AssembleClearCourseFile(plan);
    auto encrypted = clear;
    EncryptCourseFile(encrypted);
    auto image = BuildCourseDatabase(std::span<const std::uint8_t>(encrypted));
    EXPECT_TRUE(image.ok()) << (image.ok() ? "" : image.error().detail);
    if (!image.ok()) return {};
    if (compareWithReference) {
        EXPECT_TRUE(std::ranges::equal(image->Image(), test::ReferenceCourseImage(clear)));
    }
    // Every image is followed by 512 zero bytes in its buffer, checked here for each test that
    // builds through this helper.
    EXPECT_EQ(image->buffer.size(), image->length + 512);
    EXPECT_TRUE(std::all_of(image->buffer.end() - 512, image->buffer.end(), [](std::uint8_t b) { return b == 0; }));
    return std::move(image).value();
}

// One course table entry as read back: course id, record length, record offset into the record
// area and four signed bounds.
struct TableEntry {
    std::uint16_t id, length;
    std::uint32_t offset;
    std::int32_t bounds[4];
};
// One region index entry: the region's signed bounds, then its first course number and course
// count, both 16 bits.
struct IndexEntry {
    std::int32_t bounds[4];
    std::uint16_t first, count;
};

using Header = ImageHeaderLayout;
using Table = CourseTableEntryLayout;
using Index = RegionIndexEntryLayout;
using Record = CourseRecordLayout;

TableEntry TableAt(const CourseImage& image, std::size_t c) {
    // Table entries follow the image header directly, Table::kBytes each, entry c at
    // Header::kBytes + Table::kBytes * c.
    const auto bytes = image.Image().subspan(Header::kBytes + Table::kBytes * c, Table::kBytes);
    TableEntry e{*U16LeAt(bytes, Table::kCourseId),
                 *U16LeAt(bytes, Table::kRecordLength),
                 *U32LeAt(bytes, Table::kRecordOffset),
                 {}};
    // Bounds are stored as unsigned 32-bit words and read back as signed.
    for (int b = 0; b < 4; ++b) e.bounds[b] = static_cast<std::int32_t>(*U32LeAt(bytes, Table::kBounds + 4 * b));
    return e;
}
IndexEntry IndexAt(const CourseImage& image, std::size_t i) {
    // The region index follows the course table, so its place depends on the course count read
    // from the header.
    const std::size_t n = *U32LeAt(image.Image(), Header::kCourseCount);
    const auto bytes = image.Image().subspan(Header::kBytes + Table::kBytes * n + Index::kBytes * i, Index::kBytes);
    IndexEntry e{{}, *U16LeAt(bytes, Index::kFirstCourse), *U16LeAt(bytes, Index::kCourseCount)};
    for (int b = 0; b < 4; ++b) e.bounds[b] = static_cast<std::int32_t>(*U32LeAt(bytes, Index::kBound1Upper + 4 * b));
    return e;
}

CoursePlan Course(std::uint16_t id, std::uint8_t code, std::int32_t b1u = 0, std::int32_t b2u = 0, std::int32_t b1l = 0,
                  std::int32_t b2l = 0) {
    // The detail name is C followed by the id, so a record with no holes is 20 bytes plus the name
    // and its NUL, 23 for a one-digit id.
    CourseDetailPlan detail;
    detail.name = "C" + std::to_string(id);
    CoursePlan course = MakeCourse(id, code, detail);
    course.bound1Upper = b1u, course.bound2Upper = b2u, course.bound1Lower = b1l, course.bound2Lower = b2l;
    return course;
}

TEST(BuildCourseDatabase, EmptyFile) {
    CourseFilePlan plan;
    plan.carriedValue1 = 0xCAFE;
    plan.carriedValue2 = 0xDEADBEEF;
    const CourseImage image = Build(plan);
    const auto db = image.Image();
    // With no courses and no areas the header alone is 256 + 47 region entries of 20 bytes = 1196,
    // and the buffer adds 512 to reach 1708.
    ASSERT_EQ(image.length, 1196u);
    EXPECT_EQ(image.buffer.size(), 1708u);
    EXPECT_EQ(*U16LeAt(db, Header::kHeaderLengthLow), 1196);
    EXPECT_EQ(*U16LeAt(db, Header::kHeaderLengthHigh), 0);
    EXPECT_EQ(*U32LeAt(db, Header::kRecordAreaOffset), 1196u);
    EXPECT_EQ(*U32LeAt(db, Header::kFormatVersion), 2u);
    EXPECT_EQ(*U32LeAt(db, Header::kCarriedValue2), 0xDEADBEEFu);
    EXPECT_EQ(*U32LeAt(db, Header::kCourseCount), 0u);
    EXPECT_EQ(*U32LeAt(db, Header::kRegionEntryCount), 47u);
    EXPECT_EQ(*U32LeAt(db, Header::kCourseTableOffset), 256u);
    // The region index starts at 256 as well, because the course table is empty.
    EXPECT_EQ(*U32LeAt(db, Header::kRegionIndexOffset), 256u);
    EXPECT_EQ(*U32LeAt(db, Header::kFileIdentity), plan.keyWordA);  // file bytes 0-9
    EXPECT_EQ(*U32LeAt(db, Header::kFileIdentity + 4), plan.keyWordB);
    EXPECT_EQ(*U16LeAt(db, Header::kFileIdentity + 8), 0xCAFE);
    // Between the last field and the high half of H, and everything after the header: zeros.
    EXPECT_TRUE(std::all_of(db.begin() + 44, db.begin() + 254, [](std::uint8_t b) { return b == 0; }));
    // From 256 on, the 47 region entries are all zero, since no course falls in any region.
    EXPECT_TRUE(std::all_of(db.begin() + 256, db.end(), [](std::uint8_t b) { return b == 0; }));
    // The checksum covers every byte from offset 4 on; here the whole image is header.
    EXPECT_EQ(*U32LeAt(db, Header::kChecksum), Crc32Mpeg2(db.subspan(4)));
}

// Table entries are ordered by region code, keeping directory order within a code, while records
// keep directory order.
TEST(BuildCourseDatabase, RegionOrder13_1_13) {
    CourseFilePlan plan;
    plan.courses = {Course(100, 13), Course(200, 1), Course(300, 13)};
    const CourseImage image = Build(plan);
    EXPECT_EQ(TableAt(image, 0).id, 200);
    EXPECT_EQ(TableAt(image, 1).id, 100);
    EXPECT_EQ(TableAt(image, 2).id, 300);
    EXPECT_EQ(IndexAt(image, 0).first, 0);
    EXPECT_EQ(IndexAt(image, 0).count, 1);
    // Empty regions 2 to 12 take the number of the next course, 1, as first and count 0.
    for (int i = 1; i < 12; ++i) {
        EXPECT_EQ(IndexAt(image, i).first, 1) << i;
        EXPECT_EQ(IndexAt(image, i).count, 0) << i;
    }
    EXPECT_EQ(IndexAt(image, 12).first, 1);
    EXPECT_EQ(IndexAt(image, 12).count, 2);
    // Entries after the last used region point one past the end, at course 3.
    EXPECT_EQ(IndexAt(image, 13).first, 3);
    EXPECT_EQ(IndexAt(image, 46).first, 3);
    // The records stand in directory order, not table order.
    const std::size_t h = *U32LeAt(image.Image(), Header::kRecordAreaOffset);
    EXPECT_EQ(TableAt(image, 1).offset, 0u);  // course 100 is record 0
    EXPECT_GT(TableAt(image, 0).offset, 0u);
    // Reading the id at the offset held by table entry 0 shows that the offset leads to course
    // 200's record.
    EXPECT_EQ(*U16LeAt(image.Image(), h + TableAt(image, 0).offset + Record::kCourseId), 200);
}

TEST(BuildCourseDatabase, RegionRule) {
    struct Row {
        std::uint8_t code;
        std::uint32_t areas;
        int entry;  // -1: no entry
    };
    // Codes 1 to 47 go to entry code − 1 and codes 50 to 49 + M to entry code − 3, so 54 with M =
    // 5 lands in 51 and 255 needs M = 206; codes 0, 48 and 49 get no entry.
    const Row rows[] = {{1, 0, 0},   {47, 0, 46}, {47, 1, 46}, {50, 1, 47}, {50, 0, -1},     {48, 5, -1},
                        {49, 5, -1}, {0, 5, -1},  {54, 5, 51}, {55, 5, -1}, {255, 206, 252}, {255, 205, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "code " << int(row.code) << ", M = " << row.areas);
        CourseFilePlan plan;
        plan.areaCount = row.areas;
        plan.courses = {Course(7, row.code, 5, 6, -5, -6)};
        const CourseImage image = Build(plan);
        // Every one of the 47 + M entries is checked, so a course counted twice or in the wrong
        // entry fails.
        for (std::size_t i = 0; i < 47 + row.areas; ++i)
            EXPECT_EQ(IndexAt(image, i).count, static_cast<int>(i) == row.entry ? 1 : 0) << i;
        const TableEntry entry = TableAt(image, 0);
        if (row.entry >= 0) {
            EXPECT_EQ(entry.id, 7);
            EXPECT_EQ(entry.bounds[3], -6);
        } else {
            // The only course left out: table entry 0 stays unused (id 0), the record is still placed.
            EXPECT_EQ(entry.id, 0);
            // 20 + 3 is the record of course C7: 20 bytes, two name bytes and the NUL.
            EXPECT_EQ(image.length, CourseDbHeaderLength(1, row.areas) + 20 + 3);
        }
    }
}

// A region's bounds are the largest of each upper bound and the smallest of each lower bound,
// compared as signed numbers; compared unsigned, -3 would beat 10.
TEST(BuildCourseDatabase, RegionBoundsAreSignedExtremes) {
    CourseFilePlan plan;
    plan.courses = {Course(1, 2, 10, -10, 5, -20), Course(2, 2, -3, 7, -8, 4), Course(3, 2, 4, -1, 6, -30),
                    Course(4, 3, -100, -200, -300, -400)};
    const CourseImage image = Build(plan);
    const IndexEntry two = IndexAt(image, 1);
    EXPECT_EQ(two.count, 3);
    EXPECT_EQ(two.bounds[0], 10);
    EXPECT_EQ(two.bounds[1], 7);
    EXPECT_EQ(two.bounds[2], -8);
    EXPECT_EQ(two.bounds[3], -30);
    const IndexEntry three = IndexAt(image, 2);  // one course: its own bounds
    EXPECT_EQ(three.bounds[0], -100);
    EXPECT_EQ(three.bounds[1], -200);
    EXPECT_EQ(three.bounds[2], -300);
    EXPECT_EQ(three.bounds[3], -400);
    // Region 3 starts after the three courses of region 2.
    EXPECT_EQ(three.first, 3);
}

TEST(BuildCourseDatabase, RecordOffsetsLengthsAndChecksums) {
    CourseFilePlan plan;
    for (std::uint16_t id = 1; id <= 6; ++id) {
        // Codes 6 down to 1 reverse the table order against the record order, and 1 to 6 holes
        // give six different record lengths.
        CoursePlan course = Course(id, static_cast<std::uint8_t>(7 - id));
        course.detail.holes.resize(id);
        plan.courses.push_back(course);
    }
    const CourseImage image = Build(plan);
    const auto db = image.Image();
    const std::size_t h = *U32LeAt(db, Header::kRecordAreaOffset);
    std::size_t total = h;
    for (std::size_t c = 0; c < 6; ++c) {
        const TableEntry entry = TableAt(image, c);
        const auto record = db.subspan(h + entry.offset, entry.length);
        EXPECT_EQ(*U16LeAt(record, Record::kCourseId), entry.id);
        EXPECT_EQ(*U16LeAt(record, Record::kLength), entry.length);
        // Each record carries a CRC-32/MPEG-2 of everything after its first four bytes.
        EXPECT_EQ(*U32LeAt(record, Record::kChecksum), Crc32Mpeg2(record.subspan(4)));
        total += entry.length;
    }
    // The header and the six records add up to the whole image length.
    EXPECT_EQ(total, image.length);
    EXPECT_EQ(*U32LeAt(db, Header::kChecksum), Crc32Mpeg2(db.subspan(4, h - 4)));
}

TEST(BuildCourseDatabase, HeaderChecksumCoversBytes4ToHMinus1Only) {
    CourseFilePlan plan;
    plan.courses = {Course(1, 1), Course(2, 2)};
    const CourseImage image = Build(plan);
    const auto db = image.Image();
    const std::size_t h = *U32LeAt(db, Header::kRecordAreaOffset);
    const std::uint32_t stored = *U32LeAt(db, Header::kChecksum);
    // Flipping one bit at each offset from 4 on changes the header checksum exactly when the
    // offset lies below H, so no record byte is covered.
    for (std::size_t i = 4; i < image.length; ++i) {
        std::vector<std::uint8_t> changed(db.begin(), db.end());
        changed[i] ^= 0x80;
        EXPECT_EQ(Crc32Mpeg2(std::span<const std::uint8_t>(changed).subspan(4, h - 4)) != stored, i < h) << i;
    }
}

TEST(BuildCourseDatabase, DuplicateIds) {
    CourseFilePlan plan;
    plan.courses = {Course(5, 1), Course(5, 2), Course(9, 3)};
    const CourseImage image = Build(plan);
    const std::size_t firstLength = 20 + 3;  // "C5" and its NUL
    // Each record goes to the first table entry holding its id, so the second id-5 record
    // overwrites the first in entry 0 and entry 1 is never filled.
    EXPECT_EQ(TableAt(image, 0).id, 5);
    EXPECT_EQ(TableAt(image, 0).offset, firstLength);  // the second record's place
    EXPECT_EQ(TableAt(image, 0).length, firstLength);
    EXPECT_EQ(TableAt(image, 1).id, 5);
    EXPECT_EQ(TableAt(image, 1).offset, 0u);
    EXPECT_EQ(TableAt(image, 1).length, 0);
    // The id-9 record is third in the record area, after two 23-byte records, at 46.
    EXPECT_EQ(TableAt(image, 2).offset, 2 * firstLength);
}

TEST(BuildCourseDatabase, DetailIdDecidesTheTableEntry) {
    // The search uses the id inside the detail block; an id 0 record of an unindexed course finds the first
    // unused (all-zero) table entry, as a search over all N entries does.
    CourseFilePlan plan;
    // Code 48 gets no region, so course 0 has no table entry and the third table slot stays all
    // zero.
    plan.courses = {Course(4, 1), Course(0, 48), Course(6, 1)};
    plan.courses[2].detail.courseId = 4;  // directory says 6, detail says 4
    const CourseImage image = Build(plan);
    // Records 0 and 2 both carry detail id 4, and the later one ends in entry 0; no record carries
    // id 6, so entry 1 keeps length 0.
    EXPECT_EQ(TableAt(image, 0).id, 4);
    EXPECT_EQ(TableAt(image, 0).offset, 2u * 23);  // the third record
    EXPECT_EQ(TableAt(image, 1).id, 6);
    EXPECT_EQ(TableAt(image, 1).length, 0);
    EXPECT_EQ(TableAt(image, 2).id, 0);
    EXPECT_EQ(TableAt(image, 2).offset, 23u);  // the unindexed id-0 record
    EXPECT_EQ(TableAt(image, 2).length, 23);
}

TEST(BuildCourseDatabase, HeaderLength70000SplitsInto4464And1) {
    CourseFilePlan plan;
    plan.areaCount = 3439;  // H = 256 + 24 + 20 * 3486 = 70000
    plan.courses = {Course(1, 60)};
    const CourseImage image = Build(plan);
    // H = 70000 does not fit 16 bits and is stored as a low half of 70000 − 65536 = 4464 and a
    // high half of 1.
    EXPECT_EQ(*U32LeAt(image.Image(), Header::kRecordAreaOffset), 70000u);
    EXPECT_EQ(*U16LeAt(image.Image(), Header::kHeaderLengthLow), 4464);
    EXPECT_EQ(*U16LeAt(image.Image(), Header::kHeaderLengthHigh), 1);
    EXPECT_EQ(*U32LeAt(image.Image(), Header::kRegionEntryCount), 3486u);
    // Code 60 lands in entry 57, which exists only because there are 3439 areas.
    EXPECT_EQ(IndexAt(image, 57).count, 1);
}

TEST(BuildCourseDatabase, SixteenBitTruncationsOfCountsAndFirstNumbers) {
    // 70000 directory records share one detail block (so the file stays small); all in region 1 but the last.
    CourseFilePlan plan;
    plan.courses = {Course(3, 1)};
    auto clear = AssembleClearCourseFile(plan);
    // 70000 courses overflow the 16-bit first and count fields of the region index.
    const std::size_t n = 70000;
    using File = FileHeaderLayout;
    using Directory = DirectoryRecordLayout;
    // Splits the one-course file into its file header, its single directory record and the detail
    // block after it.
    const auto directoryEnd = clear.begin() + File::kBytes + Directory::kBytes;
    const std::vector<std::uint8_t> record0(clear.begin() + File::kBytes, directoryEnd);
    const std::vector<std::uint8_t> detail(directoryEnd, clear.end());
    std::vector<std::uint8_t> file(clear.begin(), clear.begin() + File::kBytes);
    // The course count and both offsets are rewritten for 70000 directory records, and both
    // offsets point just past them.
    StoreU32Le(file, File::kCourseCount, static_cast<std::uint32_t>(n));
    StoreU32Le(file, File::kDetailAreaOffset, static_cast<std::uint32_t>(File::kBytes + Directory::kBytes * n));
    StoreU32Le(file, File::kAreaTableOffset, static_cast<std::uint32_t>(File::kBytes + Directory::kBytes * n));
    for (std::size_t k = 0; k < n; ++k) {
        file.insert(file.end(), record0.begin(), record0.end());
        const std::size_t at = file.size() - Directory::kBytes;
        // Bound 1 upper is 100 for courses 0 to 65535, −7 for course 65536 and −10 after it, which
        // shows where the region's bounds start again.
        StoreU32Le(file, at + Directory::kBound1Upper,
                   static_cast<std::uint32_t>(k < 65536    ? 100
                                              : k == 65536 ? -7
                                                           : -10));
        // Only the last course moves to region 2, leaving 69999 in region 1.
        if (k == n - 1) file[at + Directory::kRegionCode] = 2;
    }
    file.insert(file.end(), detail.begin(), detail.end());
    EncryptCourseFile(file);
    auto image = BuildCourseDatabase(std::span<const std::uint8_t>(file));
    ASSERT_TRUE(image.ok()) << image.error().detail;
    // 69999 & 0xFFFF = 4463 and 70000 & 0xFFFF = 4464: counts and first numbers keep only their
    // low 16 bits.
    EXPECT_EQ(IndexAt(*image, 0).count, (n - 1) & 0xFFFF);
    EXPECT_EQ(IndexAt(*image, 1).first, (n - 1) & 0xFFFF);
    EXPECT_EQ(IndexAt(*image, 1).count, 1);
    EXPECT_EQ(IndexAt(*image, 2).first, n & 0xFFFF);
    // The stored count wrapped to 0 at course 65536, so the bounds started again from that course (-7, not 100).
    EXPECT_EQ(IndexAt(*image, 0).bounds[0], -7);
    // 70000 records of 23 bytes each, "C3" and its NUL after 20 bytes, follow the header.
    EXPECT_EQ(image->length, CourseDbHeaderLength(n, 0) + n * 23);
    EXPECT_EQ(TableAt(*image, 0).offset, (n - 1) * 23);  // every record has id 3: the last one wins
}

}  // namespace
}  // namespace zomera::course
