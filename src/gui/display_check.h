// DisplayProblem: why Qt's platform plugin would fail to start, found before QApplication aborts on it.
#pragma once

#include <optional>
#include <string>

namespace zomera::gui {

// The reason no window can open, from QT_QPA_PLATFORM (a ';'-separated list; empty: Wayland or X11), DISPLAY,
// WAYLAND_DISPLAY and the installed platform plugins; nullopt when one of the platforms asked for can start.
std::optional<std::string> DisplayProblem();

}  // namespace zomera::gui
