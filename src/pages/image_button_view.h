// ImageButtonView: what the firmware, course data and play data pages show on their one big image button.
#pragma once

namespace zomera::pages {

// Called from the window thread and from workers; the window applies it on its own thread.
class ImageButtonView {
  public:
    virtual ~ImageButtonView() = default;
    // An image pair by bitmap id: one for the mouse-over and pressed looks, one for the idle look.
    virtual void SetImages(pages::ButtonImage hoverId, pages::ButtonImage idleId) = 0;
    // One image for every look.
    virtual void SetImage(pages::ButtonImage bitmapId) = 0;
    virtual void SetButtonEnabled(bool enabled) = 0;
};

}  // namespace zomera::pages
