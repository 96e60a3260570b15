// RoundDecoder and the round parts: the rows the CSV writes, kept as values, with UTF-8 names.
#include "core/playdata/round_decoder.h"

#include <gtest/gtest.h>

#include "core/playdata/round_parts.h"
#include "support/play_data_builder.h"

namespace zomera::playdata {
namespace {

using test::PackTime;
using test::PlayEntryFields;

// "東コース" in code page 932.
constexpr const char* kEastCourseSjis = "\x93\x8C\x83\x52\x81\x5B\x83\x58";

// The second of the time is 12 + hole, so entries for hole 7 are at 09:30:19 and hole 8 at
// 09:30:20. Course id 1 picks name 1 as the course name.
PlayEntryFields Entry(std::uint8_t flags, unsigned hole, std::int16_t longitudeOffset, std::uint8_t fixMode = 3) {
    PlayEntryFields entry;
    entry.time = PackTime(2017, 4, 5, 9, 30, 12 + hole);
    entry.flags = flags;
    entry.hole = static_cast<std::uint8_t>(hole);
    entry.courseId = 1;
    entry.longitudeOffset = longitudeOffset;
    entry.fixMode = fixMode;
    return entry;
}

// The bases give 139.8 and 35.6. Entries 0 and 7 (fix mode 2) become the two track rows, and
// entries 3, 4, 5 and 8 become the four marks.
std::vector<std::uint8_t> SamplePlay() {
    test::PlayBuilder play;
    play.LongitudeBase(83880000).LatitudeBase(21360000).GolfCourseId(1207).Names({"Zomera GC", kEastCourseSjis});
    play.Entry(256, 0, Entry(test::kTrackPoint, 7, -1))
        .Entry(256, 1, Entry(test::kTrackPoint, 7, 5, 1))  // fix mode 1: no CSV row
        .Entry(256, 3, Entry(test::kShotMark, 7, 2))       // entry 2 stays empty and is passed over
        .Entry(256, 4, Entry(test::kShotMark, 7, 3))
        .Entry(256, 5, Entry(test::kPuttMark, 7, 4))
        .Entry(256, 6, Entry(test::kShotMark | test::kGSensorEvent, 7, 9))  // a G-sensor event, not a mark
        .Entry(256, 7, Entry(test::kTrackPoint, 8, 0, 2))
        .Entry(256, 8, Entry(test::kShotMark, 8, 6));
    return play.Bytes();
}

TEST(RoundDecoder, KeepsTheRowsOfTheGpsAndMarkSections) {
    auto decoder = RoundDecoder::Create();
    ASSERT_TRUE(decoder.ok());
    const auto bytes = SamplePlay();
    const DecodedPlay play = decoder->Decode(4, bytes, static_cast<std::uint32_t>(bytes.size()));

    EXPECT_EQ(play.index, 4u);
    EXPECT_EQ(play.golfCourseId, 1207u);
    EXPECT_EQ(play.GolfCourseName(), "Zomera GC");
    EXPECT_EQ(play.CourseName(1), "東コース");
    ASSERT_TRUE(play.start.has_value());
    // 12 + 7 = 19: the time comes from entry 0 of block 256, which is a hole 7 entry.
    EXPECT_EQ(play.start->second, 19);  // the first entry of the first data block
    ASSERT_EQ(play.track.size(), 2u);
    // 83880000 − 1 in 1/600000 degree, the CSV's worked example: 139.799998 with six decimals.
    EXPECT_NEAR(play.track[0].longitude, 139.7999983333, 1e-9);
    EXPECT_DOUBLE_EQ(play.track[0].latitude, 35.6);
    EXPECT_EQ(play.track[1].hole, 8u);
    ASSERT_EQ(play.marks.size(), 4u);
    EXPECT_FALSE(play.marks[0].putt);
    EXPECT_TRUE(play.marks[2].putt);
    EXPECT_EQ(PlaceText(play, 1), "Zomera GC, 東コース");
    EXPECT_EQ(PlaceText(play, 0), "Zomera GC");
    EXPECT_EQ(PlayTitle(play), "Zomera GC 2017-04-05");
}

// Marks are numbered per hole and per kind, so hole 8's shot starts again at 1. The track splits
// where the hole changes, from 7 at row 0 to 8 at row 1.
TEST(RoundParts, NamesMarksPerHoleAndCutsTheTrackAtEachHole) {
    auto decoder = RoundDecoder::Create();
    ASSERT_TRUE(decoder.ok());
    const auto bytes = SamplePlay();
    const DecodedPlay play = decoder->Decode(0, bytes, static_cast<std::uint32_t>(bytes.size()));

    EXPECT_EQ(MarkNames(play), (std::vector<std::string>{"H7 shot 1", "H7 shot 2", "H7 putt 1", "H8 shot 1"}));
    const auto segments = HoleSegments(play);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].hole, 7u);
    EXPECT_EQ(segments[0].count, 1u);
    EXPECT_EQ(segments[1].hole, 8u);
    EXPECT_EQ(segments[1].first, 1u);
}

// At 200 bytes the play ends before the first entry's time, which lies at bytes 264 to 267. The
// play has no start, and PlayDate gives empty text.
TEST(RoundDecoder, PlayTooShortForTheStartTimeHasNone) {
    auto decoder = RoundDecoder::Create();
    ASSERT_TRUE(decoder.ok());
    const std::vector<std::uint8_t> bytes(200, 0);
    const DecodedPlay play = decoder->Decode(0, bytes, 200);
    EXPECT_FALSE(play.start.has_value());
    EXPECT_TRUE(play.track.empty());
    EXPECT_EQ(PlayDate(play), "");
}

}  // namespace
}  // namespace zomera::playdata
