// GpxDocument: times with the UTC offset of their own date, escaped names, waypoints before tracks.
#include "core/playdata/gpx_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace zomera::playdata {
namespace {

// A packed watch time and a UTC offset in minutes, with the text IsoTime must give for them; the
// text is empty when the fields are no calendar time.
struct IsoTimeRow {
    const char* name;
    PackedDateTime time;
    int offsetMinutes;
    const char* text;
};

TEST(IsoTime, WritesTheWatchClockWithTheOffset) {
    // The clock fields are printed as given, not shifted to UTC, with the offset appended as
    // ±hh:mm: -210 minutes gives -03:30. Month 16, 29 February 2023 and hour 24 each give empty
    // text.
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

// Sets TZ for the test's lifetime and puts the previous value back.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* zone) {
        // The old value is copied, because setenv may invalidate the pointer getenv returned.
        if (const char* previous = std::getenv("TZ")) previous_ = previous;
        setenv("TZ", zone, 1);
        // tzset makes the C library reread TZ, so later local-time conversions use the new zone.
        tzset();
    }
    ~ScopedTimeZone() {
        // Without a previous value, TZ is removed rather than set, which restores the state it had
        // before the test.
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> previous_;
};

struct ZoneOffsetRow {
    const char* name;
    const char* zone;
    PackedDateTime time;
    int offsetMinutes;
};

// Offsets from the published rules: the EU changes at 01:00 UTC on the last Sundays of March and October, the US
// at 02:00 local on the second Sunday of March and the first Sunday of November; Japan keeps one offset.
TEST(LocalUtcOffsetMinutes, IsTheOffsetOfEachTimesOwnDate) {
    // Berlin's autumn change falls at 03:00 local, so 01:59:59 is still +120 and 03:00 is +60. The
    // rows skip the repeated autumn hour and the missing spring hour. Fields that are no calendar
    // time give 0.
    const ZoneOffsetRow rows[] = {
        {"Berlin summer, the demo round's day", "Europe/Berlin", {2023, 10, 14, 8, 14, 17}, 120},
        {"Berlin, last summer second", "Europe/Berlin", {2023, 10, 29, 1, 59, 59}, 120},
        {"Berlin, first winter hour after the change", "Europe/Berlin", {2023, 10, 29, 3, 0, 0}, 60},
        {"Berlin winter", "Europe/Berlin", {2023, 12, 14, 8, 14, 17}, 60},
        {"Berlin, before the spring change", "Europe/Berlin", {2024, 3, 31, 1, 59, 59}, 60},
        {"Berlin, after the spring change", "Europe/Berlin", {2024, 3, 31, 3, 0, 0}, 120},
        {"New York summer", "America/New_York", {2023, 10, 14, 8, 14, 17}, -240},
        {"New York, day before the autumn change", "America/New_York", {2023, 11, 4, 12, 0, 0}, -240},
        {"New York, day after the autumn change", "America/New_York", {2023, 11, 6, 12, 0, 0}, -300},
        {"Tokyo", "Asia/Tokyo", {2023, 7, 1, 12, 0, 0}, 540},
        {"no calendar time", "Europe/Berlin", {2023, 16, 1, 0, 0, 0}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row sets its own zone, and the destructor restores the old one before the next row.
        const ScopedTimeZone zone(row.zone);
        EXPECT_EQ(LocalUtcOffsetMinutes(row.time), row.offsetMinutes);
    }
}

DecodedPlay OnePlay() {
    DecodedPlay play;
    play.index = 2;
    play.start = PackedDateTime{2017, 4, 5, 9, 30, 12};
    // The ampersand, angle brackets, double and single quotes must come out as entities. The
    // control character must come out as the UTF-8 replacement character.
    play.names[0] = "A&B <\"Links\"> '1'\x01";
    play.names[1] = "東";
    play.track.push_back({{2017, 4, 5, 9, 30, 12}, 139.8, 35.6, 1, 7});
    // Month 16 makes this point's time no calendar time while its position stays valid.
    play.track.push_back({{2017, 16, 5, 9, 30, 17}, 139.800005, 35.600001, 1, 7});
    play.marks.push_back({{2017, 4, 5, 9, 31, 0}, 139.81, 35.61, 1, 7, false, 0});
    return play;
}

TEST(GpxDocument, WaypointsThenOneTrackPerPlayWithEscapedNames) {
    const DecodedPlay plays[] = {OnePlay()};
    // A fixed 540 for every time makes the expected times end in +09:00 whatever TZ holds.
    const std::string gpx = GpxDocument(plays, [](const PackedDateTime&) { return 540; });

    const auto waypoint = gpx.find("<wpt lat=\"35.610000\" lon=\"139.810000\">");
    const auto track = gpx.find("<trk>");
    ASSERT_NE(waypoint, std::string::npos);
    ASSERT_NE(track, std::string::npos);
    EXPECT_LT(waypoint, track);
    EXPECT_NE(gpx.find("<name>H7 shot 1</name>"), std::string::npos);
    EXPECT_NE(gpx.find("<time>2017-04-05T09:31:00+09:00</time>"), std::string::npos);
    EXPECT_NE(gpx.find("<desc>A&amp;B &lt;&quot;Links&quot;&gt; &apos;1&apos;\xEF\xBF\xBD, 東</desc>"),
              std::string::npos);
    // Play index 2 is written as track number 3, counting from one.
    EXPECT_NE(gpx.find("<number>3</number>"), std::string::npos);
    EXPECT_NE(gpx.find("<trkpt lat=\"35.600000\" lon=\"139.800000\"><time>2017-04-05T09:30:12+09:00</time></trkpt>"),
              std::string::npos);
    // A point whose time is no calendar time keeps its position and loses only the time.
    EXPECT_NE(gpx.find("<trkpt lat=\"35.600001\" lon=\"139.800005\"></trkpt>"), std::string::npos);
    EXPECT_EQ(gpx.find("<ele>"), std::string::npos);
}

TEST(GpxDocument, TimesOnEitherSideOfTheAutumnChangeGetTheirOwnOffsets) {
    DecodedPlay play;
    // The two points lie either side of the 29 October change. Each must take the offset of its
    // own date rather than one offset for the whole track.
    play.track.push_back({{2023, 10, 28, 9, 0, 0}, 13.4, 52.5, 1, 1});
    play.track.push_back({{2023, 10, 30, 9, 0, 0}, 13.4, 52.5, 1, 1});
    const DecodedPlay plays[] = {play};
    const ScopedTimeZone zone("Europe/Berlin");
    const std::string gpx = GpxDocument(plays, LocalUtcOffsetMinutes);
    EXPECT_NE(gpx.find("<time>2023-10-28T09:00:00+02:00</time>"), std::string::npos) << gpx;
    EXPECT_NE(gpx.find("<time>2023-10-30T09:00:00+01:00</time>"), std::string::npos) << gpx;
}

}  // namespace
}  // namespace zomera::playdata
