// TestPageHost and TestButtonView: record what a page operation asks of the window, with scripted answers.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pages/image_button_view.h"
#include "pages/page_host.h"

namespace zomera::test {

struct ShownMessage {
    std::string text;
    std::string caption;
    pages::MessageKind kind;
};

class TestPageHost : public pages::PageHost {
  public:
    ~TestPageHost() override {
        JoinWorker();
        StopQuery();
    }

    void SetProgress(int position) override;
    void SetProgressText(const std::string& text) override;
    void EnterBusy() override;
    void LeaveBusy() override;
    bool IsBusy() const override;
    bool IsClosing() const override { return closing.load(); }
    pages::MessageAnswer ShowMessage(const std::string& text, const std::string& caption,
                                     pages::MessageKind kind) override;
    std::optional<std::string> OpenFile(const std::string& title,
                                        const std::vector<pages::FileFilter>& filters) override;
    std::optional<std::string> SaveFile(const std::string& title, const std::vector<pages::FileFilter>& filters,
                                        const std::string& proposedName) override;
    int ChosenSaveFilter() const override { return chosenSaveFilter; }
    std::optional<std::string> ChooseFolder(const std::string& title) override;
    LocalTime Now() override { return now; }
    void StartWorker(std::function<void()> work) override;
    bool StartQuery(std::function<void(std::stop_token)> query) override;

    // Waits for the worker started last, if any.
    void JoinWorker();
    // Waits for the query started last, if any; StopQuery requests its stop first, as a closing window does.
    void JoinQuery();
    void StopQuery();
    bool QueryRunning() const { return querying_.load(); }
    int QueriesStarted() const { return queriesStarted_.load(); }

    // Scripted answers, set before the operation runs.
    std::optional<std::string> openFileAnswer;
    std::optional<std::string> saveFileAnswer;
    std::optional<std::string> folderAnswer;
    int chosenSaveFilter = 0;
    std::atomic<bool> closing{false};
    std::deque<pages::MessageAnswer> messageAnswers;  // default OK when empty
    LocalTime now{2026, 12, 12, 9, 5, 3};

    // What was asked for, in order.
    std::vector<int> Progress() const;
    std::vector<std::string> ProgressTexts() const;
    std::vector<ShownMessage> Messages() const;
    std::string LastProgressText() const;
    std::vector<std::string> DialogTitles() const;
    std::vector<pages::FileFilter> LastFilters() const;
    std::string LastProposedName() const;
    int BusyDepth() const;  // enters minus leaves
    int BusyEnters() const;

  private:
    mutable std::mutex mutex_;
    std::vector<int> progress_;
    std::vector<std::string> texts_;
    std::vector<ShownMessage> messages_;
    std::vector<std::string> dialogTitles_;
    std::vector<pages::FileFilter> lastFilters_;
    std::string lastProposedName_;
    int busyDepth_ = 0;
    int busyEnters_ = 0;
    std::thread worker_;
    std::jthread query_;
    std::atomic<bool> querying_{false};
    std::atomic<int> queriesStarted_{0};
};

class TestButtonView : public pages::ImageButtonView {
  public:
    void SetImages(pages::ButtonImage hover, pages::ButtonImage idle) override;
    void SetImage(pages::ButtonImage image) override;
    void SetButtonEnabled(bool enabled) override;

    // "pair UploadHover/UploadIdle" or "single UploadPressed", in order.
    std::vector<std::string> Images() const;
    std::string LastImages() const;
    bool Enabled() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> images_;
    bool enabled_ = true;
};

}  // namespace zomera::test
