// Main window: layout, tabs and their refusal while busy, Enter and Escape, exit button, the pages over a watch.
#include "gui/main_window.h"

#include <csignal>

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "core/sim/demo_content.h"
#include "core/sim/sim_transport.h"
#include "gui/course_data_page.h"
#include "gui/firmware_page.h"
#include "gui/information_page.h"
#include "gui/play_data_page.h"
#include "gui/rounds_page.h"
#include "gui/swing_parameter_page.h"
#include "gui/termination_signals.h"
#include "support/demo_rounds.h"
#include "support/temp_dir.h"

namespace zomera::gui {
namespace {

// Object names of the hosted pages. The array index is the index used by Page(), ShownPage() and
// ShowPage(). The swing parameter page at index 4 is reached only through ShowPage.
const char* const kPageNames[] = {"playDataPage", "courseDataPage", "firmwarePage", "informationPage",
                                  "swingParameterPage"};

class MainWindowTest : public ::testing::Test {
  protected:
    // The window is shown and exposed first, because visibility checks, grabs and mouse clicks
    // need a real shown window.
    void SetUp() override {
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    QWidget* Page(int tab) { return window_.findChild<QWidget*>(QString::fromLatin1(kPageNames[tab])); }
    // The index of the only visible page, or -1.
    int ShownPage() {
        // Starts at -1 for "none". A second visible page turns the result into -2 for good. For
        // example, if pages 1 and 3 are both visible the result goes 1 then -2, so any index
        // returned means exactly one page is visible.
        int shown = -1;
        for (int tab = 0; tab < 5; ++tab)
            if (Page(tab)->isVisible()) shown = shown == -1 ? tab : -2;
        return shown;
    }
    void ClickTab(int index) {
        QTabBar& bar = window_.Tabs().Bar();
        // Clicks the centre of the tab as a mouse would, rather than setting the index, so the
        // window's refusal while busy gets its chance to act.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(index).center());
    }

    // Built with no link.
    MainWindow window_{nullptr};
};

TEST_F(MainWindowTest, StartsOnThePlayDataPageWithTheControlsInPlace) {
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Korrin ZOMERA For TD-Lumoband BLE"));
    const QTabBar& bar = window_.Tabs().Bar();
    ASSERT_EQ(bar.count(), 5);
    const QStringList texts = {QStringLiteral("プレーデータ"), QStringLiteral("コースデータ"),
                               QStringLiteral("ファームウェアアップデート"), QStringLiteral("情報"),
                               QStringLiteral("ラウンド")};
    for (int index = 0; index < 5; ++index) EXPECT_EQ(bar.tabText(index), texts[index]);
    // The tab bar keeps a fixed 21-pixel tab height.
    EXPECT_EQ(bar.tabRect(0).height(), 21);
    EXPECT_EQ(bar.currentIndex(), 0);
    EXPECT_EQ(ShownPage(), 0);
    for (int tab = 0; tab < 5; ++tab) {
        SCOPED_TRACE(kPageNames[tab]);
        EXPECT_EQ(Page(tab)->parentWidget(), &window_.Tabs());
        EXPECT_EQ(Page(tab)->geometry(), QRect(4, 25, 690, 207));
    }
    EXPECT_EQ(window_.Tabs().geometry(), QRect(13, 13, 698, 236));
    EXPECT_EQ(window_.ProgressBar().geometry(), QRect(13, 270, 510, 25));
    EXPECT_EQ(window_.ExitButton().geometry(), QRect(573, 271, 135, 23));
    EXPECT_EQ(window_.ExitButton().text(), QStringLiteral("終了"));
}

TEST_F(MainWindowTest, LogoSitsOnTheTabPaneColour) {
    // The default style paints the tab pane lighter than the button colour; the logo's face and see-through
    // corner show the pane.
    ClickTab(3);
    const QImage picture = window_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint logo = Page(3)->findChild<QWidget*>(QStringLiteral("logo"))->mapTo(&window_, QPoint(0, 0));
    // Three pixels left of the logo's top-left corner lies the tab pane. The logo's own corner
    // pixel must match that colour.
    const QColor pane = picture.pixelColor(logo - QPoint(3, 0));
    EXPECT_EQ(picture.pixelColor(logo), pane);
}

TEST_F(MainWindowTest, ProgressBarHasItsBorder) {
    const QImage picture = window_.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect bar = window_.ProgressBar().geometry();
    const QColor line = window_.palette().color(QPalette::WindowText);
    // Both corners and the middle of the right edge must be in the text colour, and the pixel just
    // inside the corner must not. Together these show a one-pixel frame that the pictures do not
    // paint over.
    EXPECT_EQ(picture.pixelColor(bar.topLeft()), line);
    EXPECT_EQ(picture.pixelColor(bar.bottomRight()), line);
    EXPECT_EQ(picture.pixelColor(bar.right(), bar.center().y()), line);  // nothing of the pictures spills over it
    EXPECT_NE(picture.pixelColor(bar.topLeft() + QPoint(1, 1)), line);
}

TEST_F(MainWindowTest, PickingATabShowsItsPageAndHidesTheOthers) {
    ClickTab(2);
    EXPECT_EQ(ShownPage(), 2);
    ClickTab(3);
    EXPECT_EQ(ShownPage(), 3);
    window_.ShowPage(4);  // the swing parameter page has no tab
    EXPECT_EQ(ShownPage(), 4);
    // There is no page 5, so this call leaves page 4 shown.
    window_.ShowPage(5);
    EXPECT_EQ(ShownPage(), 4);
}

// While busy, a tab click is refused, the exit button is greyed, the close button hint is removed
// and close() returns false. LeaveBusy restores each of these.
TEST_F(MainWindowTest, BusyRefusesTabsAndClosingUntilLeft) {
    window_.Host().EnterBusy();
    ClickTab(1);
    EXPECT_EQ(window_.Tabs().Bar().currentIndex(), 0);
    EXPECT_EQ(ShownPage(), 0);
    EXPECT_FALSE(window_.ExitButton().isEnabled());
    EXPECT_FALSE(window_.windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(window_.close());
    EXPECT_TRUE(window_.isVisible());

    window_.Host().LeaveBusy();
    EXPECT_TRUE(window_.ExitButton().isEnabled());
    EXPECT_TRUE(window_.windowHandle()->flags().testFlag(Qt::WindowCloseButtonHint));
    ClickTab(1);
    EXPECT_EQ(ShownPage(), 1);
}

TEST_F(MainWindowTest, BusyStateFromAWorkerReachesTheWindow) {
    // EnterBusy and LeaveBusy are called on a worker thread. The window changes only once its
    // event loop runs, hence qWaitFor rather than an immediate check.
    window_.Host().StartWorker([this] { window_.Host().EnterBusy(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_.ExitButton().isEnabled(); }));
    EXPECT_TRUE(window_.Host().IsBusy());
    window_.Host().StartWorker([this] { window_.Host().LeaveBusy(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_.ExitButton().isEnabled(); }));
    EXPECT_FALSE(window_.Host().IsBusy());
}

TEST_F(MainWindowTest, EnterAndEscapeDoNothing) {
    // Each key is sent to the window, to a page, and to the focused exit button. MainWindow has a
    // QDialog result, and a dialog's default handling would close it on these keys; here the
    // window must stay open.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        QTest::keyClick(&window_, static_cast<Qt::Key>(key));
        QTest::keyClick(Page(0), static_cast<Qt::Key>(key));
        window_.ExitButton().setFocus();
        QTest::keyClick(&window_.ExitButton(), static_cast<Qt::Key>(key));
        EXPECT_TRUE(window_.isVisible());
    }
}

TEST_F(MainWindowTest, ExitButtonClosesAtOnceWhenIdle) {
    QTest::mouseClick(&window_.ExitButton(), Qt::LeftButton);
    EXPECT_FALSE(window_.isVisible());
    // Closing through the exit button leaves the result at Rejected.
    EXPECT_EQ(window_.result(), QDialog::Rejected);
}

TEST_F(MainWindowTest, ASignalClosesAtOnceWhenIdle) {
    window_.CloseOnSignal();
    EXPECT_FALSE(window_.isVisible());
}

TEST_F(MainWindowTest, ASignalWhileBusyClosesOnlyWhenTheOperationHasEnded) {
    window_.Host().EnterBusy();
    // Two signals while busy. processEvents lets any queued close run, and the window must still
    // be visible afterwards.
    window_.CloseOnSignal();
    window_.CloseOnSignal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window_.isVisible());
    window_.Host().LeaveBusy();
    // The deferred close happens after LeaveBusy through the event loop, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window_.isVisible(); }));
}

TEST(TerminationSignals, ASignalReachesTheWindowThreadInsteadOfEndingTheProcess) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // A fresh TerminationSignals for each signal number. raise() delivers the signal, and the
        // number must come back through `received` on this thread's event loop while the process
        // keeps running.
        TerminationSignals signals_;
        int received = 0;
        QObject::connect(&signals_, &TerminationSignals::received, [&](int number) { received = number; });
        ASSERT_EQ(::raise(signal), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return received == signal; }));
    }
}

TEST(MainWindow, PagesFollowTheWatchTheMonitorConnects) {
    // The simulated watch starts out unconnected here; the window's own monitoring has to connect
    // it before the pages change.
    MainWindow window(std::make_unique<sim::SimTransport>(sim::DemoContent(), sim::SimOptions{}));
    const HostedPages& pages = window.Pages();
    auto* playData = qobject_cast<PlayDataPage*>(pages.AtTab(0));
    auto* firmware = qobject_cast<FirmwarePage*>(pages.AtTab(2));
    ASSERT_NE(playData, nullptr);
    EXPECT_NE(qobject_cast<CourseDataPage*>(pages.AtTab(1)), nullptr);
    ASSERT_NE(firmware, nullptr);
    EXPECT_NE(qobject_cast<InformationPage*>(pages.AtTab(3)), nullptr);
    EXPECT_NE(qobject_cast<SwingParameterPage*>(pages.AtTab(4)), nullptr);

    EXPECT_TRUE(QTest::qWaitFor([&] {
        return playData->HoverImage() == pages::ButtonImage::ImportHover &&
               playData->IdleImage() == pages::ButtonImage::ImportIdle;
    }));
    // The same version text the firmware page shows for the demo watch in the fixture tests.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return firmware->VersionLabel().text() == QStringLiteral("ファームウェアバージョン 1.05.007"); }));
}

// Without a link, tab 0 holds no PlayDataPage, while the information page is still created and
// parented to the tab widget.
TEST(MainWindow, WithoutALinkOnlyTheInformationPageIsReal) {
    MainWindow window(nullptr);
    EXPECT_NE(qobject_cast<InformationPage*>(window.Pages().AtTab(3)), nullptr);
    EXPECT_EQ(qobject_cast<PlayDataPage*>(window.Pages().AtTab(0)), nullptr);
    EXPECT_EQ(window.Pages().AtTab(3)->parentWidget(), &window.Tabs());
}

TEST(MainWindow, RoundsTabListsTheLibraryUnderTheDataHome) {
    test::TempDir dataHome;
    test::AddDemoRounds(dataHome / "zomera/rounds");
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    // XDG_DATA_HOME is set only around construction. isNull() tells an unset variable apart from
    // an empty one, so the old state is restored exactly.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome.path().string()));
    MainWindow window(nullptr);
    previous.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", previous);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTabBar& bar = window.Tabs().Bar();
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(4).center());

    auto* rounds = qobject_cast<RoundsPage*>(window.Pages().rounds);
    ASSERT_NE(rounds, nullptr);
    EXPECT_TRUE(rounds->isVisible());
    EXPECT_EQ(rounds->geometry(), QRect(4, 25, 690, 207));
    // The rounds page is held apart from AtTab(). AtTab(4) is the swing parameter page, so
    // clicking the fifth tab must show the rounds page while hiding every AtTab page.
    for (int tab = 0; tab < 5; ++tab) EXPECT_FALSE(window.Pages().AtTab(tab)->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return rounds->List().topLevelItemCount() == 2; }));
    EXPECT_EQ(window.size(), QSize(726, 318));
}

}  // namespace
}  // namespace zomera::gui
