// CDialog1: the firmware page: the big button that writes a firmware image into the watch, its description and
// the connected watch's firmware version. A thin view over FirmwareUpdateOperation.
#pragma once

#include <QLabel>

#include "gui/image_button_page.h"
#include "pages/page_context.h"
#include "pages/firmware_update_operation.h"

namespace zomera::firmware {

class CDialog1 : public app::ImageButtonPage, public FirmwarePageView {
    Q_OBJECT
  public:
    static constexpr int kTimerId = 1124;

    // Window thread. The operations keep `context`'s link, flag and host, which must outlive the page's worker.
    CDialog1(app::PageContext context, QWidget* parent = nullptr);

    QLabel& VersionLabel() { return *version_; }
    FirmwareUpdateOperation& Operation() { return operation_; }

    void SetImages(int hoverId, int idleId) override { ApplyImages(hoverId, idleId); }
    void SetImage(int bitmapId) override { ApplyImage(bitmapId); }
    void SetButtonEnabled(bool enabled) override { ApplyButtonEnabled(enabled); }
    void SetVersionText(const std::string& text) override;

  private:
    QLabel* version_;
    FirmwareUpdateOperation operation_;
};

}  // namespace zomera::firmware
