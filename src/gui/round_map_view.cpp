// Round map view: QSvgRenderer keeps the picture's aspect inside whatever size the layout gives the view.
#include "gui/round_map_view.h"

#include <QPainter>

namespace zomera::gui {

RoundMapView::RoundMapView(QWidget* parent) : QWidget(parent) {
    renderer_.setAspectRatioMode(Qt::KeepAspectRatio);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);  // the picture is drawn for a white sheet
    setPalette(colours);
}

void RoundMapView::SetSvg(const std::string& svg) {
    renderer_.load(QByteArray::fromStdString(svg));
    update();
}

void RoundMapView::paintEvent(QPaintEvent*) {
    if (!renderer_.isValid()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer_.render(&painter, QRectF(rect()));
}

}  // namespace zomera::gui
