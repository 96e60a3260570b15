// TerminalHost: the page host of the command line: progress and messages on stderr, file dialogs answered by
// the command's arguments, questions by --yes or a y/N prompt.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "pages/image_button_view.h"
#include "pages/page_host.h"

namespace zomera::cli {

class TerminalHost : public app::PageHost {
  public:
    TerminalHost();
    ~TerminalHost() override;

    void SetProgress(int position) override;
    void SetProgressText(const std::string& text) override;
    void EnterBusy() override { app::g_busy.store(1); }
    void LeaveBusy() override { app::g_busy.store(0); }
    app::MessageAnswer ShowMessage(const std::string& text, const std::string& caption,
                                   app::MessageStyle style) override;
    std::optional<std::string> OpenFile(const std::string&, const std::vector<app::FileFilter>&) override {
        return openFileAnswer;
    }
    std::optional<std::string> SaveFile(const std::string&, const std::vector<app::FileFilter>&,
                                        const std::string&) override {
        return saveFileAnswer;
    }
    int ChosenSaveFilter() const override { return chosenSaveFilter; }
    std::optional<std::string> ChooseFolder(const std::string&) override { return folderAnswer; }
    LocalTime Now() override;
    void StartWorker(std::function<void()> work) override;

    // Waits for the worker, if one was started, and ends the progress line.
    void JoinWorker();

    std::optional<std::string> openFileAnswer;
    std::optional<std::string> saveFileAnswer;
    std::optional<std::string> folderAnswer;
    int chosenSaveFilter = 0;
    bool answerYes = false;  // --yes: every OK/Cancel question is answered OK

  private:
    void DrawProgress();
    void EndProgressLine();

    const bool interactive_;  // stderr is a terminal: one redrawn progress line
    std::mutex mutex_;
    int position_ = -1;
    std::string text_;
    bool lineOpen_ = false;
    std::thread worker_;
};

// The command line draws no buttons.
class NoButtonView : public app::ImageButtonView {
  public:
    void SetImages(int, int) override {}
    void SetImage(int) override {}
    void SetButtonEnabled(bool) override {}
};

}  // namespace zomera::cli
