// LogPage: the GPS log page (CDialog3) and the G-sensor log page (CDialog4), one class set up by its variant: the
// log list, the Get List, Save Selected and Clear Log buttons and the one-second timer. A thin view over
// LogPageOperation.
#pragma once

#include <array>

#include <QListWidget>
#include <QTimer>
#include <QWidget>

#include "gui/controls/image_button.h"
#include "pages/log_page_operation.h"
#include "pages/page_context.h"

namespace zomera::pages {

enum class LogKind { Gps, Acc };

class LogPage : public QWidget, public LogPageView {
    Q_OBJECT
  public:
    static constexpr int kGpsTimerId = 1126;
    static constexpr int kAccTimerId = 1127;

    // Window thread. The operation keeps `context`'s link, flag and host, which must outlive the page's worker.
    LogPage(LogKind kind, app::PageContext context, QWidget* parent = nullptr);

    QListWidget& List() { return *list_; }
    controls::ImageButton& Button(LogButton button) { return *buttons_[static_cast<std::size_t>(button)]; }
    // The bitmap id a button shows; 0 while blank. Window thread.
    int ButtonImageId(LogButton button) const { return imageIds_[static_cast<std::size_t>(button)]; }
    QTimer& Timer() { return timer_; }
    LogPageOperation& Operation() { return operation_; }

    void ClearList() override;
    void InsertListEntry(int position, const std::string& text) override;
    std::optional<int> CurrentSelection() const override;
    void SetButtonImage(LogButton button, int bitmapId) override;
    void SetButtonEnabled(LogButton button, bool enabled) override;

  private:
    QListWidget* list_;
    std::array<controls::ImageButton*, 3> buttons_{};
    std::array<int, 3> imageIds_{};
    QTimer timer_;
    LogPageOperation operation_;
};

// CDialog3 and CDialog4, by the names the main window knows them.
class CDialog3 : public LogPage {
    Q_OBJECT
  public:
    explicit CDialog3(app::PageContext context, QWidget* parent = nullptr) : LogPage(LogKind::Gps, context, parent) {}
};

class CDialog4 : public LogPage {
    Q_OBJECT
  public:
    explicit CDialog4(app::PageContext context, QWidget* parent = nullptr) : LogPage(LogKind::Acc, context, parent) {}
};

}  // namespace zomera::pages
