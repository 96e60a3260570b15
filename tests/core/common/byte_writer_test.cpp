// ByteWriter: numbers appended least significant byte first, after what the vector already holds.
#include "core/common/byte_writer.h"

#include <gtest/gtest.h>

namespace zomera {
namespace {

TEST(ByteWriter, AppendsLittleEndianNumbersAndRunsInOrder) {
    std::vector<std::uint8_t> out{0xEE};
    ByteWriter writer{out};
    writer.PutU16Le(0x1234);
    writer.PutU32Le(0xA1B2C3D4u);
    writer.PutU8(0x7F);
    const std::uint8_t run[] = {9, 8};
    writer.PutBytes(run);
    writer.PutFill(3, 0x55);
    const std::vector<std::uint8_t> expected{0xEE, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0x7F, 9, 8, 0x55, 0x55, 0x55};
    EXPECT_EQ(out, expected);
    EXPECT_EQ(writer.Size(), expected.size());
}

}  // namespace
}  // namespace zomera
