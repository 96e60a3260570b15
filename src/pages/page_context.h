// PageContext: what every page presenter works with: the link, the connected flag and the host, all lent by the
// window (the link and the flag by its device service); they outlive the page and its worker.
#pragma once

#include <atomic>

#include "core/device/device_link.h"
#include "pages/page_host.h"

namespace zomera::pages {

struct PageContext {
    device::DeviceLink& link;
    const std::atomic<bool>& connected;  // the device service's: a verified watch is connected
    PageHost& host;
};

}  // namespace zomera::pages
