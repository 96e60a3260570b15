// The pages of the window, each given the one link, g_connected and the window's host.
#include "gui/page_maker.h"

#include "core/device/device_service.h"
#include "gui/course_data_page.h"
#include "gui/firmware_page.h"
#include "gui/information_page.h"
#include "gui/play_data_page.h"
#include "gui/swing_parameter_page.h"

namespace zomera::gui {

// Each page is made with tabStrip as its Qt parent, so deleting the tab strip destroys every page
// made here.
HostedPages MakeDevicePages(QWidget& tabStrip, app::PageHost& host, device::DeviceLink* link) {
    if (!link) {
        HostedPages pages = MakePlaceholderPages(tabStrip, host, link);
        // The information page needs no link, so the one MakePlaceholderPages returned is deleted
        // and a real InformationPage takes its place; the other pages it returned stay.
        delete pages.information;
        pages.information = new InformationPage(&tabStrip);
        return pages;
    }
    // Only reached with a non-null link; the four device pages below all get this one context.
    const app::PageContext context{*link, device::g_connected, host};
    HostedPages pages;
    pages.firmware = new FirmwarePage(context, &tabStrip);
    pages.courseData = new CourseDataPage(context, &tabStrip);
    pages.information = new InformationPage(&tabStrip);
    pages.playData = new PlayDataPage(context, &tabStrip);
    pages.swingParameter = new SwingParameterPage(context, &tabStrip);
    return pages;
}

}  // namespace zomera::gui
