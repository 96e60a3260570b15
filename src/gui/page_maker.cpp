// The pages of the window, each given the one link, g_connected and the window's host.
#include "gui/page_maker.h"

#include "gui/course_page.h"
#include "core/device/device_service.h"
#include "gui/firmware_page.h"
#include "gui/information_page.h"
#include "gui/swing_parameter_page.h"
#include "gui/play_page.h"

namespace zomera::app {

HostedPages MakeDevicePages(QWidget& tabStrip, PageHost& host, device::DeviceLink* link) {
    if (!link) {
        HostedPages pages = MakePlaceholderPages(tabStrip, host, link);
        delete pages.information;
        pages.information = new pages::CDialog5(&tabStrip);
        return pages;
    }
    const PageContext context{*link, device::g_connected, host};
    HostedPages pages;
    pages.firmware = new firmware::CDialog1(context, &tabStrip);
    pages.course = new course::CDialog2(context, &tabStrip);
    pages.information = new pages::CDialog5(&tabStrip);
    pages.playData = new playdata::CDialog6(context, &tabStrip);
    pages.swingParameters = new pages::CDialog7(context, &tabStrip);
    return pages;
}

}  // namespace zomera::app
