// FirmwareUpdateOperation: the firmware page's behaviour: version text, the click and RunFirmwareUpdate.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "pages/upload_page_operation.h"

namespace zomera::firmware {

// What the firmware page shows besides its button.
class FirmwarePageView : public app::ImageButtonView {
  public:
    virtual void SetVersionText(const std::string& text) = 0;
};

class FirmwareUpdateOperation : public app::UploadPageOperation {
  public:
    FirmwareUpdateOperation(app::PageContext context, FirmwarePageView& view);

    // Window thread, every second: reads and shows the version once per connection (never while a page
    // operation holds the link), then follows the connection like the other pages.
    void OnTimer() override;

    // The worker's body for the chosen image file.
    void RunFirmwareUpdate(const std::string& path) { RunUpload(path); }

  private:
    bool OpenInput(const std::string& path) override;
    std::optional<std::span<const std::uint8_t>> LoadInput() override;
    void ReleaseInput() override;

    FirmwarePageView& firmwareView_;
    bool versionShown_ = false;  // window thread only
    std::string path_;
    std::uintmax_t size_ = 0;
    std::vector<std::uint8_t> image_;
};

}  // namespace zomera::firmware
