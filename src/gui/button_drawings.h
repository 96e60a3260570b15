// The drawing the window shows for each picture a page names on its buttons.
#pragma once

#include "gui/controls/bitmap_resources.h"
#include "pages/button_image.h"

namespace zomera::gui {

controls::Drawing DrawingOf(pages::ButtonImage image);

}  // namespace zomera::gui
