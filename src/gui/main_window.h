// MainWindow: the window with the tab strip of pages, the shared progress bar, the exit button and the busy lock.
#pragma once

#include <memory>

#include <QDialog>
#include <QPushButton>

#include "core/device/device_service.h"
#include "core/device/hid_transport.h"
#include "gui/controls/text_progress_bar.h"
#include "gui/hosted_pages.h"
#include "gui/qt_page_host.h"
#include "gui/tab_strip.h"
#include "gui/window_dispatcher.h"

namespace zomera::gui {

// Owns the device service (link, connection monitor, removal handling), the pages and the pages' host.
class MainWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Korrin ZOMERA For TD-Lumoband BLE";

    // Builds the window, makes the link on `transport`, makes the pages over it, then starts the monitor. Without a
    // transport the window runs without a link, and only the information page is real: the others are empty
    // stand-ins with the real pages' object names. Window thread.
    explicit MainWindow(std::unique_ptr<device::HidTransport> transport, QWidget* parent = nullptr);
    // Joins the page worker, destroys the pages, then stops the monitor and disconnects and destroys the link.
    ~MainWindow() override;

    // Shows the page of tab `index` (4: the swing parameter page) and hides the others; other indexes do nothing.
    // The tab strip's items show theirs through HostedPages::AtTabItem.
    void ShowPage(int index);

    pages::PageHost& Host() { return *host_; }
    TabStrip& Tabs() { return *tabStrip_; }
    controls::TextProgressBar& ProgressBar() { return *progress_; }
    QPushButton& ExitButton() { return *exitButton_; }
    const HostedPages& Pages() const { return pages_; }

    // A termination signal (Ctrl-C in the terminal, a session ending): the window closes as by the exit button,
    // at once when idle; while a page operation runs (a write into the watch must not be cut) it says so once on
    // stderr and closes when the operation ends.
    void CloseOnSignal();

  public slots:
    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Show(QWidget* page);  // null does nothing
    void ShowBusy(bool busy);

    TabStrip* tabStrip_;
    controls::TextProgressBar* progress_;
    QPushButton* exitButton_;
    HostedPages pages_;
    // The destructor joins the host's worker and destroys the pages, then the service before the dispatcher that
    // runs its removal tasks; the host goes last.
    std::unique_ptr<WindowDispatcher> dispatcher_;
    std::unique_ptr<device::DeviceService> service_;
    std::unique_ptr<QtPageHost> host_;
    bool closeWhenIdle_ = false;  // a signal came while busy
};

}  // namespace zomera::gui
