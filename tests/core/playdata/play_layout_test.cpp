#include "core/playdata/play_layout.h"

#include <gtest/gtest.h>

#include "support/play_data_builder.h"

namespace zomera::playdata {
namespace {

TEST(PlayHeader, ReadsNamesThroughTheOffsetTable) {
    auto bytes = test::PlayBuilder().Names({"Golf", "A", "B"}).Byte(28, 0).Byte(29, 2).Bytes();
    const PlayHeader header(bytes);
    EXPECT_EQ(header.Name(0), "Golf");
    EXPECT_EQ(header.Name(1), "A");
    EXPECT_EQ(header.Name(2), "B");
    // Names 6 and 7 take their offsets from bytes 28 and 29 of the name area itself.
    EXPECT_EQ(header.Name(6), "");
    EXPECT_EQ(header.Name(7), "Golf");
}

TEST(PlayHeader, NameWithoutNulEndsWithTheHeaderBlock) {
    test::PlayBuilder builder;
    builder.Byte(22, 200);
    for (std::size_t offset = 228; offset < 256; ++offset) builder.Byte(offset, 'n');
    builder.Byte(256, 'X');  // the data block after the header is never part of a name
    EXPECT_EQ(PlayHeader(builder.Bytes()).Name(0), std::string(28, 'n'));
}

TEST(PlayHeader, FieldsMissingFromAShortDownloadReadAsZero) {
    const std::vector<std::uint8_t> bytes(7, 0xFF);  // one byte short of the longitude base
    const PlayHeader header(bytes);
    EXPECT_EQ(header.LatitudeBase(), 0);
    EXPECT_EQ(header.GolfCourseId(), 0);
    EXPECT_EQ(header.Name(0), "");
    EXPECT_EQ(header.LongitudeBase(), 0);
}

TEST(PlayEntry, SplitsItsBitFields) {
    // place 0x3D: course 5, hole 7; GPS state 0x9E: fix type 2, fix mode 3, 9 satellites.
    const std::uint8_t raw[16] = {1, 0, 0, 0, 0xFF, 0xFF, 0x02, 0x00, 0x3D, 4, 0x07, 0x9E};
    const PlayEntry entry = PlayEntry::Read(std::span<const std::uint8_t, 16>(raw));
    EXPECT_EQ(entry.longitudeOffset, -1);
    EXPECT_EQ(entry.latitudeOffset, 2);
    EXPECT_EQ(entry.CourseId(), 5u);
    EXPECT_EQ(entry.Hole(), 7u);
    EXPECT_EQ(entry.FixType(), 2u);
    EXPECT_EQ(entry.FixMode(), 3u);
    EXPECT_EQ(entry.Satellites(), 9u);
    EXPECT_TRUE(entry.IsPutt());
    EXPECT_TRUE(entry.IsGSensorEvent());
    EXPECT_FALSE(entry.IsMark());
}

}  // namespace
}  // namespace zomera::playdata
