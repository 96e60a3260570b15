// ButtonRecord: what an image button page's button went through during a run: its images and enabled states.
#pragma once

#include <utility>
#include <vector>

#include <QEvent>
#include <QObject>

#include "gui/image_button_page.h"

namespace zomera::test {

class ButtonRecord : public QObject {
  public:
    explicit ButtonRecord(gui::ImageButtonPage& page) {
        QObject::connect(&page, &gui::ImageButtonPage::imagesChanged, this,
                         [this](int hover, int idle) { images.emplace_back(hover, idle); });
        page.Button().installEventFilter(this);
    }

    std::vector<std::pair<int, int>> images;  // (hover, idle); idle 0 for a single image
    std::vector<bool> enabled;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) enabled.push_back(static_cast<QWidget*>(watched)->isEnabled());
        return false;
    }
};

}  // namespace zomera::test
