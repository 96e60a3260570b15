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

FirmwarePagePresenter::FirmwarePagePresenter(PageContext context, FirmwarePageView& view, Post post)
    : UploadPagePresenter(context, view, FirmwareFilters()), firmwareView_(view), post_(std::move(post)) {}

void FirmwarePagePresenter::OnTimer() {
    const bool connected = context_.connected.load();
    // A transfer of any page holds the link for its whole length; the query then waits for a later tick.
    if (connected && !querying_ && !context_.host.IsBusy()) {
        const std::uint64_t connection = context_.link.ConnectionNumber();
        if (askedConnection_ != connection) StartVersionQuery(connection);
    }
    if (connected != ConnectedCopy() && !connected) {
        askedConnection_.reset();
        versionShown_ = false;
        firmwareView_.SetVersionText("");
    }
    UploadPagePresenter::OnTimer();
}

void FirmwarePagePresenter::StartVersionQuery(std::uint64_t connection) {
    // A version still shown names the watch of a connection that ended between two ticks.
    if (versionShown_) {
        versionShown_ = false;
        firmwareView_.SetVersionText("");
    }
    // The query thread touches only the link and the post; the step it posts runs here, on the window thread.
    const bool started =
        context_.host.StartQuery([this, link = &context_.link, post = post_, connection](std::stop_token stop) {
            auto version = jobs::TryReadFirmwareVersion(*link, stop);
            post([this, connection, version = std::move(version)] { TakeVersion(connection, version); });
        });
    if (!started) return;
    querying_ = true;
    askedConnection_ = connection;
}

void FirmwarePagePresenter::TakeVersion(std::uint64_t connection, const Result<firmware::FirmwareVersion>& version) {
    querying_ = false;
    if (!version) {
        // Refused at once because another transfer held the link: nothing was asked, so a later tick asks.
        if (version.error().kind == ErrorKind::Cancelled) askedConnection_.reset();
        return;
    }
    // An answer for a connection that has ended since; the next tick asks the new one.
    if (!context_.connected.load() || context_.link.ConnectionNumber() != connection) return;
    firmwareView_.SetVersionText(kVersionPrefix + firmware::FirmwareVersionNumber(*version));
    versionShown_ = true;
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
