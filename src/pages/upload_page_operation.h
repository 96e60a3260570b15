// UploadPageOperation: the click, timer and worker of the pages that write one file into the watch (firmware
// with command 2, course data with command 3). The subsystem supplies how the bytes are prepared.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pages/image_button_view.h"
#include "pages/page_context.h"

namespace zomera::app {

struct UploadPageConfig {
    std::uint32_t command = 0;
    int attemptsPerBlock = 1;
    std::vector<FileFilter> filters;  // of the open-file dialog, the first in effect
};

class UploadPageOperation {
  public:
    // Bitmap ids of the big button: connected pair, not-connected pair, and the single images.
    static constexpr int kConnectedHover = 141, kConnectedIdle = 140, kBusyImage = 142;
    static constexpr int kNotConnectedHover = 148, kNotConnectedIdle = 153, kRefusingImage = 149;

    UploadPageOperation(PageContext context, ImageButtonView& view, UploadPageConfig config);
    virtual ~UploadPageOperation() = default;

    // Window thread: set-up, the one-second timer tick, and a click on the button.
    void SetUp();
    virtual void OnTimer();
    void OnClick();

    // The worker's body: prepare the bytes, write them with the opening request and blocks, end step.
    void RunUpload(const std::string& path);

    OperationOutcome Outcome() const { return outcome_.Get(); }
    int ConnectedCopy() const { return connectedCopy_.load(); }

  protected:
    // Before the busy state: open the file and check what can be checked. False after showing its message.
    virtual bool OpenInput(const std::string& path) = 0;
    // In the busy state: the bytes to send (their size is the opening request's word 0), kept by the subclass
    // until ReleaseInput. nullopt after its message.
    virtual std::optional<std::span<const std::uint8_t>> LoadInput() = 0;
    // Releases what OpenInput and LoadInput kept; runs in the end step on every path.
    virtual void ReleaseInput() = 0;

    void ShowPairFor(int connected);
    PageContext context_;
    ImageButtonView& view_;
    OutcomeRecord outcome_;

  private:
    void EndStep();

    const UploadPageConfig config_;
    std::atomic<int> connectedCopy_{0};  // g_connected as last seen by the timer; the worker reads this copy
};

}  // namespace zomera::app
