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

constexpr double kEarthRadiusMetres = 6371000.0;
constexpr double kDrawingWidth = 800;  // the longer side of the map, in SVG units
constexpr double kMargin = 40;
constexpr double kTitleHeight = 36;
constexpr double kFooterHeight = 40;
constexpr const char* kHoleColours[] = {"#e6194b", "#3cb44b", "#4363d8", "#f58231", "#911eb4",
                                        "#42d4f4", "#f032e6", "#9a6324", "#469990"};

struct Metres {
    double east = 0;
    double north = 0;
};

// Metres east and north of a reference point; close enough over a golf course.
class Projection {
  public:
    Projection(double longitude, double latitude)
        : longitude_(longitude),
          latitude_(latitude),
          eastPerDegree_(kEarthRadiusMetres * std::numbers::pi / 180 * std::cos(latitude * std::numbers::pi / 180)),
          northPerDegree_(kEarthRadiusMetres * std::numbers::pi / 180) {}
    Metres Project(double longitude, double latitude) const {
        return {(longitude - longitude_) * eastPerDegree_, (latitude - latitude_) * northPerDegree_};
    }

  private:
    double longitude_, latitude_, eastPerDegree_, northPerDegree_;
};

// A round length for the scale bar: 1, 2 or 5 times a power of ten, at most `limit` metres.
double ScaleBarMetres(double limit) {
    if (limit < 1) return 1;
    const double power = std::pow(10.0, std::floor(std::log10(limit)));
    for (const double step : {5.0, 2.0, 1.0})
        if (step * power <= limit) return step * power;
    return power;
}

}  // namespace

std::string RoundSvg(const DecodedPlay& play) {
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
    const Projection projection(meanLongitude, meanLatitude);
    double west = 0, east = 0, south = 0, north = 0;
    for (const auto& [longitude, latitude] : places) {
        const Metres m = projection.Project(longitude, latitude);
        west = std::min(west, m.east), east = std::max(east, m.east);
        south = std::min(south, m.north), north = std::max(north, m.north);
    }
    // At least 100 m each way, so that a play of one point still gets a scale.
    const double spanMetres = std::max({east - west, north - south, 100.0});
    const double scale = kDrawingWidth / spanMetres;  // SVG units per metre
    const double width = std::max(east - west, 100.0) * scale + 2 * kMargin;
    const double height = std::max(north - south, 100.0) * scale + 2 * kMargin + kTitleHeight + kFooterHeight;
    const auto x = [&](const Metres& m) { return kMargin + (m.east - west) * scale; };
    const auto y = [&](const Metres& m) { return kTitleHeight + kMargin + (north - m.north) * scale; };

    std::string out;
    AppendFormat(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                 "width=\"%.0f\" height=\"%.0f\" viewBox=\"0 0 %.0f %.0f\" font-family=\"sans-serif\">\n"
                 "  <rect width=\"100%%\" height=\"100%%\" fill=\"#f4f8ef\"/>\n",
                 width, height, width, height);
    out += "  <text x=\"" + std::to_string(static_cast<int>(kMargin)) + "\" y=\"26\" font-size=\"18\">" +
           XmlText(PlayTitle(play)) + "</text>\n";

    // One path per hole: a hole the track comes back to adds a subpath to its own path.
    std::map<std::pair<unsigned, unsigned>, std::string> holePaths;
    std::vector<std::pair<unsigned, unsigned>> holeOrder;
    for (const HoleSegment& segment : HoleSegments(play)) {
        const std::pair<unsigned, unsigned> key{segment.courseId, segment.hole};
        if (!holePaths.contains(key)) holeOrder.push_back(key);
        std::string& path = holePaths[key];
        for (std::size_t i = segment.first; i < segment.first + segment.count; ++i) {
            const Metres m = projection.Project(play.track[i].longitude, play.track[i].latitude);
            AppendFormat(path, "%s%.1f %.1f", i == segment.first ? (path.empty() ? "M" : " M") : " L", x(m), y(m));
        }
    }
    for (std::size_t h = 0; h < holeOrder.size(); ++h) {
        const auto& key = holeOrder[h];
        AppendFormat(out,
                     "  <path d=\"%s\" fill=\"none\" stroke=\"%s\" stroke-width=\"2\" "
                     "stroke-linejoin=\"round\"><title>H%u</title></path>\n",
                     holePaths[key].c_str(), kHoleColours[h % std::size(kHoleColours)], key.second);
    }
    for (const HoleSegment& segment : HoleSegments(play)) {
        if (segment.hole == 0) continue;  // between holes
        const Metres m = projection.Project(play.track[segment.first].longitude, play.track[segment.first].latitude);
        AppendFormat(out, "  <text x=\"%.1f\" y=\"%.1f\" font-size=\"12\" font-weight=\"bold\">%u</text>\n", x(m) + 4,
                     y(m) - 4, segment.hole);
    }
    const std::vector<std::string> names = MarkNames(play);
    for (std::size_t i = 0; i < play.marks.size(); ++i) {
        const PlayMark& mark = play.marks[i];
        const Metres m = projection.Project(mark.longitude, mark.latitude);
        AppendFormat(out,
                     "  <circle cx=\"%.1f\" cy=\"%.1f\" r=\"%s\" fill=\"%s\" stroke=\"#000\" stroke-width=\"0.5\">",
                     x(m), y(m), mark.putt ? "2.5" : "4", mark.putt ? "#ffffff" : "#ffd700");
        out += "<title>" + XmlText(names[i]) + "</title></circle>\n";
    }

    const double barMetres = ScaleBarMetres(spanMetres / 4);
    const double barY = height - kFooterHeight / 2;
    AppendFormat(out,
                 "  <line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"#000\" stroke-width=\"3\"/>\n"
                 "  <text x=\"%.1f\" y=\"%.1f\" font-size=\"12\">%.0f m</text>\n",
                 kMargin, barY, kMargin + barMetres * scale, barY, kMargin + barMetres * scale + 6, barY + 4,
                 barMetres);
    out += "</svg>\n";
    return out;
}

}  // namespace zomera::playdata
