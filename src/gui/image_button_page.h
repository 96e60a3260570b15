// ImageButtonPage: the layout the firmware, course data and play data pages share, and their view of the button.
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "gui/controls/image_button.h"

namespace zomera::gui {

// The big image button at the left, the bordered description at its right in the page font, and the page's
// one-second timer.
class ImageButtonPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTimerPeriodMs = 1000;

    // `timerId` names the page's timer as the watch's tool numbered it (the object name "timer<id>").
    ImageButtonPage(QWidget* parent, const QString& description, int timerId);

    controls::ImageButton& Button() { return *button_; }
    QLabel& Description() { return *description_; }
    QTimer& Timer() { return timer_; }
    // The bitmap ids the button shows: the hover image, and the idle image (0 for a single image). Window thread.
    int HoverImageId() const { return hoverImageId_; }
    int IdleImageId() const { return idleImageId_; }

  signals:
    // On the window thread, after each change of the button's images.
    void imagesChanged(int hoverId, int idleId);

  protected:
    // Safe from any thread: the change reaches the button on the window thread, in call order.
    void ApplyImages(int hoverId, int idleId);
    void ApplyImage(int bitmapId);
    void ApplyButtonEnabled(bool enabled);
    // Starts the timer; call once the operation has done its set-up.
    void StartTimer();

  private:
    void ShowImages(int hoverId, int idleId);

    controls::ImageButton* button_;
    QLabel* description_;
    QTimer timer_;
    int hoverImageId_ = 0;
    int idleImageId_ = 0;
};

// An ImageButtonPage that is its operation's `View` (an pages::ImageButtonView): the operation's button changes go
// through the page's thread-safe setters.
template <class View>
class ImageButtonViewPage : public ImageButtonPage, public View {
  public:
    using ImageButtonPage::ImageButtonPage;

    void SetImages(pages::ButtonImage hoverId, pages::ButtonImage idleId) override { ApplyImages(hoverId, idleId); }
    void SetImage(pages::ButtonImage bitmapId) override { ApplyImage(bitmapId); }
    void SetButtonEnabled(bool enabled) override { ApplyButtonEnabled(enabled); }
};

}  // namespace zomera::gui
