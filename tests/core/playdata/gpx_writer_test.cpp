// GpxDocument: times with the UTC offset, escaped names, waypoints before tracks.
#include "core/playdata/gpx_writer.h"

#include <gtest/gtest.h>

namespace zomera::playdata {
namespace {

struct IsoTimeRow {
    const char* name;
    PackedDateTime time;
    int offsetMinutes;
    const char* text;
};

TEST(IsoTime, WritesTheWatchClockWithTheOffset) {
    const IsoTimeRow rows[] = {
        {"Japan", {2017, 4, 5, 9, 30, 12}, 540, "2017-04-05T09:30:12+09:00"},
        {"UTC", {2017, 4, 5, 9, 30, 12}, 0, "2017-04-05T09:30:12+00:00"},
        {"half hour west", {2020, 12, 31, 23, 59, 59}, -210, "2020-12-31T23:59:59-03:30"},
        {"leap day", {2024, 2, 29, 0, 0, 0}, 60, "2024-02-29T00:00:00+01:00"},
        {"month 16 is no time", {2017, 16, 5, 9, 30, 12}, 540, ""},
        {"29 February of a common year is no time", {2023, 2, 29, 0, 0, 0}, 0, ""},
        {"hour 24 is no time", {2017, 4, 5, 24, 0, 0}, 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsoTime(row.time, row.offsetMinutes), row.text);
    }
}

DecodedPlay OnePlay() {
    DecodedPlay play;
    play.index = 2;
    play.start = PackedDateTime{2017, 4, 5, 9, 30, 12};
    play.names[0] = "A&B <\"Links\"> '1'\x01";
    play.names[1] = "東";
    play.track.push_back({{2017, 4, 5, 9, 30, 12}, 139.8, 35.6, 1, 7});
    play.track.push_back({{2017, 16, 5, 9, 30, 17}, 139.800005, 35.600001, 1, 7});
    play.marks.push_back({{2017, 4, 5, 9, 31, 0}, 139.81, 35.61, 1, 7, false, 0});
    return play;
}

TEST(GpxDocument, WaypointsThenOneTrackPerPlayWithEscapedNames) {
    const DecodedPlay plays[] = {OnePlay()};
    const std::string gpx = GpxDocument(plays, 540);

    const auto waypoint = gpx.find("<wpt lat=\"35.610000\" lon=\"139.810000\">");
    const auto track = gpx.find("<trk>");
    ASSERT_NE(waypoint, std::string::npos);
    ASSERT_NE(track, std::string::npos);
    EXPECT_LT(waypoint, track);
    EXPECT_NE(gpx.find("<name>H7 shot 1</name>"), std::string::npos);
    EXPECT_NE(gpx.find("<time>2017-04-05T09:31:00+09:00</time>"), std::string::npos);
    EXPECT_NE(gpx.find("<desc>A&amp;B &lt;&quot;Links&quot;&gt; &apos;1&apos;\xEF\xBF\xBD, 東</desc>"),
              std::string::npos);
    EXPECT_NE(gpx.find("<number>3</number>"), std::string::npos);
    EXPECT_NE(gpx.find("<trkpt lat=\"35.600000\" lon=\"139.800000\"><time>2017-04-05T09:30:12+09:00</time></trkpt>"),
              std::string::npos);
    // A point whose time is no calendar time keeps its position and loses only the time.
    EXPECT_NE(gpx.find("<trkpt lat=\"35.600001\" lon=\"139.800005\"></trkpt>"), std::string::npos);
    EXPECT_EQ(gpx.find("<ele>"), std::string::npos);
}

}  // namespace
}  // namespace zomera::playdata
