// Text progress bar: fill width, caption rules and flicker-free painting through an off-screen picture.
#include "gui/controls/text_progress_bar.h"

#include <QPainter>
#include <QThread>

#include "gui/controls/bitmap_resources.h"
#include "gui/controls/font_substitutes.h"

namespace zomera::controls {

namespace {

const QString kCaptionFamily = QStringLiteral("MS UI gothic");
constexpr int kCaptionCellHeight = 16;

// Callers check minimum < maximum first, because the divisor would otherwise be zero or negative.
// Values outside the range give fractions below 0 or above 1.
double Fraction(int value, int minimum, int maximum) {
    return static_cast<double>(value - minimum) / static_cast<double>(maximum - minimum);
}

}  // namespace

// Set text always wins. Otherwise the percentage is truncated, so value 1 in a range of 0 to 3
// reads "33%", and a bar at its minimum shows no caption.
QString ProgressCaption(int value, int minimum, int maximum, const QString& text) {
    if (!text.isEmpty()) return text;
    if (minimum >= maximum) return {};
    const double fraction = Fraction(value, minimum, maximum);
    if (fraction == 0.0) return {};
    return QStringLiteral("%1%").arg(static_cast<int>(fraction * 100.0));
}

TextProgressBar::TextProgressBar(QWidget* parent)
    : QWidget(parent),
      textOverEmpty_(palette().color(QPalette::Highlight)),
      textOverFilled_(palette().color(QPalette::Base)),
      filled_(LoadDrawing(Drawing::ProgressFilled)),
      empty_(LoadDrawing(Drawing::ProgressEmpty)) {
    // The whole bar is drawn on every paint, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The bold caption font is stepped down until its ascent plus descent fit a 16-pixel cell. The
    // face name resolves through the font substitutes when they have been installed.
    setFont(MakeCellHeightFont(kCaptionFamily, kCaptionCellHeight, QFont::Bold));
}

void TextProgressBar::SetValue(int value) {
    bool changed = false;
    {
        const std::lock_guard lock(mutex_);
        value_ = value;
        if (minimum_ < maximum_) {
            // The fill width in pixels decides whether to repaint. With a range of 0 to 1000 over
            // a 200-pixel client, values 0 to 4 all fill 0 pixels, so only every fifth value
            // repaints.
            const int fillWidth = static_cast<int>(Fraction(value_, minimum_, maximum_) * clientWidth_);
            changed = fillWidth != lastFillWidth_;
            if (changed) lastFillWidth_ = fillWidth;
        }
    }
    // A changed fill repaints at once, while range and text changes only schedule an update.
    if (changed) RepaintOnOwnThread(true);
}

int TextProgressBar::Value() const {
    const std::lock_guard lock(mutex_);
    return value_;
}

void TextProgressBar::SetRange(int minimum, int maximum) {
    {
        const std::lock_guard lock(mutex_);
        minimum_ = minimum;
        maximum_ = maximum;
    }
    RepaintOnOwnThread(false);
}

void TextProgressBar::SetText(const QString& text) {
    {
        const std::lock_guard lock(mutex_);
        if (text == text_) return;
        text_ = text;
    }
    RepaintOnOwnThread(false);
}

QString TextProgressBar::Text() const {
    const std::lock_guard lock(mutex_);
    return text_;
}

void TextProgressBar::SetBordered(bool bordered) {
    bordered_ = bordered;
    {
        const std::lock_guard lock(mutex_);
        clientWidth_ = ClientRect().width();
        // Resetting lastFillWidth_ to -1, a width the computation never yields, makes the next
        // SetValue repaint whatever its value.
        lastFillWidth_ = -1;
    }
    update();
}

QRect TextProgressBar::ClientRect() const {
    return bordered_ ? rect().adjusted(1, 1, -1, -1) : rect();
}

// Qt widgets may only be painted on the thread they live on, so calls from other threads are
// posted to that thread.
void TextProgressBar::RepaintOnOwnThread(bool now) {
    if (QThread::currentThread() != thread()) {
        // Queued to this widget: a call still queued when the widget goes is dropped with it.
        QMetaObject::invokeMethod(
            this, [this, now] { now ? repaint() : update(); }, Qt::QueuedConnection);
        return;
    }
    now ? repaint() : update();
}

// Keeps the client width that SetValue measures against in step with the widget's new size.
void TextProgressBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const std::lock_guard lock(mutex_);
    clientWidth_ = ClientRect().width();
    lastFillWidth_ = -1;
}

void TextProgressBar::paintEvent(QPaintEvent*) {
    int value, minimum, maximum;
    QString text;
    {
        const std::lock_guard lock(mutex_);
        value = value_;
        minimum = minimum_;
        maximum = maximum_;
        text = text_;
    }
    // An empty or inverted range draws nothing, which also keeps Fraction from dividing by zero.
    if (minimum >= maximum) return;
    // The pictures and the off-screen picture follow the screen's device pixel ratio, so the bar stays sharp.
    const qreal scale = devicePixelRatioF();
    if (filled_.devicePixelRatio() != scale) {
        filled_ = LoadDrawing(Drawing::ProgressFilled, scale);
        empty_ = LoadDrawing(Drawing::ProgressEmpty, scale);
    }
    // The off-screen picture is made again only when the widget's size or the scale changes;
    // otherwise it is reused and refilled.
    if (buffer_.deviceIndependentSize() != QSizeF(size()) || buffer_.devicePixelRatio() != scale) {
        buffer_ = QImage((QSizeF(size()) * scale).toSize(), QImage::Format_RGB32);
        buffer_.setDevicePixelRatio(scale);
    }
    buffer_.fill(palette().color(QPalette::Window));
    const QRect client = ClientRect();

    const double fraction = Fraction(value, minimum, maximum);
    // Example: for a client starting at x 1 and 100 wide, a fraction of 0.25 puts the edge at 26,
    // so the filled part covers x 1 to 25 and the empty part starts at 26. A value past the
    // maximum clamps the edge to right + 1, which leaves the empty part with no width.
    const int fillEdge =
        std::clamp(client.left() + static_cast<int>(client.width() * fraction), client.left(), client.right() + 1);
    const QRect filledPart(QPoint(client.left(), client.top()), QPoint(fillEdge - 1, client.bottom()));
    const QRect emptyPart(QPoint(fillEdge, client.top()), client.bottomRight());
    {
        QPainter painter(&buffer_);
        // Source rectangles count the pictures' own pixels.
        const auto source = [scale](const QRect& logical) {
            return QRectF(QPointF(logical.topLeft()) * scale, QSizeF(logical.size()) * scale);
        };
        // An empty part is skipped: a source rectangle without width would stand for the whole picture.
        if (!filledPart.isEmpty())
            painter.drawImage(QPointF(filledPart.topLeft()), filled_, source(QRect(QPoint(0, 0), filledPart.size())));
        // The empty picture is read from fillEdge − client.left() on, so it lines up as if it
        // spanned the whole client and the fill only covered its left part.
        if (!emptyPart.isEmpty())
            painter.drawImage(QPointF(emptyPart.topLeft()), empty_,
                              source(QRect(QPoint(fillEdge - client.left(), 0), emptyPart.size())));
        if (bordered_) {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        const QString caption = ProgressCaption(value, minimum, maximum, text);
        if (!caption.isEmpty()) {
            painter.setFont(font());
            // The caption is drawn twice over the whole client, each time clipped to one part, so
            // a letter that crosses the edge changes colour exactly at the edge.
            painter.setClipRect(filledPart);
            painter.setPen(textOverFilled_);
            painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, caption);
            painter.setClipRect(emptyPart);
            painter.setPen(textOverEmpty_);
            painter.drawText(client, Qt::AlignCenter | Qt::TextSingleLine, caption);
        }
    }
    // Putting the finished picture on screen in one call keeps the bar from flickering between its
    // layers.
    QPainter(this).drawImage(0, 0, buffer_);
}

}  // namespace zomera::controls
