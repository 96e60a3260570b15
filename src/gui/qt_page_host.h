// QtPageHost: the window's PageHost: progress bar, busy state, message boxes, file dialogs and the page worker.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <QObject>
#include <QWidget>

#include "gui/controls/text_progress_bar.h"
#include "pages/page_host.h"

namespace zomera::gui {

class QtPageHost : public pages::PageHost {
  public:
    // Made on the window thread. `showBusy` greys or restores the exit button and the window's Close command.
    QtPageHost(QWidget& window, controls::TextProgressBar& progress, std::function<void(bool busy)> showBusy);
    ~QtPageHost() override;

    // Window thread: from now on IsClosing is true; answers callers still waiting for a dialog (Cancel, nothing
    // chosen), joins the worker, then stops the query (which ends it at once) and joins it.
    void Shutdown();

    void SetProgress(int position) override;
    void SetProgressText(const std::string& text) override;
    void EnterBusy() override;
    void LeaveBusy() override;
    // True while a page operation runs: tabs cannot be switched and the window cannot be closed. Any thread.
    bool IsBusy() const override { return busy_.load(); }
    bool IsClosing() const override { return closing_.load(); }
    pages::MessageAnswer ShowMessage(const std::string& text, const std::string& caption,
                                     pages::MessageKind kind) override;
    std::optional<std::string> OpenFile(const std::string& title,
                                        const std::vector<pages::FileFilter>& filters) override;
    std::optional<std::string> SaveFile(const std::string& title, const std::vector<pages::FileFilter>& filters,
                                        const std::string& proposedName) override;
    int ChosenSaveFilter() const override { return chosenSaveFilter_.load(); }
    std::optional<std::string> ChooseFolder(const std::string& title) override;
    LocalTime Now() override;
    void StartWorker(std::function<void()> work) override;
    // Window thread.
    bool StartQuery(std::function<void(std::stop_token)> query) override;

  private:
    // Runs `call` on the window thread and waits for its answer; `whenClosing` if the window shuts down first.
    template <class T>
    T OnWindowThread(std::function<T()> call, T whenClosing);
    // Runs `call` on the window thread without waiting (at once when already there).
    void Post(std::function<void()> call);

    std::optional<std::string> RunFileDialog(const std::string& title, const std::vector<pages::FileFilter>& filters,
                                             const std::string* proposedName);

    QWidget& window_;
    controls::TextProgressBar& progress_;
    std::function<void(bool)> showBusy_;
    QObject context_;  // lives on the window thread; calls queued to it are dropped with it

    std::mutex mutex_;
    std::condition_variable answered_;
    std::atomic<bool> closing_{false};  // written under mutex_, so a waiting caller sees it
    std::atomic<bool> busy_{false};
    std::atomic<int> chosenSaveFilter_{0};
    std::jthread worker_;                // started and joined on the window thread
    std::jthread query_;                 // the same
    std::atomic<bool> querying_{false};  // set on the window thread, cleared by the query thread at its end
};

}  // namespace zomera::gui
