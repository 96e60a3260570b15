// Tab strip: item row, frame and the busy refusal of selection changes.
#include "gui/tab_strip.h"

#include <QEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>

namespace zomera::gui {

namespace {
constexpr int kBarLeft = 2;
constexpr int kBarTop = 2;
}  // namespace

// While the busy test returns true, these user events are accepted and swallowed before QTabBar
// sees them. A setCurrentIndex from code is not one of these events, so it still works.
bool BusyTabBar::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::Wheel:
            if (isBusy_ && isBusy_()) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
    }
    return QTabBar::event(event);
}

QSize BusyTabBar::tabSizeHint(int index) const {
    QSize size = QTabBar::tabSizeHint(index);
    // Every item is 21 pixels high; the width still comes from the style's hint for the tab's
    // text.
    size.setHeight(kItemHeight);
    return size;
}

TabStrip::TabStrip(QWidget* parent) : QWidget(parent), bar_(new BusyTabBar(this)) {
    bar_->setExpanding(false);
    bar_->setDrawBase(false);
}

QRect TabStrip::PageArea() const {
    // The 25 on top is the 2-pixel bar offset, plus 21 for the items, plus 2.
    return rect().adjusted(4, 25, -4, -4);
}

void TabStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    bar_->setGeometry(kBarLeft, kBarTop, width() - 2 * kBarLeft, BusyTabBar::kItemHeight);
}

void TabStrip::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame starts at y = 2 + 21 - 1 = 22, so its top edge overlaps the items' bottom pixel
    // row.
    frame.rect = rect().adjusted(0, kBarTop + BusyTabBar::kItemHeight - 1, 0, 0);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = bar_->size();
    frame.tabBarRect = bar_->geometry();
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

}  // namespace zomera::gui
