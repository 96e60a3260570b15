// Hosted pages: the tab order. The rounds page came after the swing parameter page had taken index 4, so the
// strip's fifth item maps to it apart.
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

QWidget* HostedPages::AtTabItem(int item) const {
    return item == 4 ? rounds : AtTab(item);
}

std::array<QWidget*, 6> HostedPages::All() const {
    return {playData, courseData, firmware, information, swingParameter, rounds};
}

}  // namespace zomera::gui
