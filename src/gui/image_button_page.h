// ImageButtonPage: the layout the firmware, course data and play data pages share, and their view of the button.
#pragma once

#include <optional>

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "gui/controls/image_button.h"
#include "pages/button_image.h"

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
    // The images the button shows: the hover image (none before the first), and the idle image (none for a single
    // image). Window thread.
    std::optional<pages::ButtonImage> HoverImage() const { return hoverImage_; }
    std::optional<pages::ButtonImage> IdleImage() const { return idleImage_; }

  signals:
    // On the window thread, after each change of the button's images.
    void imagesChanged(pages::ButtonImage hover, std::optional<pages::ButtonImage> idle);

  protected:
    // Safe from any thread: the change reaches the button on the window thread, in call order.
    void ApplyImages(pages::ButtonImage hover, pages::ButtonImage idle);
    void ApplyImage(pages::ButtonImage image);
    void ApplyButtonEnabled(bool enabled);
    // Starts the timer; call once the operation has done its set-up.
    void StartTimer();

  private:
    void ShowImages(pages::ButtonImage hover, std::optional<pages::ButtonImage> idle);

    controls::ImageButton* button_;
    QLabel* description_;
    QTimer timer_;
    std::optional<pages::ButtonImage> hoverImage_;
    std::optional<pages::ButtonImage> idleImage_;
};

// An ImageButtonPage that is its operation's `View` (an pages::ImageButtonView): the operation's button changes go
// through the page's thread-safe setters.
template <class View>
class ImageButtonViewPage : public ImageButtonPage, public View {
  public:
    using ImageButtonPage::ImageButtonPage;

    void SetImages(pages::ButtonImage hover, pages::ButtonImage idle) override { ApplyImages(hover, idle); }
    void SetImage(pages::ButtonImage image) override { ApplyImage(image); }
    void SetButtonEnabled(bool enabled) override { ApplyButtonEnabled(enabled); }
};

}  // namespace zomera::gui
