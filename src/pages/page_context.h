// PageContext: what every page presenter works with: the link, the connected flag and the host.
#pragma once

#include <atomic>

#include "core/device/device_link.h"
#include "pages/page_host.h"

namespace zomera::pages {

struct PageContext {
    device::DeviceLink& link;
    std::atomic<bool>& connected;  // g_connected in the tool
    PageHost& host;
};

}  // namespace zomera::pages
