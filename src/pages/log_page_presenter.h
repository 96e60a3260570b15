// LogPagePresenter: the GPS log page and the G-sensor log page: the log list, the download of one log into a CSV
// file, and the erase of all logs, with the page's buttons.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "core/jobs/log_jobs.h"
#include "pages/last_run.h"
#include "pages/log_page_view.h"
#include "pages/page_context.h"

namespace zomera::pages {

// What sets the two log pages apart: their kind of log and the erase question.
struct LogPageConfig {
    jobs::LogKind kind = jobs::LogKind::Gps;
    std::string clearQuestion;  // asked before the erase
};

LogPageConfig GpsLogPageConfig();
LogPageConfig GSensorLogPageConfig();

class LogPagePresenter {
  public:
    static constexpr ButtonImage kButtonImage = ButtonImage::UploadOfflineHover;  // the one image of all three buttons

    LogPagePresenter(PageContext context, LogPageView& view, LogPageConfig config);

    // Window thread: set-up, the one-second timer tick, a selection change in the list and the three clicks.
    // Get List runs to its end inside the click; Save Selected and Clear Log start the page's worker.
    void SetUp();
    void OnTimer();
    void OnSelectionChanged();
    void OnGetList();
    void OnSaveSelected();
    void OnClearLog();

    LastRun Outcome() const { return lastRun_.Get(); }
    // The CSV file the last finished download wrote.
    std::optional<std::filesystem::path> SavedFile() const;
    bool ConnectedCopy() const { return connectedCopy_.load(); }

  private:
    // Shows "No USB Connection!" when the page's copy of the flag says no watch; false then.
    bool CheckConnected();
    // Disables the three buttons, so no second operation overlaps the worker's exchanges, and starts it.
    void StartWorker(std::function<void()> work);
    // Downloads the log and saves it as its CSV file; once it arrived "Complete!" whatever the writing gave, the
    // last run tells apart.
    void RunDownload(std::uint32_t entry, const std::filesystem::path& folder);
    void RunErase();
    // The worker's end step for the buttons: Get List and Clear Log always; Save Selected after a download, or
    // after an erase when it was enabled before or a list entry was selected meanwhile.
    void RestoreButtons(bool afterDownload);
    // The job's control: the connected flag itself before each block (a removal shows before the next block).
    jobs::JobControl Control(bool& removed);

    PageContext context_;
    LogPageView& view_;
    const LogPageConfig config_;
    LastRunRecord lastRun_;
    std::atomic<bool> connectedCopy_{false};  // the connected flag as the timer last saw it; the clicks test this copy
    std::atomic<bool> workerRunning_{false};
    std::atomic<bool> saveEnabled_{true};  // Save Selected's state whenever no worker runs
    mutable std::mutex savedMutex_;
    std::optional<std::filesystem::path> savedFile_;
};

}  // namespace zomera::pages
