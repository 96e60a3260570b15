// g_pageFont: the shared page font ("MS UI gothic", 16-pixel cell) that the tab strip, the exit button and the
// pages' texts use. Set by the main window when it starts; window thread only.
#pragma once

#include <QFont>

namespace zomera::gui {

inline QFont g_pageFont;

}  // namespace zomera::gui
