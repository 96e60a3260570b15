// UploadPagePresenter: the click, timer and worker of the pages that write one file into the watch (the firmware
// page and the course data page). Each page supplies how its file is prepared and which job writes it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/jobs/job_control.h"
#include "pages/following_button.h"
#include "pages/last_run.h"
#include "pages/page_context.h"

namespace zomera::pages {

class UploadPagePresenter {
  public:
    UploadPagePresenter(PageContext context, ImageButtonView& view, std::vector<FileFilter> filters);
    virtual ~UploadPagePresenter() = default;

    // Window thread: set-up, the one-second timer tick, and a click on the button.
    void SetUp() { button_.SetUp(); }
    virtual void OnTimer() { button_.OnTimer(); }
    void OnClick();

    // The worker's body: prepare the bytes, write them with the page's job, end step.
    void RunUpload(const std::string& path);

    LastRun Outcome() const { return lastRun_.Get(); }
    bool ConnectedCopy() const { return button_.ConnectedCopy(); }

  protected:
    // Before the busy state: open the file and check what can be checked. False after showing its message.
    virtual bool OpenInput(const std::string& path) = 0;
    // In the busy state: the bytes to send, kept by the page until ReleaseInput. nullopt after its message.
    virtual std::optional<std::span<const std::uint8_t>> LoadInput() = 0;
    // The page's job for the bytes.
    virtual Status Send(std::span<const std::uint8_t> data, const jobs::JobControl& control) = 0;
    // Shows the page's message for a job that refused the bytes before sending any; false when the failure has
    // no message of its own.
    virtual bool ShowRefusal(const Error&) { return false; }
    // Releases what OpenInput and LoadInput kept; runs in the end step on every path.
    virtual void ReleaseInput() = 0;

    PageContext context_;
    LastRunRecord lastRun_;

  private:
    void EndStep();

    FollowingButton button_;
    const std::vector<FileFilter> filters_;
};

}  // namespace zomera::pages
