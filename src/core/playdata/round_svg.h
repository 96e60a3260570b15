// RoundSvg: a picture of one play as an SVG document.
#pragma once

#include <string>

#include "core/playdata/round_decoder.h"

namespace zomera::playdata {

// The play drawn in an equirectangular projection whose east-west scale is corrected by the cosine of the
// play's mean latitude: one <path> per hole (course id and hole number), each in its own colour, shots and
// putts as circles, hole numbers at the hole's first point, a scale bar in metres and a title with the golf
// course name and the date.
std::string RoundSvg(const DecodedPlay& play);

}  // namespace zomera::playdata
