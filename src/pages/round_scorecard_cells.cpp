// Scorecard cells: numbers written with std::to_string, which never depends on the locale.
#include "pages/round_scorecard_cells.h"

#include <cmath>

namespace zomera::pages {

namespace {

// Pairs each subtotal label with a pointer to the Scorecard member it reads, so both functions
// below emit out, in and total in this one order from a single table.
struct SubtotalRow {
    const char* label;
    const playdata::Subtotal playdata::Scorecard::*subtotal;
};

constexpr SubtotalRow kSubtotalRows[] = {{kOutLabel, &playdata::Scorecard::out},
                                         {kInLabel, &playdata::Scorecard::in},
                                         {kTotalLabel, &playdata::Scorecard::total}};

// Joins only the distances that are present, rounding each to the nearest whole metre with
// std::lround; for example 230.6, an empty entry and 148.2 give "231, 148". A hole with no
// distances gives an empty string.
std::string ShotMetresText(const playdata::HoleScore& hole) {
    std::string text;
    for (const auto& metres : hole.shotMetres) {
        if (!metres) continue;
        if (!text.empty()) text += ", ";
        text += std::to_string(std::lround(*metres));
    }
    return text;
}

}  // namespace

CompactScorecard CompactCellsOf(const playdata::Scorecard& scorecard) {
    CompactScorecard cells;
    // Every column goes through this one helper, so labels, strokes and putts always stay the same
    // length and index for index match.
    auto add = [&cells](std::string label, unsigned strokes, unsigned putts) {
        cells.labels.push_back(std::move(label));
        cells.strokes.push_back(std::to_string(strokes));
        cells.putts.push_back(std::to_string(putts));
    };
    for (const auto& hole : scorecard.holes) add(std::to_string(hole.hole), hole.strokes, hole.putts);
    for (const auto& row : kSubtotalRows)
        add(row.label, (scorecard.*row.subtotal).strokes, (scorecard.*row.subtotal).putts);
    return cells;
}

std::vector<ScorecardRow> ScorecardRowsOf(const playdata::Scorecard& scorecard) {
    std::vector<ScorecardRow> rows;
    for (const auto& hole : scorecard.holes)
        rows.push_back({std::to_string(hole.hole), std::to_string(hole.strokes), std::to_string(hole.putts),
                        ShotMetresText(hole)});
    // Subtotal rows leave the distance cell empty, because a Subtotal carries only strokes and
    // putts.
    for (const auto& row : kSubtotalRows) {
        const playdata::Subtotal& subtotal = scorecard.*row.subtotal;
        rows.push_back({row.label, std::to_string(subtotal.strokes), std::to_string(subtotal.putts), {}});
    }
    return rows;
}

}  // namespace zomera::pages
