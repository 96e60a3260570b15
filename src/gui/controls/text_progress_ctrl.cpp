// Text progress bar: fill width, caption rules and flicker-free painting through an off-screen picture.
#include "gui/controls/text_progress_ctrl.h"

#include <QPainter>
#include <QThread>

#include "gui/controls/bitmap_resources.h"
#include "gui/controls/gdi_font.h"

namespace zomera::controls {

namespace {

const QString kCaptionFamily = QStringLiteral("MS UI gothic");
constexpr int kCaptionCellHeight = 16;

double Fraction(int position, int minimum, int maximum) {
    return static_cast<double>(position - minimum) / static_cast<double>(maximum - minimum);
}

}  // namespace

QString ProgressCaption(int position, int minimum, int maximum, const QString& text) {
    if (!text.isEmpty()) return text;
    if (minimum >= maximum) return {};
    const double fraction = Fraction(position, minimum, maximum);
    // The fraction is exactly 0 only when the position equals the minimum, so no caption shows
    // until the bar has moved.
    if (fraction == 0.0) return {};
    // The cast truncates toward zero, so 199 in 0..200 (0.995) shows "99%" rather than rounding
    // up.
    return QStringLiteral("%1%").arg(static_cast<int>(fraction * 100.0));
}

CTextProgressCtrl::CTextProgressCtrl(QWidget* parent)
    : QWidget(parent),
      textOverEmpty_(palette().color(QPalette::Highlight)),
      textOverFilled_(palette().color(QPalette::Base)),
      filled_(LoadBitmapResource(kBitmapProgressFilled)),
      empty_(LoadBitmapResource(kBitmapProgressEmpty)) {
    // The whole bar is drawn on every paint, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(MakeCellHeightFont(kCaptionFamily, kCaptionCellHeight, QFont::Bold));
}

// Returns the previous position. The fill width comes from the width the last resize stored, under
// the lock. With clientWidth_ 200 and range 0..1000, positions 10 and 14 both give 2 pixels, so
// the second one causes no repaint. An empty or inverted range never repaints from here.
int CTextProgressCtrl::SetPos(int position) {
    int previous = 0;
    bool changed = false;
    {
        const std::lock_guard lock(mutex_);
        previous = position_;
        position_ = position;
        if (minimum_ < maximum_) {
            const int fillWidth = static_cast<int>(Fraction(position_, minimum_, maximum_) * clientWidth_);
            changed = fillWidth != lastFillWidth_;
            if (changed) lastFillWidth_ = fillWidth;
        }
    }
    // Called only after the lock is released: repaint() runs paintEvent at once on this thread,
    // and paintEvent locks the same non-recursive mutex.
    if (changed) RepaintOnOwnThread(true);
    return previous;
}

int CTextProgressCtrl::GetPos() const {
    const std::lock_guard lock(mutex_);
    return position_;
}

void CTextProgressCtrl::SetRange(int minimum, int maximum) {
    {
        const std::lock_guard lock(mutex_);
        minimum_ = minimum;
        maximum_ = maximum;
    }
    RepaintOnOwnThread(false);
}

void CTextProgressCtrl::SetText(const QString& text) {
    {
        const std::lock_guard lock(mutex_);
        if (text == text_) return;
        text_ = text;
    }
    RepaintOnOwnThread(false);
}

QString CTextProgressCtrl::GetText() const {
    const std::lock_guard lock(mutex_);
    return text_;
}

void CTextProgressCtrl::RepaintOnOwnThread(bool now) {
    if (QThread::currentThread() != thread()) {
        // Queued to this widget: a call still queued when the widget goes is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, now] { now ? repaint() : update(); }, Qt::QueuedConnection);
        return;
    }
    now ? repaint() : update();
}

// Stores the width that SetPos works from, under the lock; the -1 makes the next SetPos repaint
// for any fill width of 0 or more.
void CTextProgressCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const std::lock_guard lock(mutex_);
    clientWidth_ = width();
    lastFillWidth_ = -1;
}

// Copies the fields under the lock and draws without holding it, so worker threads setting values
// never wait for the drawing.
void CTextProgressCtrl::paintEvent(QPaintEvent*) {
    int position, minimum, maximum;
    QString text;
    {
        const std::lock_guard lock(mutex_);
        position = position_;
        minimum = minimum_;
        maximum = maximum_;
        text = text_;
    }
    if (minimum >= maximum) return;
    const QRect client = rect();
    if (buffer_.size() != client.size()) buffer_ = QImage(client.size(), QImage::Format_RGB32);
    buffer_.fill(palette().color(QPalette::Window));

    const double fraction = Fraction(position, minimum, maximum);
    // The first column of the empty part, clamped for positions outside the range. With width 200
    // and fraction 0.29 it is 58, so columns 0 to 57 are filled. A fraction of 1.5 gives 300,
    // which is clamped to 200 and leaves the empty part zero wide.
    const int fillEdge =
        std::clamp(client.left() + static_cast<int>(client.width() * fraction), client.left(), client.right() + 1);
    const QRect filledPart(QPoint(client.left(), client.top()), QPoint(fillEdge - 1, client.bottom()));
    const QRect emptyPart(QPoint(fillEdge, client.top()), client.bottomRight());
    {
        QPainter painter(&buffer_);
        painter.drawImage(filledPart.topLeft(), filled_, QRect(QPoint(0, 0), filledPart.size()));
        // The empty picture is read from the same offset, so the two pictures line up as one
        // picture split at the edge.
        painter.drawImage(emptyPart.topLeft(), empty_, QRect(QPoint(fillEdge - client.left(), 0), emptyPart.size()));
        const QString caption = ProgressCaption(position, minimum, maximum, text);
        if (!caption.isEmpty()) {
            painter.setFont(font());
            // The caption is drawn twice, each time clipped to one part, so a letter across the
            // edge changes colour at that exact column.
            painter.setClipRect(filledPart);
            painter.setPen(textOverFilled_);
            painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, caption);
            painter.setClipRect(emptyPart);
            painter.setPen(textOverEmpty_);
            painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, caption);
        }
    }
    QPainter(this).drawImage(0, 0, buffer_);
}

}  // namespace zomera::controls
