// The firmware page: the image file is read whole and checked against the connected model before anything is sent.
#include "pages/firmware_page_presenter.h"

#include "core/jobs/update_jobs.h"
#include "core/jobs/version_job.h"
#include "pages/page_texts.h"

namespace zomera::pages {
namespace {

constexpr const char* kOpenFailedText = "Failed to Open firmware file";
constexpr const char* kLengthFailedText = "Failed to Get the length of firmware file";
constexpr const char* kReadFailedText = "Failed to read firmware file!";
constexpr const char* kReadFailedCaption = "Open File";
constexpr const char* kInvalidFirmwareText = "ファイル読み込みに失敗しました、無効なファームウェアデータです";

std::vector<FileFilter> FirmwareFilters() {
    return {{"Bin Files(*.bin)", {"*.bin"}}, {"All File(*.*)", {"*"}}};
}

}  // namespace

FirmwarePagePresenter::FirmwarePagePresenter(PageContext context, FirmwarePageView& view)
    : UploadPagePresenter(context, view, FirmwareFilters()), firmwareView_(view) {}

void FirmwarePagePresenter::OnTimer() {
    if (!versionShown_ && context_.connected.load() && !context_.host.IsBusy()) {
        // A transfer of any page holds the link for its whole length; the query then waits for the next tick.
        if (const auto version = jobs::TryReadFirmwareVersion(context_.link)) {
            firmwareView_.SetVersionText(kVersionPrefix + firmware::FirmwareVersionNumber(*version));
            versionShown_ = true;
        }
    }
    const bool connected = context_.connected.load();
    if (connected != ConnectedCopy() && !connected) {
        versionShown_ = false;
        firmwareView_.SetVersionText("");
    }
    UploadPagePresenter::OnTimer();
}

bool FirmwarePagePresenter::OpenInput(const std::string& path) {
    auto file = firmware::OpenFirmwareFile(path);
    if (!file) {
        const bool unopened = file.error().kind == ErrorKind::Io;
        context_.host.ShowMessage(unopened ? kOpenFailedText : kLengthFailedText, kErrorCaption, MessageKind::Error);
        lastRun_.Fail(file.error().detail);
        return false;
    }
    file_ = *file;
    return true;
}

std::optional<std::span<const std::uint8_t>> FirmwarePagePresenter::LoadInput() {
    auto image = firmware::ReadFirmwareFile(file_);
    if (!image) {
        context_.host.ShowMessage(kReadFailedText, kReadFailedCaption, MessageKind::Error);
        lastRun_.Fail(image.error().detail);
        return std::nullopt;
    }
    image_ = std::move(*image);
    return std::span<const std::uint8_t>(image_);
}

Status FirmwarePagePresenter::Send(std::span<const std::uint8_t> data, const jobs::JobControl& control) {
    return jobs::UpdateFirmware(context_.link, data, control);
}

bool FirmwarePagePresenter::ShowRefusal(const Error& error) {
    if (error.kind != ErrorKind::InvalidFile) return false;
    context_.host.ShowMessage(kInvalidFirmwareText, kJapaneseErrorCaption, MessageKind::Error);
    return true;
}

void FirmwarePagePresenter::ReleaseInput() {
    file_ = {};
    image_ = {};
}

}  // namespace zomera::pages
