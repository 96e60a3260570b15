// PageFont: the font of the tab strip, the exit button and the pages' texts.
#pragma once

#include <QFont>

namespace zomera::gui {

// "MS UI gothic" (a substitute on Linux) with a 16-pixel cell. Needs the application object and its font
// substitutes; window thread.
QFont PageFont();

}  // namespace zomera::gui
