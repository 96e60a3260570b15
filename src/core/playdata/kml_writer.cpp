// The KML 2.2 export.
#include "core/playdata/kml_writer.h"

#include "core/common/line_format.h"
#include "core/common/xml_text.h"
#include "core/playdata/round_parts.h"

namespace zomera::playdata {
namespace {

constexpr const char* kKmlStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n  <name>Zomera</name>\n"
    "  <Style id=\"hole\"><LineStyle><color>ff2080ff</color><width>3</width></LineStyle></Style>\n";
constexpr const char* kKmlEnd = "</Document>\n</kml>\n";

// Opens a placemark with its name and description escaped. Each caller then appends its own
// geometry and the closing </Placemark> tag.
void AppendPlacemarkStart(std::string& out, const std::string& name, const std::string& description) {
    out += "    <Placemark>\n      <name>" + XmlText(name) + "</name>\n      <description>" + XmlText(description) +
           "</description>\n";
}

// One play becomes one folder titled by PlayTitle, and all of its hole lines come before any of
// its mark points.
void AppendPlay(std::string& out, const DecodedPlay& play) {
    out += "  <Folder>\n    <name>" + XmlText(PlayTitle(play)) + "</name>\n";
    for (const HoleSegment& segment : HoleSegments(play)) {
        // A line needs two points.
        if (segment.count < 2) continue;
        AppendPlacemarkStart(out, "H" + std::to_string(segment.hole), PlaceText(play, segment.courseId));
        out +=
            "      <styleUrl>#hole</styleUrl>\n      <LineString>\n        <tessellate>1</tessellate>\n"
            "        <coordinates>";
        // KML puts longitude before latitude. Points are space-separated, with no separator before
        // the segment's first point, e.g. "139.100000,35.200000 139.300000,35.400000".
        for (std::size_t i = segment.first; i < segment.first + segment.count; ++i)
            AppendFormat(out, "%s%f,%f", i == segment.first ? "" : " ", play.track[i].longitude,
                         play.track[i].latitude);
        out += "</coordinates>\n      </LineString>\n    </Placemark>\n";
    }
    // names is indexed in step with play.marks, giving each point its "H7 shot 2" style label.
    const std::vector<std::string> names = MarkNames(play);
    for (std::size_t i = 0; i < play.marks.size(); ++i) {
        const PlayMark& mark = play.marks[i];
        AppendPlacemarkStart(out, names[i], PlaceText(play, mark.courseId));
        AppendFormat(out, "      <Point><coordinates>%f,%f</coordinates></Point>\n", mark.longitude, mark.latitude);
        out += "    </Placemark>\n";
    }
    out += "  </Folder>\n";
}

}  // namespace

std::string KmlDocument(std::span<const DecodedPlay> plays) {
    // An empty span still yields a complete document: the start, no folders, then the end.
    std::string out = kKmlStart;
    for (const DecodedPlay& play : plays) AppendPlay(out, play);
    out += kKmlEnd;
    return out;
}

}  // namespace zomera::playdata
