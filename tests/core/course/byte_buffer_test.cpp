// ByteBuffer: small buffers from the heap, large ones in huge page mappings that keep every byte through growth.
#include "core/course/byte_buffer.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace zomera::course {
namespace {

std::uint8_t Pattern(std::size_t i) {
    return static_cast<std::uint8_t>(i * 7 + (i >> 12));
}

TEST(ByteBuffer, LargeBuffersStartAtAHugePageAndKeepTheirBytesWhenTheyGrow) {
    struct Row {
        const char* name;
        std::size_t first, grown;
    };
    const Row rows[] = {{"small to small", 100, 5000},
                        {"small to large", 1000, kHugePageBytes + 1},
                        {"large to larger, past a huge page boundary", kHugePageBytes * 3 - 5, kHugePageBytes * 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ByteBuffer buffer;
        buffer.resize(row.first);
        for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = Pattern(i);
        buffer.resize(row.grown);
        buffer.back() = 0xAB;  // the last byte of the mapping is writable
        if (row.grown >= kHugePageBytes) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % kHugePageBytes, 0u);
        }
        for (std::size_t i = 0; i < row.first; ++i) ASSERT_EQ(buffer[i], Pattern(i)) << i;
    }
}

}  // namespace
}  // namespace zomera::course
