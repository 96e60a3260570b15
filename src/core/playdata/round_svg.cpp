// The SVG picture of a round.
#include "core/playdata/round_svg.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "core/common/line_format.h"
#include "core/common/xml_text.h"
#include "core/playdata/round_parts.h"

namespace zomera::playdata {
namespace {

// This is a spherical radius, used only to turn degrees into metres for the local projection.
constexpr double kEarthRadiusMetres = 6371000.0;
// The longer of the two extents maps to this many units; the shorter side scales with it.
constexpr double kDrawingWidth = 800;  // the longer side of the map, in SVG units
constexpr double kMargin = 40;
// The title band sits above the map and the footer band below it; the scale bar is drawn in the
// footer.
constexpr double kTitleHeight = 36;
constexpr double kFooterHeight = 40;
// Colours follow the order in which holes are first played, so a tenth distinct hole reuses the
// first colour.
constexpr const char* kHoleColours[] = {"#e6194b", "#3cb44b", "#4363d8", "#f58231", "#911eb4",
                                        "#42d4f4", "#f032e6", "#9a6324", "#469990"};

struct Metres {
    double east = 0;
    double north = 0;
};

// Metres east and north of a reference point; close enough over a golf course.
class Projection {
  public:
    // One degree north is R·π/180 ≈ 111195 m; east it shrinks with the cosine, so at 35° latitude
    // it is about 91085 m.
    Projection(double longitude, double latitude)
        : longitude_(longitude),
          latitude_(latitude),
          eastPerDegree_(kEarthRadiusMetres * std::numbers::pi / 180 * std::cos(latitude * std::numbers::pi / 180)),
          northPerDegree_(kEarthRadiusMetres * std::numbers::pi / 180) {}
    // This flat approximation ignores curvature, which stays small across one course but grows
    // with distance from the reference.
    Metres Project(double longitude, double latitude) const {
        return {(longitude - longitude_) * eastPerDegree_, (latitude - latitude_) * northPerDegree_};
    }

  private:
    double longitude_, latitude_, eastPerDegree_, northPerDegree_;
};

// A round length for the scale bar: 1, 2 or 5 times a power of ten, at most `limit` metres.
double ScaleBarMetres(double limit) {
    // Limits below 1 m fall back to 1. Example: a limit of 230 gives a power of 100; 500 is too
    // long, so 200 is returned.
    if (limit < 1) return 1;
    const double power = std::pow(10.0, std::floor(std::log10(limit)));
    for (const double step : {5.0, 2.0, 1.0})
        if (step * power <= limit) return step * power;
    return power;
}

// Where the drawing puts each place: the projection, the metres shown and the SVG units per metre.
struct MapFrame {
    Projection projection{0, 0};
    double west = 0, north = 0;
    double spanMetres = 0;
    double scale = 0;  // SVG units per metre
    double width = 0, height = 0;
    double X(const Metres& m) const { return kMargin + (m.east - west) * scale; }
    double Y(const Metres& m) const { return kTitleHeight + kMargin + (north - m.north) * scale; }
};

// The projection centres on the mean of every drawn point, which projects to (0, 0). That point
// lies inside the points' extent, so starting the bounds at 0 does not widen them. An empty play
// centres at (0, 0) and gets the 100 m minimum.
MapFrame FrameOf(const DecodedPlay& play) {
    std::vector<std::pair<double, double>> places;  // longitude, latitude of everything drawn
    for (const TrackPoint& point : play.track) places.emplace_back(point.longitude, point.latitude);
    for (const PlayMark& mark : play.marks) places.emplace_back(mark.longitude, mark.latitude);
    double meanLongitude = 0, meanLatitude = 0;
    for (const auto& [longitude, latitude] : places) {
        meanLongitude += longitude;
        meanLatitude += latitude;
    }
    if (!places.empty()) {
        meanLongitude /= static_cast<double>(places.size());
        meanLatitude /= static_cast<double>(places.size());
    }
    MapFrame frame;
    frame.projection = Projection(meanLongitude, meanLatitude);
    double east = 0, south = 0;
    for (const auto& [longitude, latitude] : places) {
        const Metres m = frame.projection.Project(longitude, latitude);
        frame.west = std::min(frame.west, m.east), east = std::max(east, m.east);
        south = std::min(south, m.north), frame.north = std::max(frame.north, m.north);
    }
    // At least 100 m each way, so that a play of one point still gets a scale.
    frame.spanMetres = std::max({east - frame.west, frame.north - south, 100.0});
    // Example: an extent of 1600 m east-west by 900 m north-south gives a span of 1600 and a scale
    // of 0.5. The width is then 800 + 80 = 880 and the height 450 + 80 + 36 + 40 = 606.
    frame.scale = kDrawingWidth / frame.spanMetres;
    // Each side gets its own 100 m floor, so a narrow track does not collapse into a zero-height
    // picture.
    frame.width = std::max(east - frame.west, 100.0) * frame.scale + 2 * kMargin;
    frame.height = std::max(frame.north - south, 100.0) * frame.scale + 2 * kMargin + kTitleHeight + kFooterHeight;
    return frame;
}

// One path per hole (a hole the track comes back to adds a subpath to its own path), then each hole's number.
void AppendHoles(std::string& out, const DecodedPlay& play, const MapFrame& frame) {
    // Paths are keyed by course and hole; holeOrder keeps first appearance so that colours follow
    // the order of play rather than the map's key order.
    std::map<std::pair<unsigned, unsigned>, std::string> holePaths;
    std::vector<std::pair<unsigned, unsigned>> holeOrder;
    for (const HoleSegment& segment : HoleSegments(play)) {
        const std::pair<unsigned, unsigned> key{segment.courseId, segment.hole};
        if (!holePaths.contains(key)) holeOrder.push_back(key);
        std::string& path = holePaths[key];
        for (std::size_t i = segment.first; i < segment.first + segment.count; ++i) {
            const Metres m = frame.projection.Project(play.track[i].longitude, play.track[i].latitude);
            // The first point of a segment starts with "M", or " M" when the hole already has
            // points, which opens a subpath instead of drawing a line back across the course.
            // Later points add " L".
            AppendFormat(path, "%s%.1f %.1f", i == segment.first ? (path.empty() ? "M" : " M") : " L", frame.X(m),
                         frame.Y(m));
        }
    }
    // A hole's colour depends on its position h in holeOrder, not on its hole number.
    for (std::size_t h = 0; h < holeOrder.size(); ++h) {
        const auto& key = holeOrder[h];
        AppendFormat(out,
                     "  <path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\" "
                     "stroke-linejoin=\"round\"><title>H%u</title></path>\n",
                     holePaths[key].c_str(), kHoleColours[h % std::size(kHoleColours)], key.second);
    }
    // Labels come from segments, so a revisited hole is numbered at the start of each visit;
    // segments with hole 0 are skipped.
    for (const HoleSegment& segment : HoleSegments(play)) {
        if (segment.hole == 0) continue;  // between holes
        const Metres m =
            frame.projection.Project(play.track[segment.first].longitude, play.track[segment.first].latitude);
        AppendFormat(out, "  <text x=\"%.1f\" y=\"%.1f\" font-size=\"12\" font-weight=\"bold\">%u</text>\n",
                     frame.X(m) + 4, frame.Y(m) - 4, segment.hole);
    }
}

void AppendMarks(std::string& out, const DecodedPlay& play, const MapFrame& frame) {
    // MarkNames returns one name per mark in the same order, so names[i] belongs to marks[i].
    const std::vector<std::string> names = MarkNames(play);
    for (std::size_t i = 0; i < play.marks.size(); ++i) {
        const PlayMark& mark = play.marks[i];
        const Metres m = frame.projection.Project(mark.longitude, mark.latitude);
        // Putts are smaller white circles and shots larger gold ones. Both get a thin black
        // outline so they stand out on the light background.
        AppendFormat(out,
                     "  <circle cx=\"%.1f\" cy=\"%.1f\" r=\"%s\" fill=\"%s\" stroke=\"#000\" stroke-width=\"0.5\">",
                     frame.X(m), frame.Y(m), mark.putt ? "2.5" : "4", mark.putt ? "#ffffff" : "#ffd700");
        out += "<title>" + XmlText(names[i]) + "</title></circle>\n";
    }
}

void AppendScaleBar(std::string& out, const MapFrame& frame) {
    // The bar is at most a quarter of the larger extent, so it fits inside the map's width.
    const double barMetres = ScaleBarMetres(frame.spanMetres / 4);
    // The bar sits halfway down the footer band, which lies below the bottom margin.
    const double barY = frame.height - kFooterHeight / 2;
    const double barEnd = kMargin + barMetres * frame.scale;
    AppendFormat(out,
                 "  <line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#000\" stroke-width=\"3\"/>\n"
                 "  <text x=\"%.1f\" y=\"%.1f\" font-size=\"12\">%.0f m</text>\n",
                 kMargin, barY, barEnd, barY, barEnd + 6, barY + 4, barMetres);
}

}  // namespace

// Elements are appended in drawing order, so marks lie above hole paths and the scale bar comes
// last. The frame is computed first because every coordinate and the document size depend on it.
std::string RoundSvg(const DecodedPlay& play) {
    const MapFrame frame = FrameOf(play);
    std::string out;
    // "%%" prints a literal percent sign through the format function.
    AppendFormat(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                 "width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\">\n"
                 "  <rect width=\"100%%\" height=\"100%%\" fill=\"#f4f8ef\"/>\n",
                 frame.width, frame.height, frame.width, frame.height);
    // The title's baseline at y 26 sits inside the 36-unit title band. XmlText escapes names that
    // contain markup characters.
    out += "  <text x=\"" + std::to_string(static_cast<int>(kMargin)) + "\" y=\"26\" font-size=\"18\">" +
           XmlText(PlayTitle(play)) + "</text>\n";
    AppendHoles(out, play, frame);
    AppendMarks(out, play, frame);
    AppendScaleBar(out, frame);
    out += "</svg>\n";
    return out;
}

}  // namespace zomera::playdata
