// The image pairs of the big buttons and the click refusal they share.
#include "pages/following_button.h"

#include "pages/page_texts.h"

namespace zomera::pages {

// The hover image also serves the pressed look, as ImageButtonView defines.
void FollowingButton::ShowPairFor(bool connected) {
    if (connected)
        view_.SetImages(images_.connectedHover, images_.connectedIdle);
    else
        view_.SetImages(images_.notConnectedHover, images_.notConnectedIdle);
}

void FollowingButton::SetUp() {
    const bool connected = connected_.load();
    ShowPairFor(connected);
    connectedCopy_.store(connected);
}

// A pair is shown only when the flag changes, so a busy or refusing image set between ticks stays
// until then.
void FollowingButton::OnTimer() {
    const bool connected = connected_.load();
    if (connected == connectedCopy_.load()) return;
    ShowPairFor(connected);
    connectedCopy_.store(connected);
}

void FollowingButton::Refuse(PageHost& host) {
    view_.SetImage(images_.refusing);
    host.ShowMessage(kCheckConnectionText, kCheckConnectionCaption, MessageKind::Plain);
    // The pair put back follows the copy, not the live flag, to match what the click was decided
    // by.
    ShowPairFor(connectedCopy_.load());
}

void FollowingButton::ShowBusy() {
    view_.SetImage(images_.busy);
    view_.SetButtonEnabled(false);
}

void FollowingButton::ShowIdleConnected() {
    view_.SetImages(images_.connectedHover, images_.connectedIdle);
    view_.SetButtonEnabled(true);
}

}  // namespace zomera::pages
