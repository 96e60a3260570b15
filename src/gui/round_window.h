// RoundWindow: one round in its own resizable window: the map, the scorecard and the export buttons.
#pragma once

#include <array>

#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include "core/rounds/round_export.h"
#include "core/rounds/round_listing.h"
#include "gui/round_map_view.h"

namespace zomera::gui {

// A top-level window that keeps its own copy of the round, so the rounds page may read the library again while
// it is open. Deletes itself when closed. Window thread.
class RoundWindow : public QWidget {
    Q_OBJECT
  public:
    explicit RoundWindow(const rounds::ListedRound& round, QWidget* parent = nullptr);

    RoundMapView& Map() { return *map_; }
    QTableWidget& Scorecard() { return *scorecard_; }
    QPushButton& ExportButton(rounds::RoundFormat format);

  private:
    // Asks for a file name ("<id>.<ext>" in the home folder first) and writes the round there.
    void Export(rounds::RoundFormat format);

    rounds::StoredRound round_;
    RoundMapView* map_;
    QTableWidget* scorecard_;
    std::array<QPushButton*, 4> exportButtons_{};  // by RoundFormat
};

}  // namespace zomera::gui
