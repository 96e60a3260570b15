// ImageButtonView: what the firmware, course data and play data pages show on their one big image button.
#pragma once

#include "pages/button_image.h"

namespace zomera::pages {

// Called from the window thread and from workers; the window applies it on its own thread.
class ImageButtonView {
  public:
    virtual ~ImageButtonView() = default;
    // An image pair: one for the mouse-over and pressed looks, one for the idle look.
    virtual void SetImages(ButtonImage hover, ButtonImage idle) = 0;
    // One image for every look.
    virtual void SetImage(ButtonImage image) = 0;
    virtual void SetButtonEnabled(bool enabled) = 0;
};

}  // namespace zomera::pages
