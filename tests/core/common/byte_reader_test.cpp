/*
 * Tests ByteReader's sequential little-endian reads, which move a position forward and leave it
 * and the target value unchanged when too few bytes remain. It also tests the free functions that
 * read or store a number at an absolute offset, which give an empty optional or false when the
 * number would not fit.
 */
#include "core/common/byte_reader.h"

#include <array>

#include <gtest/gtest.h>

namespace zomera {
namespace {

TEST(ByteReader, ReadsLittleEndianNumbersInOrder) {
    const std::array<std::uint8_t, 7> bytes{0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF};
    ByteReader in{bytes};
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::uint8_t u8 = 0;
    ASSERT_TRUE(in.ReadU16Le(u16));
    ASSERT_TRUE(in.ReadU32Le(u32));
    ASSERT_TRUE(in.ReadU8(u8));
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(u8, 0xFF);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ByteReader, ReadPastTheEndFailsAndKeepsPosition) {
    const std::array<std::uint8_t, 3> bytes{1, 2, 3};
    ByteReader in{bytes};
    std::uint32_t u32 = 7;
    EXPECT_FALSE(in.ReadU32Le(u32));
    EXPECT_EQ(u32, 7u);
    EXPECT_EQ(in.Position(), 0u);
    std::span<const std::uint8_t> run;
    EXPECT_FALSE(in.ReadBytes(4, run));
    EXPECT_TRUE(in.ReadBytes(3, run));
    // After the three-byte run the reader stands at the end, so even one more byte is refused.
    EXPECT_FALSE(in.Skip(1));
    EXPECT_FALSE(in.Seek(4));
}

TEST(ByteReader, AbsoluteReadsAndStoresRefuseNumbersThatDoNotFit) {
    std::array<std::uint8_t, 6> bytes{};
    EXPECT_TRUE(StoreU32Le(bytes, 2, 0xA1B2C3D4u));
    // Offset 3 plus four bytes ends at 7, one past the six-byte array.
    EXPECT_FALSE(StoreU32Le(bytes, 3, 1));
    EXPECT_FALSE(StoreU16Le(bytes, 7, 1));
    EXPECT_EQ(U32LeAt(bytes, 2), 0xA1B2C3D4u);
    EXPECT_EQ(U16LeAt(bytes, 4), 0xA1B2u);
    EXPECT_FALSE(U32LeAt(bytes, 3).has_value());
    // SIZE_MAX plus the two bytes of the read would wrap to 1 if added, yet the read must still
    // fail.
    EXPECT_FALSE(U16LeAt(bytes, SIZE_MAX).has_value());
}

}  // namespace
}  // namespace zomera
