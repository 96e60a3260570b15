// Scorecard cells: the texts of a round's scorecard as the rounds page and the round window lay them out.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/playdata/scorecard.h"

namespace zomera::pages {

inline constexpr const char* kHoleHeader = "ホール";
inline constexpr const char* kStrokesHeader = "打数";
inline constexpr const char* kPuttsHeader = "パット";
inline constexpr const char* kShotMetresHeader = "ショット距離 (m)";
inline constexpr const char* kOutLabel = "アウト";
inline constexpr const char* kInLabel = "イン";
inline constexpr const char* kTotalLabel = "合計";

// One column per hole in playing order, then out, in and total: its label, strokes and putts.
struct CompactScorecard {
    std::vector<std::string> labels;
    std::vector<std::string> strokes;
    std::vector<std::string> putts;
};

// Hole, strokes, putts and the hole's shot distances in whole metres ("231, 148, 9").
using ScorecardRow = std::array<std::string, 4>;

CompactScorecard CompactCellsOf(const playdata::Scorecard& scorecard);

// One row per hole in playing order, then the out, in and total rows (no distances).
std::vector<ScorecardRow> ScorecardRowsOf(const playdata::Scorecard& scorecard);

}  // namespace zomera::pages
