// Hosted pages: the tab order.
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

}  // namespace zomera::gui
