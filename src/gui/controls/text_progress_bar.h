// TextProgressBar: the main window's progress bar, two pictures with a centred text or the percentage reached.
#pragma once

#include <mutex>

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace zomera::controls {

// The text drawn over the bar: `text` when it is not empty; otherwise nothing at the minimum and the percentage
// reached, truncated from double arithmetic (29 of 100 shows "28%"), above it.
QString ProgressCaption(int value, int minimum, int maximum, const QString& text);

// The filled picture covers the bar up to the value reached, the empty picture the rest; the text is drawn in the
// colour that contrasts with the part of the bar under it.
class TextProgressBar : public QWidget {
    Q_OBJECT
  public:
    explicit TextProgressBar(QWidget* parent = nullptr);

    // Value, range and text may be set from any thread; the repaint happens on the widget's own thread.
    // SetValue repaints only when the fill width in pixels changes.
    void SetValue(int value);
    int Value() const;
    void SetRange(int minimum, int maximum);
    // An empty text shows the percentage; setting the text it already has repaints nothing.
    void SetText(const QString& text);
    QString Text() const;
    // A one-pixel line in the window text colour around the bar; the pictures and the text fill what lies inside.
    // Window thread, before the bar is shown.
    void SetBordered(bool bordered);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void RepaintOnOwnThread(bool now);
    QRect ClientRect() const;

    mutable std::mutex mutex_;  // guards the six fields below (workers set them while the widget paints)
    int value_ = 0;
    int minimum_ = 0;
    int maximum_ = 100;
    QString text_;
    int lastFillWidth_ = -1;  // -1: none drawn since the last resize
    int clientWidth_ = 0;

    bool bordered_ = false;
    const QColor textOverEmpty_;
    const QColor textOverFilled_;
    QImage filled_;  // drawn at the device pixel ratio of the last paint
    QImage empty_;
    QImage buffer_;  // the off-screen picture a paint is composed in, copied to the window in one step
};

}  // namespace zomera::controls
