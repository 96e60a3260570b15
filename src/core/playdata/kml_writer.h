// KmlDocument: decoded plays as a KML 2.2 file: per play a folder with one line per hole and a point per mark.
#pragma once

#include <span>
#include <string>

#include "core/playdata/round_decoder.h"

namespace zomera::playdata {

// The KML 2.2 document of `plays`: one <Folder> per play holding a LineString placemark for every hole segment
// of two points or more (named "H7", the golf course and course names as its description) and a Point
// placemark per shot and putt ("H7 shot 2"). No per-point timestamps: map viewers then hide the points behind a
// time slider.
std::string KmlDocument(std::span<const DecodedPlay> plays);

}  // namespace zomera::playdata
