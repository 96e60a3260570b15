// HostedPages: the page windows the main window shows in its tab strip, and the maker that creates them.
#pragma once

#include <functional>

#include <QWidget>

#include "core/device/device_link.h"
#include "pages/page_host.h"

namespace zomera::gui {

struct HostedPages {
    QWidget* firmware = nullptr;
    QWidget* courseData = nullptr;
    QWidget* information = nullptr;
    QWidget* playData = nullptr;
    QWidget* swingParameter = nullptr;  // reached from code only: the tab strip has no item for it

    // By tab index: 0 play data, 1 course data, 2 firmware, 3 information, 4 swing parameters; else null.
    QWidget* AtTab(int index) const;
};

// Makes the pages as children of `tabStrip`, in the order firmware, course data, information, play data, swing
// parameters; each keeps `host` and `link` (none when the window runs without a link) for its operations. The
// main window places, shows and hides them, and destroys them after the link.
using PageMaker = std::function<HostedPages(QWidget& tabStrip, app::PageHost& host, device::DeviceLink* link)>;

// Empty pages with the real pages' object names, for a window without page content.
HostedPages MakePlaceholderPages(QWidget& tabStrip, app::PageHost& host, device::DeviceLink* link);

}  // namespace zomera::gui
