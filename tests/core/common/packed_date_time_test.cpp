/*
 * Checks that PackedDateTime::Decode splits one 32-bit word into year, month, day, hour, minute
 * and second, taking each field at its mask with no range test.
 */
#include "core/common/packed_date_time.h"

#include <gtest/gtest.h>

namespace zomera {
namespace {

// Expected values: the watch's documented example word and hand-decoded bit fields.
TEST(PackedDateTime, DecodesEveryField) {
    struct Row {
        const char* name;
        std::uint32_t word;
        PackedDateTime expected;
    };
    // The lone fields show the offsets: 15 at bit 22 decodes as month 16 and 63 at bit 26 as year
    // 2077, so month and day are the field plus one and the year the field plus 2014.
    const Row rows[] = {
        {"documented example 2017-04-05 09:30:12", 0x0CC8978C, {2017, 4, 5, 9, 30, 12}},
        {"zero is the first second of 2014", 0x00000000, {2014, 1, 1, 0, 0, 0}},
        {"all ones: every field at its mask, no range test", 0xFFFFFFFF, {2077, 16, 32, 31, 63, 63}},
        {"month field 15 alone", 15u << 22, {2014, 16, 1, 0, 0, 0}},
        {"year field 63 alone", 63u << 26, {2077, 1, 1, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const PackedDateTime time = PackedDateTime::Decode(row.word);
        EXPECT_EQ(time.year, row.expected.year);
        EXPECT_EQ(time.month, row.expected.month);
        EXPECT_EQ(time.day, row.expected.day);
        EXPECT_EQ(time.hour, row.expected.hour);
        EXPECT_EQ(time.minute, row.expected.minute);
        EXPECT_EQ(time.second, row.expected.second);
    }
}

}  // namespace
}  // namespace zomera
