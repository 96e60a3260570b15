// The GPX 1.1 export. Waypoints come before tracks, as the GPX schema orders them.
#include "core/playdata/gpx_writer.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/common/line_format.h"
#include "core/common/xml_text.h"
#include "core/playdata/round_parts.h"

namespace zomera::playdata {
namespace {

constexpr const char* kGpxStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"Zomera\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";
constexpr const char* kGpxEnd = "</gpx>\n";

// A time that is not a calendar time makes IsoTime return empty text, and the element is then left
// out.
void AppendTime(std::string& out, const PackedDateTime& time, const UtcOffsetOf& utcOffsetOf, const char* indent) {
    const std::string text = IsoTime(time, utcOffsetOf(time));
    if (!text.empty()) out += std::string(indent) + "<time>" + text + "</time>\n";
}

void AppendWaypoints(std::string& out, const DecodedPlay& play, const UtcOffsetOf& utcOffsetOf) {
    // Each mark takes the name at its own index.
    const std::vector<std::string> names = MarkNames(play);
    for (std::size_t i = 0; i < play.marks.size(); ++i) {
        const PlayMark& mark = play.marks[i];
        // Six decimals, as the CSV writes the same coordinates.
        AppendFormat(out, "  <wpt lat=\"%f\" lon=\"%f\">\n", mark.latitude, mark.longitude);
        AppendTime(out, mark.time, utcOffsetOf, "    ");
        out += "    <name>" + XmlText(names[i]) + "</name>\n";
        out += "    <desc>" + XmlText(PlaceText(play, mark.courseId)) + "</desc>\n";
        out += "    <type>" + std::string(mark.putt ? "putt" : "shot") + "</type>\n";
        out += "  </wpt>\n";
    }
}

void AppendTrack(std::string& out, const DecodedPlay& play, const UtcOffsetOf& utcOffsetOf) {
    out += "  <trk>\n    <name>" + XmlText(PlayTitle(play)) + "</name>\n";
    // The play index is 0-based, so the written number starts at 1; the cast matches %llu.
    AppendFormat(out, "    <number>%llu</number>\n", static_cast<unsigned long long>(play.index) + 1);
    out += "    <trkseg>\n";
    for (const TrackPoint& point : play.track) {
        AppendFormat(out, "      <trkpt lat=\"%f\" lon=\"%f\">", point.latitude, point.longitude);
        // Each point asks for the offset of its own time, so points on either side of a summer
        // time change can carry different offsets.
        const std::string time = IsoTime(point.time, utcOffsetOf(point.time));
        if (!time.empty()) out += "<time>" + time + "</time>";
        out += "</trkpt>\n";
    }
    out += "    </trkseg>\n  </trk>\n";
}

}  // namespace

// The sign comes from the offset and the hours and minutes from its magnitude: -330 gives "-05:30"
// and 60 gives "+01:00".
std::string IsoTime(const PackedDateTime& time, int utcOffsetMinutes) {
    if (!IsCalendarTime(time)) return {};
    const int offset = std::abs(utcOffsetMinutes);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.year, time.month, time.day,
                  time.hour, time.minute, time.second, utcOffsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

int LocalUtcOffsetMinutes(const PackedDateTime& time) {
    if (!IsCalendarTime(time)) return 0;
    std::tm local = CalendarFields(time);  // the zone's rules decide whether summer time applies on that date
    const std::time_t instant = std::mktime(&local);
    std::tm resolved{};
    // A failed mktime or localtime_r gives offset 0; otherwise tm_gmtoff is in seconds, so 7200
    // becomes 120 minutes.
    if (instant == static_cast<std::time_t>(-1) || !localtime_r(&instant, &resolved)) return 0;
    return static_cast<int>(resolved.tm_gmtoff / 60);
}

std::string GpxDocument(std::span<const DecodedPlay> plays, const UtcOffsetOf& utcOffsetOf) {
    std::string out = kGpxStart;
    // Two separate passes: one loop per play would put a track between two plays' waypoints.
    for (const DecodedPlay& play : plays) AppendWaypoints(out, play, utcOffsetOf);
    for (const DecodedPlay& play : plays) AppendTrack(out, play, utcOffsetOf);
    out += kGpxEnd;
    return out;
}

}  // namespace zomera::playdata
