// Rounds page: fixed positions inside the tab strip's page area (690 × 207), like the other pages.
#include "gui/rounds_page.h"

#include <QEvent>
#include <QHeaderView>
#include <QSignalBlocker>

#include "gui/page_font.h"
#include "gui/round_window.h"
#include "gui/translations.h"
#include "gui/widget_thread.h"
#include "pages/page_texts.h"

namespace zomera::gui {

namespace {

// QT_TRANSLATE_NOOP only marks the text for extraction under this context. The tr() call in the
// constructor does the lookup, so the context must stay the class's fully qualified name.
const char* const kReloadText = QT_TRANSLATE_NOOP("zomera::gui::RoundsPage", "再読み込み");

// Pixel positions inside the page area. The status label shares the list's rectangle, and
// ShowListing makes exactly one of the two visible.
constexpr QRect kListRect{4, 4, 330, 124};
constexpr QRect kMapRect{340, 4, 240, 124};
constexpr QRect kReloadRect{588, 4, 98, 23};
constexpr QRect kOpenRect{588, 31, 98, 23};
constexpr QRect kScorecardRect{4, 134, 682, 69};
// A 22-pixel header plus two 22-pixel rows take 66 of the table's 69 pixels, which is why no
// vertical scroll bar is needed.
constexpr int kScorecardRowHeight = 22;

}  // namespace

// presenter_ is declared last, so it is built after every widget its callbacks touch. It gets a
// runner that moves its steps onto the widget thread, and a callback that redraws the listing.
RoundsPage::RoundsPage(std::filesystem::path libraryRoot, std::filesystem::path legacyRoot, QWidget* parent)
    : QWidget(parent),
      list_(new QTreeWidget(this)),
      status_(new QLabel(this)),
      map_(new RoundMapView(this)),
      scorecard_(new QTableWidget(this)),
      reloadButton_(new QPushButton(tr(kReloadText), this)),
      openButton_(new QPushButton(PageText(pages::kOpenTitle), this)),
      presenter_(
          std::move(libraryRoot), std::move(legacyRoot),
          [this](std::function<void()> step) { RunOnWidgetThread(*this, std::move(step)); },
          [this] { ShowListing(); }) {
    setObjectName(QStringLiteral("roundsPage"));
    setFont(PageFont());
    list_->setObjectName(QStringLiteral("roundList"));
    list_->setGeometry(kListRect);
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels(
        {PageText(pages::kDateHeader), PageText(pages::kCourseHeader), PageText(pages::kStrokesHeader)});
    // The course name takes what the date and the strokes leave, elided.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    status_->setObjectName(QStringLiteral("roundsStatus"));
    status_->setGeometry(kListRect);
    status_->setAlignment(Qt::AlignCenter);
    status_->setWordWrap(true);
    map_->setObjectName(QStringLiteral("roundMap"));
    map_->setGeometry(kMapRect);
    scorecard_->setObjectName(QStringLiteral("roundScorecard"));
    scorecard_->setGeometry(kScorecardRect);
    scorecard_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    scorecard_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    scorecard_->horizontalHeader()->setMinimumSectionSize(8);
    // Header and two rows fill the table's height without a scroll bar.
    scorecard_->horizontalHeader()->setFixedHeight(kScorecardRowHeight);
    scorecard_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    scorecard_->verticalHeader()->setMinimumSectionSize(kScorecardRowHeight);
    scorecard_->verticalHeader()->setDefaultSectionSize(kScorecardRowHeight);
    scorecard_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scorecard_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reloadButton_->setObjectName(QStringLiteral("reloadButton"));
    reloadButton_->setGeometry(kReloadRect);
    openButton_->setObjectName(QStringLiteral("openButton"));
    openButton_->setGeometry(kOpenRect);

    // A reload only asks the presenter to read again. The list is redrawn when the presenter calls
    // back into ShowListing.
    connect(reloadButton_, &QPushButton::clicked, this, [this] { presenter_.Refresh(); });
    connect(openButton_, &QPushButton::clicked, this, &RoundsPage::OpenSelected);
    // Activating an item (a double click or Enter, depending on the style) opens it, just like the
    // open button.
    connect(list_, &QTreeWidget::itemActivated, this, &RoundsPage::OpenSelected);
    // With no current item, indexOfTopLevelItem gives -1, which becomes nullopt and clears the
    // presenter's selection before the map and scorecard are redrawn.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] {
        const int row = list_->indexOfTopLevelItem(list_->currentItem());
        presenter_.Select(row < 0 ? std::nullopt : std::optional<std::size_t>(row));
        ShowSelected();
    });
    // Draws whatever state the presenter starts in, before any read of the library.
    ShowListing();
}

void RoundsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The library is read again each time the page becomes visible, for example when its tab is
    // selected.
    presenter_.Refresh();
}

bool RoundsPage::event(QEvent* event) {
    // The window passes its activation on to the children it shows.
    if (event->type() == QEvent::WindowActivate && isVisible()) presenter_.Refresh();
    return QWidget::event(event);
}

void RoundsPage::ShowListing() {
    const bool listed = presenter_.CurrentState() == pages::RoundsPagePresenter::State::Listed;
    status_->setText(PageText(presenter_.StatusText()));
    status_->setVisible(!listed);
    list_->setVisible(listed);
    {
        // Blocking signals keeps clear(), the inserts and setCurrentItem from firing
        // currentItemChanged. Otherwise clear() would send nullopt to Select and lose the
        // selection; instead the selection is restored from SelectedRow.
        const QSignalBlocker quiet(list_);
        list_->clear();
        for (const pages::RoundRowTexts& row : presenter_.Rows()) {
            list_->addTopLevelItem(
                new QTreeWidgetItem({QString::fromStdString(row.date), QString::fromStdString(row.course),
                                     QString::fromStdString(row.strokes)}));
        }
        if (const auto selected = presenter_.SelectedRow())
            list_->setCurrentItem(list_->topLevelItem(static_cast<int>(*selected)));
    }
    // Called here because the blocked signals skipped the handler that would otherwise call it.
    ShowSelected();
}

// Rebuilds the map and the compact scorecard from the presenter's selection. With no labels there
// are no rows or columns, so the table is blank.
void RoundsPage::ShowSelected() {
    map_->SetSvg(presenter_.SelectedMapSvg());
    const pages::CompactScorecard cells = presenter_.SelectedScorecard();
    const int columns = static_cast<int>(cells.labels.size());
    scorecard_->clear();
    scorecard_->setRowCount(columns == 0 ? 0 : 2);
    scorecard_->setColumnCount(columns);
    if (columns > 0)
        scorecard_->setVerticalHeaderLabels({PageText(pages::kStrokesHeader), PageText(pages::kPuttsHeader)});
    for (int column = 0; column < columns; ++column) {
        const auto index = static_cast<std::size_t>(column);
        scorecard_->setHorizontalHeaderItem(column, new QTableWidgetItem(PageText(cells.labels[index])));
        // Columns share the width; beside more than nine holes, out, in and total (the last three) take the
        // width their labels need, which even shares would cut.
        const bool subtotalBesideManyHoles = columns > 12 && column >= columns - 3;
        scorecard_->horizontalHeader()->setSectionResizeMode(
            column, subtotalBesideManyHoles ? QHeaderView::ResizeToContents : QHeaderView::Stretch);
        for (int row = 0; row < 2; ++row) {
            const std::string& text = row == 0 ? cells.strokes[index] : cells.putts[index];
            auto* item = new QTableWidgetItem(QString::fromStdString(text));
            item->setTextAlignment(Qt::AlignCenter);
            scorecard_->setItem(row, column, item);
        }
    }
    // The open button is enabled only while a round is selected.
    openButton_->setEnabled(presenter_.SelectedRound() != nullptr);
}

void RoundsPage::OpenSelected() {
    const pages::ListedRound* round = presenter_.SelectedRound();
    if (!round) return;
    // The window is parented to the page but is a top-level window. It is deleted when it closes,
    // or with the page.
    auto* window = new RoundWindow(*round, this);
    window->show();
    // Brings the new window to the front and gives it the focus.
    window->raise();
    window->activateWindow();
}

}  // namespace zomera::gui
