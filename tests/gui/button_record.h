// ButtonRecord: what an image button page's button went through during a run: its images and enabled states.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QEvent>
#include <QObject>

#include "gui/image_button_page.h"

namespace zomera::test {

// (hover, idle) images in order; no idle image for a single image.
using RecordedImages = std::vector<std::pair<pages::ButtonImage, std::optional<pages::ButtonImage>>>;

class ButtonRecord : public QObject {
  public:
    explicit ButtonRecord(gui::ImageButtonPage& page) {
        QObject::connect(&page, &gui::ImageButtonPage::imagesChanged, this,
                         [this](pages::ButtonImage hover, std::optional<pages::ButtonImage> idle) {
                             images.emplace_back(hover, idle);
                         });
        page.Button().installEventFilter(this);
    }

    RecordedImages images;
    std::vector<bool> enabled;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) enabled.push_back(static_cast<QWidget*>(watched)->isEnabled());
        return false;
    }
};

}  // namespace zomera::test
