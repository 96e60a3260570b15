// PageFont and TemplateFont: the font of the tab strip, the exit button and the pages' texts, and the font the
// pages' own controls are laid out for.
#pragma once

#include <QFont>

namespace zomera::gui {

// "MS UI gothic" (a substitute on Linux) with a 16-pixel cell. Needs the application object and its font
// substitutes; window thread.
QFont PageFont();

// The pages' dialog template font, "MS Shell Dlg" 8 point (11 pixels on a 96-dpi screen), or smaller where the
// substitute's letters are wider than the layout's dialog units expect. The log, swing parameter and Test bin
// controls are placed for it. Window thread.
QFont TemplateFont();

}  // namespace zomera::gui
