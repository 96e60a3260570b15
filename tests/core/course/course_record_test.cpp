// ConvertCourseDetail: the edge cases that matter, each also checked against the literal reference.
#include "core/course/course_record.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/common/byte_reader.h"
#include "core/course/course_file_writer.h"
#include "core/course/course_layout.h"
#include "core/course/crc32_mpeg2.h"
#include "support/course_reference.h"

namespace zomera::course {
namespace {

using Record = CourseRecordLayout;
using RecordHole = RecordHoleLayout;
using RecordSection = RecordSectionLayout;

// Serializes the plan into a detail block, converts it and checks the record against the literal
// reference. It also checks the 16-bit length field against the size, and the CRC-32/MPEG-2 over
// every byte from offset 4. On failure it returns an empty record, so the caller's checks fail
// instead of reading a missing value.
std::vector<std::uint8_t> Convert(const CourseDetailPlan& plan) {
    const auto detail = SerializeCourseDetail(plan);
    auto record = ConvertCourseDetail(detail);
    EXPECT_TRUE(record.ok()) << (record.ok() ? "" : record.error().detail);
    if (!record.ok()) return {};
    EXPECT_EQ(*record, test::ReferenceCourseRecord(detail));
    const std::size_t length = record->size();
    // The cast keeps the low 16 bits, because a record over 64 KiB stores its length mod 65536.
    EXPECT_EQ(*U16LeAt(*record, Record::kLength), static_cast<std::uint16_t>(length));
    EXPECT_EQ(*U32LeAt(*record, Record::kChecksum), Crc32Mpeg2(std::span<const std::uint8_t>(*record).subspan(4)));
    return *record;
}

// Each field of point p is offset by p, so a misplaced or missing field shows. The 0xDD byte after
// the tag is the one the record drops.
CourseSectionPlan SectionOf(std::uint8_t type, unsigned points) {
    CourseSectionPlan section;
    section.type = type;
    for (unsigned p = 0; p < points; ++p)
        section.points.push_back({static_cast<std::uint16_t>(0x1110 + p), static_cast<std::uint16_t>(0x2220 + p),
                                  static_cast<std::uint8_t>(p), 0xDD, static_cast<std::uint16_t>(0x3330 + p),
                                  static_cast<std::uint16_t>(0x4440 + p)});
    return section;
}

TEST(ConvertCourseDetail, HeadFields) {
    CourseDetailPlan plan;
    plan.courseId = 0xBEEF;
    plan.name = "ABC";
    plan.valueA = 0x1234;
    plan.valueB = 0x89ABCDEF;
    plan.valueC = 0x01020304;
    const auto record = Convert(plan);
    ASSERT_EQ(record.size(), 24u);  // no holes: L = 20 + S, S = 4
    EXPECT_EQ(*U16LeAt(record, Record::kCourseId), 0xBEEF);
    EXPECT_EQ(*U32LeAt(record, Record::kValueB), 0x89ABCDEFu);
    EXPECT_EQ(*U32LeAt(record, Record::kValueC), 0x01020304u);
    EXPECT_EQ(*U16LeAt(record, Record::kValueA), 0x1234);
    EXPECT_EQ(record[Record::kHoleCount], 0);
    EXPECT_EQ(record[Record::kHoleDataOffset], 24);
    // The string area holds the name with its NUL: four bytes for "ABC".
    EXPECT_EQ(std::string(record.begin() + Record::kStrings, record.end()), std::string("ABC\0", 4));
}

TEST(ConvertCourseDetail, NineCharacterNameAndTwoEmptyHoleTexts) {
    CourseDetailPlan plan;
    plan.name = "ABCDEFGHI";
    plan.holes.resize(2);
    const auto record = Convert(plan);
    EXPECT_EQ(record[Record::kHoleDataOffset], 32);  // S = 10 + 1 + 1
    EXPECT_EQ(record.size(), 20u + 12u + 8u);
    // Text offsets count from the start of the string area. The ten-byte name fills 0 to 9, so the
    // first empty text sits at 10 and the second at 11. The 4-byte hole headers stand at 32 and
    // 36.
    EXPECT_EQ(*U16LeAt(record, 32 + RecordHole::kTextOffset), 10);
    EXPECT_EQ(*U16LeAt(record, 36 + RecordHole::kTextOffset), 11);
}

TEST(ConvertCourseDetail, HoleHeaderNibbles) {
    CourseDetailPlan plan;
    plan.name = "N";
    CourseHolePlan hole;
    hole.valueA = 0xA5;
    hole.valueB = 0x3C;
    hole.extraCount = 2;
    hole.text = "T";
    hole.sections.push_back(SectionOf(1, 1));
    plan.holes.push_back(hole);
    const auto detail = SerializeCourseDetail(plan);
    // Extra count 2: text at entry offset 5, section count at 105, the section from 106.
    EXPECT_EQ(detail[DetailBlockLayout::kHoleEntries + 5], 'T');
    EXPECT_EQ(detail[DetailBlockLayout::kHoleEntries + 105], 1);
    EXPECT_EQ(detail[DetailBlockLayout::kHoleEntries + 106], 1);
    const auto record = Convert(plan);
    const std::size_t holeAt = Record::kStrings + 4;  // S = 2 + 2
    // The low nibble of valueA (5) goes in the low half and the low nibble of valueB (C) in the
    // high half, giving 0xC5.
    EXPECT_EQ(record[holeAt + RecordHole::kValues], 0xC5);
    // Extra count 2 goes in the high nibble and section count 1 in the low one.
    EXPECT_EQ(record[holeAt + RecordHole::kCounts], 0x21);
}

TEST(ConvertCourseDetail, ExtraCountsAbove4ReadLike4) {
    std::vector<std::vector<std::uint8_t>> records;
    for (std::uint8_t extra : {4, 5, 200}) {
        CourseDetailPlan plan;
        plan.name = "Extra";
        CourseHolePlan hole;
        hole.extraCount = extra;
        hole.text = "hole";
        hole.sections.push_back(SectionOf(2, 2));
        plan.holes.push_back(hole);
        const auto detail = SerializeCourseDetail(plan);
        // The block size is the same for 4, 5 and 200. It is made of 3 fixed entry bytes, 4 extra
        // bytes at most, 100 text bytes, the section count, a 24-byte section head and two 10-byte
        // points.
        EXPECT_EQ(detail.size(), 466u + 3 + 4 + 100 + 1 + 24 + 20);
        records.push_back(Convert(plan));
    }
    // The string area is 6 bytes ("Extra" and NUL) plus 5 ("hole" and NUL), and the hole header
    // follows it.
    const std::size_t byte1 = Record::kStrings + 6 + 5 + RecordHole::kCounts;
    EXPECT_EQ(records[0][byte1] >> 4, 4);
    EXPECT_EQ(records[1][byte1] >> 4, 5);
    // The nibble keeps the low four bits of the count: 200 is 0xC8, so 8.
    EXPECT_EQ(records[2][byte1] >> 4, 8);
    // The nibble and bytes 0 to 3, outside the checksummed range, are cleared. The records must
    // then match, since the parse reads every extra count above 4 like 4.
    for (auto& record : records) record[byte1] &= 0x0F, record[0] = record[1] = record[2] = record[3] = 0;
    EXPECT_EQ(records[0], records[1]);
    EXPECT_EQ(records[0], records[2]);
}

TEST(ConvertCourseDetail, PointSizesByType) {
    struct Row {
        std::uint8_t type;
        std::size_t pointBytes;
        std::uint8_t storedType;
    };
    // Only type 1 gets 7-byte points (w1, w2, tag, w3), 21 bytes for three. Every other type gets
    // 9 bytes with w4. Type 5 is stored as 1 yet keeps 9-byte points, so the size follows the type
    // read, not the type stored.
    for (const Row row : {Row{1, 21, 1}, Row{2, 27, 2}, Row{0, 27, 0}, Row{5, 27, 1}, Row{3, 27, 3}}) {
        SCOPED_TRACE(testing::Message() << "type " << int(row.type));
        CourseDetailPlan plan;
        plan.name = "P";
        CourseHolePlan hole;
        auto section = SectionOf(row.type, 3);
        section.value1 = 0xAB;
        section.value2 = 0xFF;
        section.anchors = {1, 2, 3, 4, 5, 6, 7, 8};
        hole.sections.push_back(section);
        plan.holes.push_back(hole);
        const auto record = Convert(plan);
        const std::size_t sectionAt = Record::kStrings + 3 + RecordHole::kBytes;
        EXPECT_EQ(record.size(), sectionAt + RecordSection::kBytes + row.pointBytes);
        // value2 0xFF keeps six bits, 0x3F, at bits 2 to 7 above the two type bits. value1 fills
        // the high byte.
        EXPECT_EQ(*U16LeAt(record, sectionAt + RecordSection::kTypeAndValues),
                  row.storedType | (0x3F << 2) | (0xAB << 8));
        EXPECT_EQ(*U16LeAt(record, sectionAt + RecordSection::kListCounts), 3);
        EXPECT_EQ(*U16LeAt(record, sectionAt + RecordSection::kAnchors), 1);
        // The eight anchors follow as 16-bit words, so the last one sits at offset 14.
        EXPECT_EQ(*U16LeAt(record, sectionAt + RecordSection::kAnchors + 14), 8);
        // First point: w1, w2, tag, then w3 (and w4); the byte after the tag is gone.
        const std::size_t p = sectionAt + RecordSection::kBytes;
        EXPECT_EQ(*U16LeAt(record, p), 0x1110);
        EXPECT_EQ(*U16LeAt(record, p + 2), 0x2220);
        EXPECT_EQ(record[p + 4], 0);
        EXPECT_EQ(*U16LeAt(record, p + 5), 0x3330);
        if (row.pointBytes == 27) {
            EXPECT_EQ(*U16LeAt(record, p + 7), 0x4440);
        }
    }
}

TEST(ConvertCourseDetail, KeptTypedPositions) {
    CourseDetailPlan plan;
    plan.name = "K";
    CourseHolePlan hole;
    CourseSectionPlan section = SectionOf(1, 0);
    section.positions.push_back({7, 8, 9, 0xEE, 0, 0});
    for (std::uint8_t tag : {1, 3, 12, 11, 0})
        section.typedPositions.push_back({tag, static_cast<std::uint16_t>(100 + tag), tag, 0xEE, 0, 0});
    hole.sections.push_back(section);
    plan.holes.push_back(hole);
    const auto record = Convert(plan);
    const std::size_t sectionAt = Record::kStrings + 3 + RecordHole::kBytes;
    // Points take bits 0 to 5, positions bits 6 to 11 and kept typed positions bits 12 to 15. Here
    // that is one position and three kept typed ones, tags 1, 12 and 11; tags 3 and 0 are dropped.
    EXPECT_EQ(*U16LeAt(record, sectionAt + RecordSection::kListCounts), (1 << 6) | (3 << 12));
    // The single position takes 5 bytes: w1, w2 and the tag.
    const std::size_t typedAt = sectionAt + RecordSection::kBytes + 5;
    // Three kept typed positions of 5 bytes each, in detail-block order. The tag is byte 4 of each
    // entry.
    ASSERT_EQ(record.size(), typedAt + 15);
    EXPECT_EQ(record[typedAt + 4], 1);
    EXPECT_EQ(record[typedAt + 9], 12);
    EXPECT_EQ(record[typedAt + 14], 11);
    // w1 of the second kept entry equals its tag, 12.
    EXPECT_EQ(*U16LeAt(record, typedAt + 5), 12);
}

TEST(ConvertCourseDetail, StringAreaOf240WrapsByte19To4) {
    CourseDetailPlan plan;
    plan.name = std::string(239, 'W');
    const auto record = Convert(plan);
    // 239 characters and a NUL make a 240-byte string area, so the hole data starts at 260. The
    // one-byte offset field keeps 260 mod 256 = 4.
    EXPECT_EQ(record.size(), 260u);
    EXPECT_EQ(record[Record::kHoleDataOffset], 4);
}

TEST(ConvertCourseDetail, ChecksumCoversEveryByteFromOffset4) {
    CourseDetailPlan plan;
    plan.name = "Checksum";
    CourseHolePlan hole;
    hole.text = "x";
    hole.sections.push_back(SectionOf(2, 2));
    plan.holes.push_back(hole);
    const auto record = Convert(plan);
    // Flipping the low bit of any byte from offset 4 to the end must change the CRC, so no byte in
    // that range escapes it.
    for (std::size_t i = 4; i < record.size(); ++i) {
        auto changed = record;
        changed[i] ^= 0x01;
        EXPECT_NE(Crc32Mpeg2(std::span<const std::uint8_t>(changed).subspan(4)), *U32LeAt(record, Record::kChecksum))
            << i;
    }
}

TEST(ConvertCourseDetail, DetailBlockBytesPastTheStructureAreIgnored) {
    CourseDetailPlan plan;
    plan.name = "Tail";
    auto detail = SerializeCourseDetail(plan);
    const auto plain = ConvertCourseDetail(detail);
    // Bytes after the structure the block describes never reach the record.
    detail.insert(detail.end(), 50, 0xAA);
    const auto padded = ConvertCourseDetail(detail);
    ASSERT_TRUE(plain.ok() && padded.ok());
    EXPECT_EQ(*plain, *padded);
}

}  // namespace
}  // namespace zomera::course
