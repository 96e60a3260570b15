// RoundsPage: the fifth tab: the rounds the library keeps, the selected round's map and scorecard, and the
// button that opens it in its own window. A thin view over RoundsPagePresenter; it never talks to the watch.
#pragma once

#include <filesystem>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

#include "gui/round_map_view.h"
#include "pages/rounds_page_presenter.h"

namespace zomera::gui {

class RoundsPage : public QWidget {
    Q_OBJECT
  public:
    // Reads the library at `libraryRoot` (after moving the archives under `legacyRoot` into it the first time)
    // each time the page is shown, when its window becomes active again while it is shown (a sync or a
    // `zomera-cli rounds delete` may have changed the library meanwhile) and on the reload button. Window thread.
    RoundsPage(std::filesystem::path libraryRoot, std::filesystem::path legacyRoot, QWidget* parent = nullptr);

    QTreeWidget& List() { return *list_; }
    QLabel& Status() { return *status_; }
    RoundMapView& Map() { return *map_; }
    QTableWidget& Scorecard() { return *scorecard_; }
    QPushButton& OpenButton() { return *openButton_; }
    QPushButton& ReloadButton() { return *reloadButton_; }
    pages::RoundsPagePresenter& Presenter() { return presenter_; }

  protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void ShowListing();
    void ShowSelected();
    void OpenSelected();

    QTreeWidget* list_;
    QLabel* status_;
    RoundMapView* map_;
    QTableWidget* scorecard_;
    QPushButton* reloadButton_;
    QPushButton* openButton_;
    pages::RoundsPagePresenter presenter_;  // last: its reader is joined before the widgets it changes go
};

}  // namespace zomera::gui
