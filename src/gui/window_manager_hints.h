// Window manager hints the window writes itself where Qt's own hints cannot say it: a window that may only be moved.
#pragma once

class QWindow;

namespace zomera::gui {

// On X11, limits what the window manager offers for `window` to moving it (no close, resize, minimise or
// maximise); elsewhere does nothing. Qt writes its own hints again whenever the window's flags change, so the
// caller restores the usual functions by changing a flag. Window thread, after the window has a native handle.
void AllowMoveOnly(QWindow& window);

}  // namespace zomera::gui
