// Main window: layout at fixed pixel positions, page switching, busy state and the device service's lifetime.
#include "gui/main_window.h"

#include <iostream>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWindow>

#include "core/playdata/play_archive.h"
#include "core/rounds/round_library.h"
#include "gui/controls/bitmap_resources.h"
#include "gui/course_data_page.h"
#include "gui/firmware_page.h"
#include "gui/information_page.h"
#include "gui/keyboard_filter.h"
#include "gui/page_font.h"
#include "gui/play_data_page.h"
#include "gui/rounds_page.h"
#include "gui/swing_parameter_page.h"
#include "gui/window_manager_hints.h"

namespace zomera::gui {

namespace {

const char* const kExitText = QT_TRANSLATE_NOOP("zomera::gui::MainWindow", "終了");
const char* const kTabTexts[] = {QT_TRANSLATE_NOOP("zomera::gui::MainWindow", "プレーデータ"),
                                 QT_TRANSLATE_NOOP("zomera::gui::MainWindow", "コースデータ"),
                                 QT_TRANSLATE_NOOP("zomera::gui::MainWindow", "ファームウェアアップデート"),
                                 QT_TRANSLATE_NOOP("zomera::gui::MainWindow", "情報"),
                                 QT_TRANSLATE_NOOP("zomera::gui::MainWindow", "ラウンド")};

// The window as designed is 415 × 159 dialog units in "MS Shell Dlg" 10 point, whose dialog base units on a
// 96-dpi screen are 7 × 16 pixels; the controls below are placed in pixels inside that client area.
constexpr const char* kClosingWhenIdleText =
    "zomera: the watch is busy with a page operation: the window closes when it has ended";
constexpr QSize kClientSize{415 * 7 / 4, 159 * 16 / 8};
constexpr QRect kTabStripRect{13, 13, 698, 236};
constexpr QRect kProgressRect{13, 270, 510, 25};
constexpr QRect kExitRect{573, 271, 135, 23};

// The rounds page reads the library only, so it is real with or without a link.
QWidget* MakeRoundsPage(QWidget& tabStrip) {
    return new RoundsPage(rounds::DefaultLibraryRoot(), playdata::DefaultArchiveRoot(), &tabStrip);
}

// The pages over the service's link and connected flag, made as children of `tabStrip` in the order firmware,
// course data, information, play data, swing parameter, rounds. The GPS and G-sensor log pages are not made: no tab
// offers them.
HostedPages MakeDevicePages(QWidget& tabStrip, pages::PageHost& host, device::DeviceService& service) {
    const pages::PageContext context{service.Link(), service.Connected(), host};
    HostedPages pages;
    pages.firmware = new FirmwarePage(context, &tabStrip);
    pages.courseData = new CourseDataPage(context, &tabStrip);
    pages.information = new InformationPage(&tabStrip);
    pages.playData = new PlayDataPage(context, &tabStrip);
    pages.swingParameter = new SwingParameterPage(context, &tabStrip);
    pages.rounds = MakeRoundsPage(tabStrip);
    return pages;
}

// Without a link: the real information and rounds pages, and empty stand-ins with the other pages' object names.
HostedPages MakePlaceholderPages(QWidget& tabStrip) {
    auto placeholder = [&tabStrip](const char* name) {
        auto* page = new QWidget(&tabStrip);
        page->setObjectName(QString::fromLatin1(name));
        return page;
    };
    HostedPages pages;
    pages.firmware = placeholder("firmwarePage");
    pages.courseData = placeholder("courseDataPage");
    pages.information = new InformationPage(&tabStrip);
    pages.playData = placeholder("playDataPage");
    pages.swingParameter = placeholder("swingParameterPage");
    pages.rounds = MakeRoundsPage(tabStrip);
    return pages;
}

}  // namespace

MainWindow::MainWindow(std::unique_ptr<device::HidTransport> transport, QWidget* parent)
    // A normal top-level window, not a dialog, so that task bars list it.
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      tabStrip_(new TabStrip(this)),
      progress_(new controls::TextProgressBar(this)),
      exitButton_(new QPushButton(tr(kExitText), this)) {
    setWindowTitle(QString::fromUtf8(kCaption));
    setWindowIcon(controls::LoadApplicationIcon());
    setFixedSize(kClientSize);

    const QFont pageFont = PageFont();
    tabStrip_->setObjectName(QStringLiteral("tabStrip"));
    tabStrip_->Bar().setFont(pageFont);
    for (const char* text : kTabTexts) tabStrip_->Bar().addTab(tr(text));

    progress_->setObjectName(QStringLiteral("progressBar"));
    progress_->SetRange(0, 100);
    progress_->SetBordered(true);
    progress_->setGeometry(kProgressRect);
    exitButton_->setObjectName(QStringLiteral("exitButton"));
    exitButton_->setGeometry(kExitRect);
    exitButton_->setFont(pageFont);
    exitButton_->setAutoDefault(false);
    connect(exitButton_, &QPushButton::clicked, this, &MainWindow::reject);

    host_ = std::make_unique<QtPageHost>(*this, *progress_, [this](bool busy) { ShowBusy(busy); });
    tabStrip_->Bar().SetBusyTest([this] { return host_->IsBusy(); });
    // The link exists before the pages that keep it; the monitor starts only once the pages follow its flag.
    if (transport) {
        dispatcher_ = std::make_unique<WindowDispatcher>();
        device::DeviceServiceOptions options;
        options.dispatch = dispatcher_->MakeDispatch();
        service_ = std::make_unique<device::DeviceService>(std::move(transport), std::move(options));
    }
    pages_ = service_ ? MakeDevicePages(*tabStrip_, *host_, *service_) : MakePlaceholderPages(*tabStrip_);
    tabStrip_->setGeometry(kTabStripRect);
    for (QWidget* page : pages_.All()) {
        if (page) {
            page->setGeometry(tabStrip_->PageArea());
            page->hide();
        }
    }
    new KeyboardFilter(*this, pages_.swingParameter);
    ShowPage(0);
    tabStrip_->Bar().setCurrentIndex(0);
    tabStrip_->Bar().setFocus();
    connect(&tabStrip_->Bar(), &QTabBar::currentChanged, this, [this](int item) { Show(pages_.AtTabItem(item)); });

    if (service_) service_->Start();
}

MainWindow::~MainWindow() {
    host_->Shutdown();
    // The pages, while the host, the link and the flag they keep still exist.
    delete tabStrip_;
    service_.reset();
    dispatcher_.reset();
}

void MainWindow::ShowPage(int index) {
    Show(pages_.AtTab(index));
}

void MainWindow::Show(QWidget* shown) {
    if (!shown) return;
    for (QWidget* page : pages_.All()) {
        if (page && page != shown) page->hide();
    }
    shown->show();
    shown->setFocus();
}

void MainWindow::CloseOnSignal() {
    if (!host_->IsBusy()) {
        QDialog::reject();
        return;
    }
    if (!closeWhenIdle_) std::cerr << kClosingWhenIdleText << std::endl;
    closeWhenIdle_ = true;
}

void MainWindow::ShowBusy(bool busy) {
    if (!busy && closeWhenIdle_) {
        // Queued: the page's end step finishes before the window goes.
        QMetaObject::invokeMethod(
            this, [this] { QDialog::reject(); }, Qt::QueuedConnection);
    }
    exitButton_->setEnabled(!busy);
    // Window managers that honour the hints take the close button away; closeEvent refuses either way. Without the
    // close hint Qt would offer every function, so while busy the window allows moving only; leaving, the flag
    // change makes Qt write its usual hints again.
    if (QWindow* handle = windowHandle()) {
        handle->setFlag(Qt::WindowCloseButtonHint, !busy);
        if (busy) AllowMoveOnly(*handle);
    }
}

void MainWindow::reject() {
    if (host_->IsBusy()) return;
    QDialog::reject();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (host_->IsBusy()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Keys a page left unhandled end here; Enter and Escape must not close the window.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zomera::gui
