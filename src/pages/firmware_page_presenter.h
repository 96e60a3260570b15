// FirmwarePagePresenter: the firmware page: the connected watch's version text, and writing a firmware image.
#pragma once

#include <string>
#include <vector>

#include "core/firmware/firmware_file.h"
#include "pages/upload_page_presenter.h"

namespace zomera::pages {

// The version line is this prefix and the version number.
inline constexpr const char* kVersionPrefix = "ファームウェアバージョン ";

// What the firmware page shows besides its button.
class FirmwarePageView : public ImageButtonView {
  public:
    virtual void SetVersionText(const std::string& text) = 0;
};

class FirmwarePagePresenter : public UploadPagePresenter {
  public:
    FirmwarePagePresenter(PageContext context, FirmwarePageView& view);

    // Window thread, every second: reads and shows the version once per connection (never while a page
    // operation holds the link), then follows the connection like the other pages.
    void OnTimer() override;

  private:
    bool OpenInput(const std::string& path) override;
    std::optional<std::span<const std::uint8_t>> LoadInput() override;
    Status Send(std::span<const std::uint8_t> data, const jobs::JobControl& control) override;
    bool ShowRefusal(const Error& error) override;
    void ReleaseInput() override;

    FirmwarePageView& firmwareView_;
    bool versionShown_ = false;  // window thread only
    firmware::FirmwareFile file_;
    std::vector<std::uint8_t> image_;
};

}  // namespace zomera::pages
