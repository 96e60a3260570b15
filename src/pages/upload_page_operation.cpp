// The shared upload page: connection mirroring, the click's checks and dialog, and the block loop with progress.
#include "pages/upload_page_operation.h"

#include "pages/page_texts.h"
#include "core/device/block_transfer.h"

namespace zomera::app {

UploadPageOperation::UploadPageOperation(PageContext context, ImageButtonView& view, UploadPageConfig config)
    : context_(context), view_(view), config_(std::move(config)) {}

// The connected pair is chosen for any non-zero flag value, not only for 1.
void UploadPageOperation::ShowPairFor(int connected) {
    if (connected)
        view_.SetImages(kConnectedHover, kConnectedIdle);
    else
        view_.SetImages(kNotConnectedHover, kNotConnectedIdle);
}

void UploadPageOperation::SetUp() {
    // connectedCopy_ is seeded here, so the first timer tick redraws only if the flag has changed
    // since set-up.
    const int connected = context_.connected.load();
    ShowPairFor(connected);
    connectedCopy_.store(connected);
}

void UploadPageOperation::OnTimer() {
    const int connected = context_.connected.load();
    // The images are redrawn only on a change of the flag. The copy is updated after the redraw,
    // and the click and the block loop read that copy.
    if (connected == connectedCopy_.load()) return;
    ShowPairFor(connected);
    connectedCopy_.store(connected);
}

void UploadPageOperation::OnClick() {
    context_.host.SetProgress(0);
    context_.host.SetProgressText("");
    // The refusing image is set before the message, and afterwards the pair for the mirrored state
    // replaces it. Nothing starts, and the progress cleared above stays at 0.
    if (connectedCopy_.load() == 0) {
        view_.SetImage(kRefusingImage);
        context_.host.ShowMessage(kCheckConnectionText, kCheckConnectionCaption, MessageStyle::Plain);
        ShowPairFor(connectedCopy_.load());
        outcome_.Set({false, "no watch connected", {}});
        return;
    }
    view_.SetImage(kBusyImage);
    view_.SetButtonEnabled(false);
    const auto path = context_.host.OpenFile(kOpenTitle, config_.filters);
    // A cancelled dialog restores the connected pair and re-enables the button. No worker is
    // started in that case.
    if (!path) {
        view_.SetImages(kConnectedHover, kConnectedIdle);
        view_.SetButtonEnabled(true);
        outcome_.Set({false, "no file chosen", {}});
        return;
    }
    context_.host.StartWorker([this, chosen = *path] { RunUpload(chosen); });
}

void UploadPageOperation::RunUpload(const std::string& path) {
    outcome_.Reset();
    // EnterBusy has not been called yet at this point, so this early exit must not call LeaveBusy.
    // Every exit after EnterBusy pairs it with LeaveBusy.
    if (!OpenInput(path)) {
        EndStep();
        return;
    }
    context_.host.EnterBusy();
    const auto data = LoadInput();
    if (!data) {
        EndStep();
        context_.host.LeaveBusy();
        return;
    }
    device::DeviceLink& link = context_.link;
    {
        // Held for the whole transfer, so the firmware page's version query never falls between its blocks.
        const auto transfer = link.LockTransfer();
        const auto size = static_cast<std::uint32_t>(data->size());
        const auto opened = link.OpeningRequest(config_.command, 0, size);
        if (!opened) {
            outcome_.Fail(opened.error().WithContext("opening request").detail);
        } else {
            const std::uint32_t payloadSize = static_cast<std::uint32_t>(link.PayloadSize());
            bool removed = false;
            device::BlockLoop loop;
            loop.attemptsPerBlock = config_.attemptsPerBlock;
            // The lambda records whether the mirrored flag read 0 before a block. When it did, the
            // removal message takes precedence over any error in `sent`.
            loop.beforeBlock = [&](std::uint32_t) { return !(removed = connectedCopy_.load() == 0); };
            // The position before this block's share, in 32-bit arithmetic like the watch's tool: 0 after block 0.
            loop.afterBlock = [&](std::uint32_t block) {
                // For example, with a 64-byte payload and a 1000-byte file, block 2 gives 2 * 64 *
                // 100 / 1000 = 12.
                context_.host.SetProgress(block * payloadSize * 100u / size);
            };
            const Status sent = device::UploadBlocks(link, *data, loop);
            if (removed) {
                context_.host.ShowMessage(kDeviceRemovedText, kErrorCaption, MessageStyle::Error);
                outcome_.Fail("the watch was removed");
            } else if (!sent) {
                outcome_.Fail(sent.error().detail);
            } else {
                // Progress is forced to 100 here, because the last afterBlock value can stop below
                // it when the final block is short.
                context_.host.SetProgress(100);
                context_.host.SetProgressText(kDoneText);
                outcome_.Finish();
            }
        }
    }
    EndStep();
    context_.host.LeaveBusy();
}

void UploadPageOperation::EndStep() {
    // EndStep runs on every exit path after the dialog, so the input is released and the button
    // re-enabled whether the upload failed early, was interrupted or completed.
    ReleaseInput();
    // The connected pair whatever the connection state; the timer changes it on the next change of the flag.
    view_.SetImages(kConnectedHover, kConnectedIdle);
    view_.SetButtonEnabled(true);
}

}  // namespace zomera::app
