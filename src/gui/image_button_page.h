// ImageButtonPage: the layout the firmware, course data and play data pages share: the big image button at the
// left, the bordered description at its right in the page font, and the page's one-second timer.
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "gui/controls/image_button.h"

namespace zomera::app {

class ImageButtonPage : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kTimerPeriodMs = 1000;

    // `timerId` names the page's timer as the watch's tool numbered it (the object name "timer<id>").
    ImageButtonPage(QWidget* parent, const QString& description, int timerId);

    controls::ImageButton& Button() { return *button_; }
    QLabel& Description() { return *description_; }
    QTimer& Timer() { return timer_; }
    // The bitmap ids the button shows: the in image, and the out image (0 for a single image). Window thread.
    int InImageId() const { return inImageId_; }
    int OutImageId() const { return outImageId_; }

  signals:
    // On the window thread, after each change of the button's images.
    void imagesChanged(int inId, int outId);

  protected:
    // Safe from any thread: the change reaches the button on the window thread, in call order.
    void ApplyImages(int hoverId, int idleId);
    void ApplyImage(int bitmapId);
    void ApplyButtonEnabled(bool enabled);
    // Starts the timer; call once the operation has done its set-up.
    void StartTimer();

  private:
    void ShowImages(int inId, int outId);

    controls::ImageButton* button_;
    QLabel* description_;
    QTimer timer_;
    int inImageId_ = 0;
    int outImageId_ = 0;
};

}  // namespace zomera::app
