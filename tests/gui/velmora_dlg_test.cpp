// Main window: start state and geometry, tab switching and its refusal while busy, Enter and Escape, exit button.
#include "gui/velmora_dlg.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

namespace zomera::gui {
namespace {

// Object names of the five pages in tab order. The fifth page has no tab and is reached only
// through ShowPage.
const char* const kPageNames[] = {"playDataPage", "courseDataPage", "firmwarePage", "informationPage",
                                  "swingParameterPage"};

class VelmoraDlgTest : public ::testing::Test {
  protected:
    // The window is shown and exposed before each test, so visibility and geometry checks hold.
    void SetUp() override {
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }
    // g_busy is process-wide. It is reset here so that a test which leaves busy entered cannot
    // block the tests after it.
    void TearDown() override { app::g_busy.store(0); }

    QWidget* Page(int tab) { return window_.findChild<QWidget*>(QString::fromLatin1(kPageNames[tab])); }
    // The index of the only visible page, or -1.
    int ShownPage() {
        int shown = -1;
        for (int tab = 0; tab < 5; ++tab)
            if (Page(tab)->isVisible()) shown = shown == -1 ? tab : -2;
        return shown;
    }
    void ClickTab(int index) {
        QTabBar& bar = window_.Tabs().Bar();
        // Clicks the centre of the tab as a user would, instead of calling setCurrentIndex, so the
        // busy refusal of a click is exercised.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(index).center());
    }

    // Placeholder pages and a null transport, so the window is tested without any device.
    CVelmoraDlg window_{MakePlaceholderPages, nullptr};
};

TEST_F(VelmoraDlgTest, StartsOnThePlayDataPageWithTheControlsInPlace) {
    EXPECT_EQ(window_.windowTitle(), QStringLiteral("Korrin ZOMERA For TD-Lumoband BLE"));
    const QTabBar& bar = window_.Tabs().Bar();
    // Four tabs for five pages, because the swing parameter page has none.
    ASSERT_EQ(bar.count(), 4);
    const QStringList texts = {QStringLiteral("プレーデータ"), QStringLiteral("コースデータ"),
                               QStringLiteral("ファームウェアアップデート"), QStringLiteral("情報")};
    for (int index = 0; index < 4; ++index) EXPECT_EQ(bar.tabText(index), texts[index]);
    EXPECT_EQ(bar.tabRect(0).height(), 21);
    EXPECT_EQ(bar.currentIndex(), 0);
    EXPECT_EQ(ShownPage(), 0);
    for (int tab = 0; tab < 5; ++tab) {
        SCOPED_TRACE(kPageNames[tab]);
        EXPECT_EQ(Page(tab)->parentWidget(), &window_.Tabs());
        // All five pages share one geometry inside the tab widget and overlap, so only visibility
        // tells which one is shown.
        EXPECT_EQ(Page(tab)->geometry(), QRect(4, 25, 690, 207));
    }
    EXPECT_EQ(window_.Tabs().geometry(), QRect(13, 13, 698, 236));
    EXPECT_EQ(window_.ProgressBar().geometry(), QRect(13, 270, 510, 25));
    EXPECT_EQ(window_.ExitButton().geometry(), QRect(573, 271, 135, 23));
    EXPECT_EQ(window_.ExitButton().text(), QStringLiteral("終了"));
}

TEST_F(VelmoraDlgTest, PickingATabShowsItsPageAndHidesTheOthers) {
    ClickTab(2);
    EXPECT_EQ(ShownPage(), 2);
    ClickTab(3);
    EXPECT_EQ(ShownPage(), 3);
    window_.ShowPage(4);  // the swing parameter page has no tab
    EXPECT_EQ(ShownPage(), 4);
    // 5 is past the last page. The call is ignored and page 4 stays shown.
    window_.ShowPage(5);
    EXPECT_EQ(ShownPage(), 4);
}

// While busy, a tab click leaves tab 0 current, the exit button is disabled, the close-button hint
// is removed and close() returns false. LeaveBusy must restore each of these.
TEST_F(VelmoraDlgTest, BusyRefusesTabsAndClosingUntilLeft) {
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

// EnterBusy and LeaveBusy called from worker threads must reach the window's controls, and g_busy
// must count one level up and back to 0.
TEST_F(VelmoraDlgTest, BusyStateFromAWorkerReachesTheWindow) {
    window_.Host().StartWorker([this] { window_.Host().EnterBusy(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window_.ExitButton().isEnabled(); }));
    EXPECT_EQ(app::g_busy.load(), 1);
    window_.Host().StartWorker([this] { window_.Host().LeaveBusy(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return window_.ExitButton().isEnabled(); }));
    EXPECT_EQ(app::g_busy.load(), 0);
}

TEST_F(VelmoraDlgTest, EnterAndEscapeDoNothing) {
    // Each key goes to the window, to a page and to the focused exit button. QDialog rejects on
    // Escape by default, so staying visible shows the window overrides that.
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        QTest::keyClick(&window_, static_cast<Qt::Key>(key));
        QTest::keyClick(Page(0), static_cast<Qt::Key>(key));
        window_.ExitButton().setFocus();
        QTest::keyClick(&window_.ExitButton(), static_cast<Qt::Key>(key));
        EXPECT_TRUE(window_.isVisible());
    }
}

TEST_F(VelmoraDlgTest, ExitButtonClosesAtOnceWhenIdle) {
    QTest::mouseClick(&window_.ExitButton(), Qt::LeftButton);
    EXPECT_FALSE(window_.isVisible());
    // Closing through the exit button must leave the dialog's result as Rejected.
    EXPECT_EQ(window_.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace zomera::gui
