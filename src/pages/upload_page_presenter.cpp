// The shared upload page: the click's checks and dialog, and the write with progress and the removal message.
#include "pages/upload_page_presenter.h"

#include "pages/page_texts.h"

namespace zomera::pages {
namespace {

// The images of the big button of the upload pages.
constexpr ButtonImages kUploadButton{ButtonImage::UploadHover,       ButtonImage::UploadIdle,
                                     ButtonImage::UploadPressed,     ButtonImage::UploadOfflineHover,
                                     ButtonImage::UploadOfflineIdle, ButtonImage::UploadOfflinePressed};

}  // namespace

UploadPagePresenter::UploadPagePresenter(PageContext context, ImageButtonView& view, std::vector<FileFilter> filters)
    : context_(context), button_(view, context.connected, kUploadButton), filters_(std::move(filters)) {}

void UploadPagePresenter::OnClick() {
    context_.host.SetProgress(0);
    context_.host.SetProgressText("");
    if (!button_.ConnectedCopy()) {
        button_.Refuse(context_.host);
        lastRun_.Fail("no watch connected");
        return;
    }
    button_.ShowBusy();
    const auto path = context_.host.OpenFile(kOpenTitle, filters_);
    if (!path) {
        button_.ShowIdleConnected();
        lastRun_.Fail("no file chosen");
        return;
    }
    context_.host.StartWorker([this, chosen = *path] { RunUpload(chosen); });
}

void UploadPagePresenter::RunUpload(const std::string& path) {
    lastRun_.Record(LastRun{});
    if (!OpenInput(path)) {
        EndStep();
        return;
    }
    PageHost& host = context_.host;
    // The preparation runs outside the busy state, so the window may have been closed meanwhile.
    if (host.IsClosing()) {
        lastRun_.Fail("the window closed before the upload");
        EndStep();
        return;
    }
    host.EnterBusy();
    if (const auto data = LoadInput()) {
        // The page's copy of the flag decides whether the watch is still there before each block.
        bool removed = false;
        jobs::JobControl control;
        control.watchPresent = [&] { return !(removed = !button_.ConnectedCopy()); };
        control.progress = [&](const jobs::Progress& progress) { host.SetProgress(progress.percent); };
        const Status sent = Send(*data, control);
        if (removed) {
            host.ShowMessage(kDeviceRemovedText, kErrorCaption, MessageKind::Error);
        } else if (sent) {
            host.SetProgress(100);
            host.SetProgressText(kDoneText);
        } else {
            ShowRefusal(sent.error());
        }
        lastRun_.Record(sent);
    }
    EndStep();
    host.LeaveBusy();
}

void UploadPagePresenter::EndStep() {
    ReleaseInput();
    button_.ShowIdleConnected();
}

}  // namespace zomera::pages
