// Link label: colours by state, fit to text, and opening the address with the warning when nothing can.
#include "gui/controls/link_label.h"

#include <algorithm>

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QMouseEvent>
#include <QUrl>

namespace zomera::controls {

namespace {

// This is the only failure text, because the opener reports just success or failure and gives no
// code to choose a message by.
const QString kFailureText = QStringLiteral(
    "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.");

bool OpenWithDesktop(const QString& address) {
    return QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

}  // namespace

LinkLabel::LinkLabel(const QString& text, QWidget* parent, const QString& target)
    : QLabel(text, parent),
      hoverColour_(palette().color(QPalette::Highlight)),
      target_(target),
      opener_(OpenWithDesktop) {
    if (target_.isEmpty()) target_ = text;
    if (QLabel::text().isEmpty()) setText(target_);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);  // a static text's own alignment
    // Set before FitToText, so the height is measured with the underlined font's metrics.
    SetUnderline(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(target_);
    ApplyColour();
    FitToText();
}

// The shown text stays as it is; the label is fitted again and the tooltip follows the new
// address.
void LinkLabel::SetTarget(const QString& address) {
    target_ = address;
    FitToText();
    setToolTip(address);
}

void LinkLabel::SetUnderline(bool underline) {
    QFont linkFont = font();
    linkFont.setUnderline(underline);
    setFont(linkFont);
    update();
}

void LinkLabel::SetFitToText(bool fit) {
    fitToText_ = fit;
    FitToText();
}

// Example: with left alignment, a label at x 10 that is 200 wide, whose text advances 80 pixels,
// becomes 80 wide at x 10. With right alignment its left moves to 130, so its right edge stays at
// 209.
void LinkLabel::FitToText() {
    if (!fitToText_) return;
    const QFontMetrics metrics = fontMetrics();
    // As wide as the text advances (where the underline ends), not as its glyphs' ink reaches.
    QSize textSize(metrics.horizontalAdvance(text()), metrics.height());
    // The underline sits below the baseline and must stay inside the label.
    if (font().underline())
        textSize.setHeight(
            std::max(textSize.height(), metrics.ascent() + metrics.underlinePos() + metrics.lineWidth() + 1));
    QRect area = geometry();
    const Qt::Alignment align = alignment();
    if (align & Qt::AlignVCenter) {
        area.setTop(area.top() + (area.height() - textSize.height()) / 2);
        area.setHeight(textSize.height());
    } else {
        area.setHeight(textSize.height());
    }
    if (align & Qt::AlignHCenter) {
        area.setLeft(area.left() + (area.width() - textSize.width()) / 2);
        area.setWidth(textSize.width());
    } else if (align & Qt::AlignRight) {
        area.setLeft(area.right() + 1 - textSize.width());
    } else {
        area.setWidth(textSize.width());
    }
    setGeometry(area);
}

QColor LinkLabel::TextColour() const {
    if (over_) return hoverColour_;
    return QColor::fromRgb(visited_ ? kVisitedColour : kLinkColour);
}

void LinkLabel::ApplyColour() {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, TextColour());
    setPalette(colours);
}

// The palette is rewritten before repaint, which paints at once, so the colour follows the pointer
// without waiting for the event loop.
void LinkLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    over_ = true;
    ApplyColour();
    repaint();
}

void LinkLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    over_ = false;
    ApplyColour();
    repaint();
}

// A release outside the label, after dragging off it, opens nothing.
void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Open();
}

// The opener's answer becomes visited_ directly, so a failed open clears a link that was visited
// before. The warning box is modal, and this method returns only after it is dismissed.
void LinkLabel::Open() {
    visited_ = opener_(target_);
    if (visited_) {
        ApplyColour();
        update();
        return;
    }
    QApplication::beep();
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), kFailureText, QMessageBox::Ok, this);
    box.exec();
}

}  // namespace zomera::controls
