// FirmwarePagePresenter: the firmware page: the connected watch's version text, and writing a firmware image.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/firmware/firmware_file.h"
#include "core/firmware/firmware_version.h"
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
    // Runs a step on the window thread later, in call order; callable from any thread. The page that owns the
    // presenter outlives the host's query thread, which calls it.
    using Post = std::function<void(std::function<void()>)>;

    FirmwarePagePresenter(PageContext context, FirmwarePageView& view, Post post);

    // Window thread, every second: asks for the version once per connection, on the host's query thread so the
    // window never waits for the watch (never while a page operation holds the link; a failed query is not asked
    // again until the next connection), then follows the connection like the other pages.
    void OnTimer() override;

  private:
    void StartVersionQuery(std::uint64_t connection);
    // Window thread: the query's result for connection number `connection`.
    void TakeVersion(std::uint64_t connection, const Result<firmware::FirmwareVersion>& version);

    bool OpenInput(const std::string& path) override;
    std::optional<std::span<const std::uint8_t>> LoadInput() override;
    Status Send(std::span<const std::uint8_t> data, const jobs::JobControl& control) override;
    bool ShowRefusal(const Error& error) override;
    void ReleaseInput() override;

    FirmwarePageView& firmwareView_;
    const Post post_;
    // Window thread only: the connection whose version was asked (shown, or failed), a query in flight, and
    // whether the version line shows a version.
    std::optional<std::uint64_t> askedConnection_;
    bool querying_ = false;
    bool versionShown_ = false;
    firmware::FirmwareFile file_;
    std::vector<std::uint8_t> image_;
};

}  // namespace zomera::pages
