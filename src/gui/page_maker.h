// MakeDevicePages: the window's real pages over the link and the connection flag.
#pragma once

#include "gui/hosted_pages.h"

namespace zomera::gui {

// The firmware, course data, information, play data and swing parameter pages, made in that order as children
// of `tabStrip`, working on `link` and g_connected through `host`. Without a link only the information page is
// real; the others are empty stand-ins. The GPS and G-sensor log pages are not made: no tab offers them.
HostedPages MakeDevicePages(QWidget& tabStrip, app::PageHost& host, device::DeviceLink* link);

}  // namespace zomera::gui
