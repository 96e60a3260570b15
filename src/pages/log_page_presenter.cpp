// The log pages: Get List, Save Selected with its download worker, Clear Log with its erase worker.
#include "pages/log_page_presenter.h"

#include <string>

#include "core/jobs/log_save_job.h"
#include "core/logs/log_list_line.h"
#include "pages/page_texts.h"

namespace zomera::pages {
namespace {

constexpr const char* kNoConnectionText = "No USB Connection!";
constexpr const char* kConfirmCaption = "Confirm";
constexpr const char* kStartEraseFailedText = "Failed to start erase!";
constexpr const char* kEraseFailedText = "Erase failed!";
constexpr const char* kCompleteText = "Complete!";
constexpr const char* kFolderTitle = "选择保存路径";
constexpr LogButton kAllButtons[] = {LogButton::GetList, LogButton::SaveSelected, LogButton::ClearLog};

}  // namespace

// Unlike the other config, this one carries only the log kind and the question; the commands and
// CSV handling belong to the jobs code.
LogPageConfig GpsLogPageConfig() {
    return {jobs::LogKind::Gps, "Clear all GPS log?"};
}

LogPageConfig GSensorLogPageConfig() {
    return {jobs::LogKind::GSensor, "Clear all G-Sensor log?"};
}

LogPagePresenter::LogPagePresenter(PageContext context, LogPageView& view, LogPageConfig config)
    : context_(context), view_(view), config_(std::move(config)) {}

void LogPagePresenter::SetUp() {
    view_.SetButtonImage(LogButton::GetList, kButtonImage);
    view_.SetButtonImage(LogButton::ClearLog, kButtonImage);
    // The connected flag here is a bool, stored as it is.
    connectedCopy_.store(context_.connected.load());
}

void LogPagePresenter::OnTimer() {
    connectedCopy_.store(context_.connected.load());
}

void LogPagePresenter::OnSelectionChanged() {
    view_.SetButtonImage(LogButton::SaveSelected, kButtonImage);
    saveEnabled_.store(true);
    // While a worker runs the button stays disabled; its end step enables it.
    if (!workerRunning_.load()) view_.SetButtonEnabled(LogButton::SaveSelected, true);
}

std::optional<std::filesystem::path> LogPagePresenter::SavedFile() const {
    std::lock_guard lock(savedMutex_);
    return savedFile_;
}

// The check uses the timer's copy. When it fails, it shows the no-connection message and records
// the reason, so callers simply return.
bool LogPagePresenter::CheckConnected() {
    if (connectedCopy_.load()) return true;
    context_.host.ShowMessage(kNoConnectionText, kErrorCaption, MessageKind::Error);
    lastRun_.Fail("no watch connected");
    return false;
}

jobs::JobControl LogPagePresenter::Control(bool& removed) {
    jobs::JobControl control;
    // watchPresent writes into the caller's removed flag, so that bool must outlive the jobs call.
    // Each caller keeps it as a local of the worker body.
    control.watchPresent = [this, &removed] { return !(removed = !context_.connected.load()); };
    control.progress = [this](const jobs::Progress& progress) { context_.host.SetProgress(progress.percent); };
    return control;
}

void LogPagePresenter::OnGetList() {
    // An empty LastRun marks the run as neither finished nor failed until it ends.
    lastRun_.Record(LastRun{});
    if (!CheckConnected()) return;
    context_.host.SetProgress(0);
    context_.host.SetProgressText("");
    // The list is read without a watchPresent check; only progress is reported.
    jobs::JobControl control;
    control.progress = [this](const jobs::Progress& progress) { context_.host.SetProgress(progress.percent); };
    const auto words = jobs::ReadLogList(context_.link, config_.kind, control);
    if (!words) {
        lastRun_.Fail(words.error().detail);
        return;
    }
    context_.host.SetProgress(100);
    context_.host.SetProgressText(kCompleteText);
    view_.ClearList();
    saveEnabled_.store(false);
    view_.SetButtonEnabled(LogButton::SaveSelected, false);
    for (std::size_t i = 0; i < words->size(); ++i)
        view_.InsertListEntry(static_cast<int>(i), logs::LogListLine(i, (*words)[i]));
    // The Status overload records a success as finished with no failure text.
    lastRun_.Record(Status{});
}

void LogPagePresenter::OnSaveSelected() {
    lastRun_.Record(LastRun{});
    {
        std::lock_guard lock(savedMutex_);
        savedFile_.reset();
    }
    if (!CheckConnected()) return;
    const auto selected = view_.CurrentSelection();
    if (!selected || *selected < 0) {
        lastRun_.Fail("no log selected");
        return;
    }
    const auto folder = context_.host.ChooseFolder(kFolderTitle);
    if (!folder) {
        lastRun_.Fail("no folder chosen");
        return;
    }
    StartWorker([this, entry = static_cast<std::uint32_t>(*selected), path = std::filesystem::path(*folder)] {
        RunDownload(entry, path);
    });
}

void LogPagePresenter::OnClearLog() {
    lastRun_.Record(LastRun{});
    // The question comes first, the connection test second.
    if (context_.host.ShowMessage(config_.clearQuestion, kConfirmCaption, MessageKind::Question) != MessageAnswer::Ok) {
        lastRun_.Fail("erase not confirmed");
        return;
    }
    if (!CheckConnected()) return;
    StartWorker([this] { RunErase(); });
}

void LogPagePresenter::StartWorker(std::function<void()> work) {
    workerRunning_.store(true);
    for (const LogButton button : kAllButtons) view_.SetButtonEnabled(button, false);
    context_.host.StartWorker(std::move(work));
}

void LogPagePresenter::RunDownload(std::uint32_t entry, const std::filesystem::path& folder) {
    context_.host.EnterBusy();
    context_.host.SetProgress(0);
    context_.host.SetProgressText("");
    bool removed = false;
    // SaveLog does both the download and the file writing, and reports them separately.
    const jobs::LogSave saved = jobs::SaveLog(context_.link, config_.kind, entry, folder, Control(removed));
    // A removal only adds its message; the outcome is still taken from saved.file below.
    if (removed) context_.host.ShowMessage(kDeviceRemovedText, kErrorCaption, MessageKind::Error);
    // Complete! shows whenever the download went through, even if writing the file failed.
    if (saved.downloaded) {
        context_.host.SetProgress(100);
        context_.host.SetProgressText(kCompleteText);
    }
    if (saved.file) {
        std::lock_guard lock(savedMutex_);
        savedFile_ = *saved.file;
    }
    lastRun_.Record(saved.file.ok() ? Status{} : Status{saved.file.error()});
    RestoreButtons(true);
    context_.host.LeaveBusy();
}

void LogPagePresenter::RunErase() {
    context_.host.SetProgress(0);
    context_.host.SetProgressText("");
    context_.host.EnterBusy();
    bool removed = false;
    const jobs::EraseResult erased = jobs::EraseLogs(context_.link, config_.kind, Control(removed));
    // The order decides which one message is shown: a start failure, then a removal, then a failed
    // erase.
    if (!erased.started) {
        context_.host.ShowMessage(kStartEraseFailedText, kErrorCaption, MessageKind::Error);
    } else if (removed) {
        context_.host.ShowMessage(kDeviceRemovedText, kErrorCaption, MessageKind::Error);
    } else if (!erased.status) {
        context_.host.ShowMessage(kEraseFailedText, kErrorCaption, MessageKind::Error);
    } else {
        context_.host.SetProgress(100);
        context_.host.SetProgressText(kCompleteText);
        view_.ClearList();
    }
    // The erase status is recorded whichever branch ran, including the branches that showed a
    // message.
    lastRun_.Record(erased.status);
    RestoreButtons(false);
    context_.host.LeaveBusy();
}

// The same button rules as the other page: after a download Save Selected is always enabled; after
// an erase, only when a selection exists.
void LogPagePresenter::RestoreButtons(bool afterDownload) {
    workerRunning_.store(false);
    view_.SetButtonImage(LogButton::GetList, kButtonImage);
    view_.SetButtonEnabled(LogButton::GetList, true);
    view_.SetButtonImage(LogButton::ClearLog, kButtonImage);
    view_.SetButtonEnabled(LogButton::ClearLog, true);
    if (afterDownload) {
        saveEnabled_.store(true);
        view_.SetButtonImage(LogButton::SaveSelected, kButtonImage);
        view_.SetButtonEnabled(LogButton::SaveSelected, true);
    } else if (saveEnabled_.load()) {
        view_.SetButtonEnabled(LogButton::SaveSelected, true);
    }
}

}  // namespace zomera::pages
