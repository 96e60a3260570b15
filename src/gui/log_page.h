// LogPage: the GPS log page or the G-sensor log page, by its kind: the log list and its three image buttons.
#pragma once

#include <array>
#include <optional>

#include <QListWidget>
#include <QTimer>
#include <QWidget>

#include "gui/controls/image_button.h"
#include "pages/log_page_presenter.h"
#include "pages/page_context.h"

namespace zomera::gui {

enum class LogKind { Gps, GSensor };

// The log list, the Get List, Save Selected and Clear Log buttons and the one-second timer; a thin view over
// LogPagePresenter.
class LogPage : public QWidget, public pages::LogPageView {
    Q_OBJECT
  public:
    static constexpr int kGpsTimerId = 1126;
    static constexpr int kGSensorTimerId = 1127;

    // Window thread. The operation keeps `context`'s link, flag and host, which must outlive the page's worker.
    LogPage(LogKind kind, pages::PageContext context, QWidget* parent = nullptr);

    QListWidget& List() { return *list_; }
    controls::ImageButton& Button(pages::LogButton button) { return *buttons_[static_cast<std::size_t>(button)]; }
    // The image a button shows; none while blank. Window thread.
    std::optional<pages::ButtonImage> ShownImage(pages::LogButton button) const {
        return images_[static_cast<std::size_t>(button)];
    }
    QTimer& Timer() { return timer_; }
    pages::LogPagePresenter& Presenter() { return presenter_; }

    void ClearList() override;
    void InsertListEntry(int position, const std::string& text) override;
    std::optional<int> CurrentSelection() const override;
    void SetButtonImage(pages::LogButton button, pages::ButtonImage image) override;
    void SetButtonEnabled(pages::LogButton button, bool enabled) override;

  private:
    QListWidget* list_;
    std::array<controls::ImageButton*, 3> buttons_{};
    std::array<std::optional<pages::ButtonImage>, 3> images_{};
    QTimer timer_;
    pages::LogPagePresenter presenter_;
};

}  // namespace zomera::gui
