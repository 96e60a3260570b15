// FollowingButton: the big image button of the firmware, course data and play data pages, whose image pair
// follows the connected flag on the page's one-second timer.
#pragma once

#include <atomic>

#include "pages/button_image.h"
#include "pages/image_button_view.h"
#include "pages/page_host.h"

namespace zomera::pages {

// The images of one button: the connected pair, the not-connected pair, and the single images shown while the page
// works and while it refuses a click.
struct ButtonImages {
    ButtonImage connectedHover;
    ButtonImage connectedIdle;
    ButtonImage busy;
    ButtonImage notConnectedHover;
    ButtonImage notConnectedIdle;
    ButtonImage refusing;
};

class FollowingButton {
  public:
    FollowingButton(ImageButtonView& view, const std::atomic<bool>& connected, ButtonImages images)
        : view_(view), connected_(connected), images_(images) {}

    // Window thread: shows the pair for the flag and keeps a copy of it.
    void SetUp();
    // Window thread, every second: shows the other pair when the flag has changed.
    void OnTimer();
    // The flag as the button last showed it; a click decides by this copy, so a watch plugged in less than a
    // tick ago is still refused. Any thread.
    bool ConnectedCopy() const { return connectedCopy_.load(); }

    // The refusal of a click without a watch: the refusing image while the message is up, then the pair again.
    void Refuse(PageHost& host);
    // The busy image, and no clicks.
    void ShowBusy();
    // The connected pair whatever the connection state, clickable; the timer changes it on the next change of
    // the flag.
    void ShowIdleConnected();

  private:
    void ShowPairFor(bool connected);

    ImageButtonView& view_;
    const std::atomic<bool>& connected_;
    const ButtonImages images_;
    std::atomic<bool> connectedCopy_{false};
};

}  // namespace zomera::pages
