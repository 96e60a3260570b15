// FirmwarePage: the page whose big button writes a firmware image into the watch, with the watch's firmware version.
#pragma once

#include <QLabel>

#include "gui/image_button_page.h"
#include "pages/firmware_update_operation.h"
#include "pages/page_context.h"

namespace zomera::gui {

// The big button, its description and the connected watch's firmware version; a thin view over
// FirmwareUpdateOperation.
class FirmwarePage : public ImageButtonViewPage<firmware::FirmwarePageView> {
    Q_OBJECT
  public:
    static constexpr int kTimerId = 1124;

    // Window thread. The operations keep `context`'s link, flag and host, which must outlive the page's worker.
    FirmwarePage(app::PageContext context, QWidget* parent = nullptr);

    QLabel& VersionLabel() { return *version_; }
    firmware::FirmwareUpdateOperation& Operation() { return operation_; }

    void SetVersionText(const std::string& text) override;

  private:
    QLabel* version_;
    firmware::FirmwareUpdateOperation operation_;
};

}  // namespace zomera::gui
