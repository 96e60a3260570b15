// Tab order of the hosted pages and the empty stand-ins.
#include "gui/hosted_pages.h"

namespace zomera::gui {

QWidget* HostedPages::AtTab(int index) const {
    switch (index) {
        case 0:
            return playData;
        case 1:
            return courseData;
        case 2:
            return firmware;
        case 3:
            return information;
        case 4:
            return swingParameter;
        default:
            return nullptr;
    }
}

HostedPages MakePlaceholderPages(QWidget& tabStrip, app::PageHost&, device::DeviceLink*) {
    auto make = [&tabStrip](const char* name) {
        auto* page = new QWidget(&tabStrip);
        page->setObjectName(QString::fromLatin1(name));
        return page;
    };
    HostedPages pages;
    pages.firmware = make("firmwarePage");
    pages.courseData = make("courseDataPage");
    pages.information = make("informationPage");
    pages.playData = make("playDataPage");
    pages.swingParameter = make("swingParameterPage");
    return pages;
}

}  // namespace zomera::gui
