// TestLogPageView: records what a log page operation shows in its list and on its three buttons.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pages/log_page_view.h"

namespace zomera::pages {

class TestLogPageView : public LogPageView {
  public:
    void ClearList() override {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    void InsertListEntry(int position, const std::string& text) override {
        std::lock_guard lock(mutex_);
        lines_.insert(lines_.begin() + position, text);
    }
    std::optional<int> CurrentSelection() const override {
        std::lock_guard lock(mutex_);
        return selection;
    }
    void SetButtonImage(LogButton button, ButtonImage image) override {
        std::lock_guard lock(mutex_);
        images_[button] = image;
    }
    void SetButtonEnabled(LogButton button, bool enabled) override {
        std::lock_guard lock(mutex_);
        enabled_[button] = enabled;
    }

    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // None: no image given yet.
    std::optional<ButtonImage> Image(LogButton button) const {
        std::lock_guard lock(mutex_);
        const auto found = images_.find(button);
        if (found == images_.end()) return std::nullopt;
        return found->second;
    }
    // Buttons start enabled, as on the page.
    bool Enabled(LogButton button) const {
        std::lock_guard lock(mutex_);
        const auto found = enabled_.find(button);
        return found == enabled_.end() || found->second;
    }
    // "GetList SaveSelected ClearLog" enabled states as three letters, e.g. "ynn".
    std::string EnabledStates() const {
        std::string states;
        for (const LogButton button : {LogButton::GetList, LogButton::SaveSelected, LogButton::ClearLog})
            states += Enabled(button) ? 'y' : 'n';
        return states;
    }

    std::optional<int> selection;  // the list's focused entry, set by the test

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::map<LogButton, ButtonImage> images_;
    std::map<LogButton, bool> enabled_;
};

}  // namespace zomera::pages
