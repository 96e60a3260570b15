// LoadCourseFile: the key, the keystream layout, the header check and the writer as its inverse.
#include "core/course/course_file.h"

#include <vector>

#include <gtest/gtest.h>

#include "core/common/byte_reader.h"
#include "core/course/course_file_writer.h"
#include "core/course/rc4.h"

namespace zomera::course {
namespace {

CourseFilePlan TwoCourses() {
    CourseFilePlan plan;
    plan.keyWordA = 0x04030201;
    plan.keyWordB = 0x08070605;
    plan.areaCount = 2;
    CourseDetailPlan a;
    a.name = "Alpha";
    a.holes.resize(3);
    CourseDetailPlan b;
    b.name = "Bravo";
    plan.courses.push_back(MakeCourse(11, 5, a));
    plan.courses.push_back(MakeCourse(12, 6, b));
    return plan;
}

std::vector<std::uint8_t> Keystream(std::size_t length) {
    const auto key = CourseFileKey(std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8});
    Rc4State state;
    Rc4Init(state, key);
    std::vector<std::uint8_t> stream(length, 0);
    Rc4Apply(state, stream);
    return stream;
}

TEST(CourseFileKey, PrefixThenFirstEightBytes) {
    const auto key = CourseFileKey(std::array<std::uint8_t, 8>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7});
    const std::array<std::uint8_t, 16> expected{'K',  'O',  'B',  'R',  'U',  'Z',  '3',  '9',
                                                0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};
    EXPECT_EQ(key, expected);
}

TEST(LoadCourseFile, KeystreamLayout) {
    const auto clear = AssembleClearCourseFile(TwoCourses());
    const auto encrypted = WriteCourseFile(TwoCourses());
    const auto stream = Keystream(4096);
    ASSERT_EQ(clear.size(), encrypted.size());
    // Bytes 0-15 in clear, 16-127 with keystream bytes 0-111.
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(encrypted[i], clear[i]);
    for (std::size_t i = 16; i < 128; ++i) EXPECT_EQ(encrypted[i], clear[i] ^ stream[i - 16]) << i;
    // The directory continues: record 0 with bytes 112-143, record 1 with 144-175.
    for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(encrypted[128 + i], clear[128 + i] ^ stream[112 + i]) << i;
    // The area table and each detail block start again at keystream byte 0.
    const std::size_t area = *U32LeAt(clear, 52);
    for (std::size_t i = 0; i < 128; ++i) EXPECT_EQ(encrypted[area + i], clear[area + i] ^ stream[i]) << i;
    const std::size_t base = *U32LeAt(clear, 32);
    for (std::size_t k = 0; k < 2; ++k) {
        const std::size_t at = base + *U32LeAt(clear, 128 + 32 * k + 20);
        const std::size_t length = *U32LeAt(clear, 128 + 32 * k + 24);
        for (std::size_t i = 0; i < length; ++i)
            ASSERT_EQ(encrypted[at + i], clear[at + i] ^ stream[i]) << k << ":" << i;
    }
}

TEST(LoadCourseFile, DecryptsBackToTheClearFileWithItsViews) {
    const auto clear = AssembleClearCourseFile(TwoCourses());
    const auto encrypted = WriteCourseFile(TwoCourses());
    auto first = LoadCourseFile(std::span<const std::uint8_t>(encrypted));
    auto second = LoadCourseFile(std::span<const std::uint8_t>(encrypted));
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_TRUE(std::equal(first->Bytes().begin(), first->Bytes().end(), clear.begin(), clear.end()));
    EXPECT_TRUE(
        std::equal(first->Bytes().begin(), first->Bytes().end(), second->Bytes().begin(), second->Bytes().end()));
    EXPECT_EQ(first->Header().courseCount, 2u);
    EXPECT_EQ(first->Header().areaCount, 2u);
    EXPECT_EQ(first->AreaTableBytes().size(), 128u);
    EXPECT_EQ(first->DirectoryEntry(1).courseId, 12);
    EXPECT_EQ(first->DirectoryEntry(1).regionCode, 6);
    EXPECT_EQ(first->DetailBlock(0).size(), 466u + 3 * 104);
    EXPECT_EQ(first->DetailBlock(1)[2], 'B');
}

TEST(LoadCourseFile, EmptyCountsLoad) {
    CourseFilePlan plan;
    auto file = LoadCourseFile(std::span<const std::uint8_t>(WriteCourseFile(plan)));
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(file->CourseCount(), 0u);
    EXPECT_TRUE(file->AreaTableBytes().empty());
    plan.areaCount = 3;
    EXPECT_TRUE(LoadCourseFile(std::span<const std::uint8_t>(WriteCourseFile(plan))).ok());
}

TEST(LoadCourseFile, HeaderCheck) {
    struct Row {
        const char* name;
        std::size_t offset;
        std::uint8_t value;
        const char* detail;
    };
    const Row rows[] = {
        {"format version 3", 12, 3, "format version"},
        {"directory record size 33", 24, 33, "record size"},
        {"header mark 21", 10, 21, "header mark"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto clear = AssembleClearCourseFile(TwoCourses());
        clear[row.offset] = row.value;
        EncryptCourseFile(clear);
        auto file = LoadCourseFile(std::span<const std::uint8_t>(clear));
        ASSERT_FALSE(file.ok());
        EXPECT_EQ(file.error().kind, ErrorKind::InvalidFile);
        EXPECT_NE(file.error().detail.find(row.detail), std::string::npos) << file.error().detail;
    }
    // The version is checked first, then the record size, then the mark.
    auto clear = AssembleClearCourseFile(TwoCourses());
    clear[10] = 21;
    clear[24] = 33;
    EncryptCourseFile(clear);
    EXPECT_NE(LoadCourseFile(std::span<const std::uint8_t>(clear)).error().detail.find("record size"),
              std::string::npos);
}

TEST(LoadCourseFile, ChangedKeyBytesDecryptToNoise) {
    for (std::size_t i = 0; i < 8; ++i) {
        auto encrypted = WriteCourseFile(TwoCourses());
        encrypted[i] ^= 0x40;
        EXPECT_FALSE(LoadCourseFile(std::span<const std::uint8_t>(encrypted)).ok()) << i;
    }
}

TEST(LoadCourseFile, ExactlySixteenMiBLoads) {
    auto clear = AssembleClearCourseFile(TwoCourses());
    clear.resize(kCourseFileMaxBytes, 0x77);
    EncryptCourseFile(clear);
    EXPECT_TRUE(LoadCourseFile(std::move(clear)).ok());
}

}  // namespace
}  // namespace zomera::course
