// Helpers of the window tests: pictures of widgets, colour searches and paint counting.
#pragma once

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QThread>
#include <QWidget>

namespace zomera::test {

inline QImage Picture(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether any pixel inside `area` of `image` has exactly `colour`.
inline bool HasColour(const QImage& image, const QRect& area, const QColor& colour) {
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixelColor(x, y) == colour) return true;
    return false;
}

// Counts the paint events a widget receives and remembers the thread of the last one.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int Count() const { return count_; }
    QThread* LastThread() const { return lastThread_; }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count_;
            lastThread_ = QThread::currentThread();
        }
        return false;
    }

  private:
    int count_ = 0;
    QThread* lastThread_ = nullptr;
};

}  // namespace zomera::test
