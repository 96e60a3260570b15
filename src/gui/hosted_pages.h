// HostedPages: the pages the main window shows in its tab strip, and which tab shows which.
#pragma once

#include <array>

#include <QWidget>

namespace zomera::gui {

// Children of the tab strip; the main window makes, places, shows and hides them, and destroys them after the link.
struct HostedPages {
    QWidget* firmware = nullptr;
    QWidget* courseData = nullptr;
    QWidget* information = nullptr;
    QWidget* playData = nullptr;
    QWidget* swingParameter = nullptr;  // reached from code only: the tab strip has no item for it
    QWidget* rounds = nullptr;

    // By tab index: 0 play data, 1 course data, 2 firmware, 3 information, 4 swing parameter; else null.
    QWidget* AtTab(int index) const;
    // By item of the tab strip: items 0 to 3 as AtTab, item 4 the rounds page; else null.
    QWidget* AtTabItem(int item) const;
    std::array<QWidget*, 6> All() const;
};

}  // namespace zomera::gui
