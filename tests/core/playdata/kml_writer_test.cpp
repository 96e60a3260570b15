// KmlDocument: a line per hole of two points or more, a point per mark, and no timestamps.
#include "core/playdata/kml_writer.h"

#include <gtest/gtest.h>

namespace zomera::playdata {
namespace {

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(KmlDocument, OneLinePerHoleAndOnePointPerMarkWithoutTimes) {
    DecodedPlay play;
    play.start = PackedDateTime{2017, 4, 5, 9, 30, 12};
    play.names[0] = "Zomera <GC>";
    const PackedDateTime time{2017, 4, 5, 10, 0, 0};
    // Hole 1 of three points, hole 2 of one point (no line), hole 3 of two points.
    for (const unsigned hole : {1u, 1u, 1u, 2u, 3u, 3u})
        play.track.push_back({time, 139.8 + hole * 0.001, 35.6, 0, hole});
    play.marks.push_back({time, 139.801, 35.6, 0, 1, false, 0});
    play.marks.push_back({time, 139.803, 35.6, 0, 3, true, 0});
    const DecodedPlay plays[] = {play};

    const std::string kml = KmlDocument(plays);
    EXPECT_EQ(Count(kml, "<Placemark>"), 4u);
    EXPECT_EQ(Count(kml, "<LineString>"), 2u);
    EXPECT_EQ(Count(kml, "<Point>"), 2u);
    EXPECT_NE(kml.find("<coordinates>139.801000,35.600000 139.801000,35.600000 139.801000,35.600000</coordinates>"),
              std::string::npos);
    EXPECT_NE(kml.find("<name>H3 putt 1</name>"), std::string::npos);
    EXPECT_NE(kml.find("<name>Zomera &lt;GC&gt; 2017-04-05</name>"), std::string::npos);
    EXPECT_EQ(kml.find("<when>"), std::string::npos);
    EXPECT_EQ(kml.find("TimeStamp"), std::string::npos);
}

}  // namespace
}  // namespace zomera::playdata
