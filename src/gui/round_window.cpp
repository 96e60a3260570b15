// Round window: map on the left, scorecard and export buttons on the right; the export goes through
// ExportRoundToFile, so a file appears whole or not at all.
#include "gui/round_window.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>

#include "core/playdata/round_svg.h"
#include "gui/translations.h"
#include "pages/page_texts.h"
#include "pages/round_file_export.h"
#include "pages/round_scorecard_cells.h"
#include "pages/rounds_page_presenter.h"

namespace zomera::gui {

namespace {

using rounds::RoundFormat;

// The constructor fills exportButtons_ by position in this list, while ExportButton looks a button
// up by the format's integer value, so the two agree only while each format's value equals its
// index here and the list has exactly four entries, the size of the array.
constexpr RoundFormat kFormats[] = {RoundFormat::Csv, RoundFormat::Gpx, RoundFormat::Kml, RoundFormat::Svg};
constexpr QSize kFirstSize{960, 600};

// Builds a read-only table with one row per ScorecardRowsOf row and four columns: hole, strokes,
// putts and shot metres. Giving it a parent hands ownership to that widget.
QTableWidget* MakeScorecardTable(const playdata::Scorecard& scorecard, QWidget* parent) {
    const std::vector<pages::ScorecardRow> rows = pages::ScorecardRowsOf(scorecard);
    // The fixed column count of 4 must match the four header labels and the inner loop's bound.
    auto* table = new QTableWidget(static_cast<int>(rows.size()), 4, parent);
    table->setObjectName(QStringLiteral("scorecard"));
    table->setHorizontalHeaderLabels({PageText(pages::kHoleHeader), PageText(pages::kStrokesHeader),
                                      PageText(pages::kPuttsHeader), PageText(pages::kShotMetresHeader)});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Hole, strokes and putts size to their contents, and the shot-metres column stretches over
    // the width that is left.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < 4; ++column) {
            const std::string& text = rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
            // The hole labels of the subtotal rows are presenter texts; numbers stay as they are.
            auto* item = new QTableWidgetItem(column == 0 ? PageText(text) : QString::fromStdString(text));
            // Only the shot-metres column keeps the item's default alignment; the other three are
            // centred.
            if (column != 3) item->setTextAlignment(Qt::AlignCenter);
            table->setItem(row, column, item);
        }
    }
    return table;
}

}  // namespace

// round.stored is copied into round_, so the export still works after the rounds page has rebuilt
// its listing. The members are initialised in declaration order: round_, then map_, then
// scorecard_.
RoundWindow::RoundWindow(const rounds::ListedRound& round, QWidget* parent)
    : QWidget(parent, Qt::Window),
      round_(round.stored),
      map_(new RoundMapView(this)),
      scorecard_(MakeScorecardTable(round.scorecard, this)) {
    setObjectName(QStringLiteral("roundWindow"));
    // Closing the window deletes it. The rounds page keeps no pointer to it, so nothing refers to
    // a closed window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(pages::RoundTitle(round)));
    map_->setObjectName(QStringLiteral("roundMap"));
    map_->SetSvg(playdata::RoundSvg(round.play));

    auto* buttons = new QHBoxLayout;
    // Each button is labelled with its upper-cased extension and named "export_" plus that
    // extension; an extension "gpx" would give the label "GPX" and the name "export_gpx".
    for (std::size_t index = 0; index < std::size(kFormats); ++index) {
        const RoundFormat format = kFormats[index];
        const QString extension = QString::fromLatin1(rounds::FormatExtension(format));
        auto* button = new QPushButton(extension.toUpper(), this);
        button->setObjectName(QStringLiteral("export_") + extension);
        // The lambda copies `format`, so each button exports its own format. With `this` as the
        // context, the connection ends when the window is deleted.
        connect(button, &QPushButton::clicked, this, [this, format] { Export(format); });
        buttons->addWidget(button);
        exportButtons_[index] = button;
    }
    auto* side = new QVBoxLayout;
    side->addWidget(scorecard_, 1);
    side->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    // The map and the scorecard column share the width 3:2; at the first size of 960 pixels, the
    // map gets roughly three fifths after margins.
    layout->addWidget(map_, 3);
    layout->addLayout(side, 2);
    resize(kFirstSize);
}

QPushButton& RoundWindow::ExportButton(RoundFormat format) {
    return *exportButtons_[static_cast<std::size_t>(format)];
}

// Uses Qt's own save dialog with a filter such as "GPX (*.gpx)". It opens in the home folder and
// proposes the round's id plus the extension as the file name.
void RoundWindow::Export(RoundFormat format) {
    const QString extension = QString::fromLatin1(rounds::FormatExtension(format));
    QFileDialog dialog(this, PageText(pages::kExportTitle));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("%1 (*.%2)").arg(extension.toUpper(), extension));
    dialog.setDirectory(QDir::home());
    dialog.selectFile(QDir::home().filePath(QString::fromStdString(round_.id) + QLatin1Char('.') + extension));
    // A cancel, or an accept with no file chosen, writes nothing and shows nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // encodeName turns the chosen name into the local 8-bit file name encoding before it becomes a
    // filesystem path.
    const std::filesystem::path path(QFile::encodeName(dialog.selectedFiles().front()).toStdString());
    const Status written = pages::ExportRoundToFile(round_, format, path);
    // A failed Status shows a warning whose text ends with the error's detail; success shows
    // nothing.
    if (!written)
        QMessageBox::warning(this, PageText(pages::kJapaneseErrorCaption),
                             PageText(pages::kExportFailedText) + QString::fromStdString(written.error().detail));
}

}  // namespace zomera::gui
