// The window with its real pages on the simulated watch: each tab holds its page class, and the pages follow the
// connection the window's own monitor finds.
#include "gui/page_maker.h"

#include <gtest/gtest.h>

#include <QTest>

#include "core/sim/demo_content.h"
#include "core/sim/sim_transport.h"
#include "gui/course_data_page.h"
#include "gui/firmware_page.h"
#include "gui/information_page.h"
#include "gui/play_data_page.h"
#include "gui/swing_parameter_page.h"
#include "gui/velmora_dlg.h"

namespace zomera::gui {
namespace {

// Builds the window with MakeDevicePages over a simulated transport carrying the demo content.
// Each tab is then checked with qobject_cast, which yields null when the page at that tab is of
// any other class.
TEST(PageMaker, WindowPagesFollowTheWatchTheMonitorConnects) {
    CVelmoraDlg window(MakeDevicePages, std::make_unique<sim::SimTransport>(sim::DemoContent(), sim::SimOptions{}));
    const HostedPages& pages = window.Pages();
    auto* playData = qobject_cast<PlayDataPage*>(pages.AtTab(0));
    auto* firmware = qobject_cast<FirmwarePage*>(pages.AtTab(2));
    ASSERT_NE(playData, nullptr);
    EXPECT_NE(qobject_cast<CourseDataPage*>(pages.AtTab(1)), nullptr);
    ASSERT_NE(firmware, nullptr);
    EXPECT_NE(qobject_cast<InformationPage*>(pages.AtTab(3)), nullptr);
    EXPECT_NE(qobject_cast<SwingParameterPage*>(pages.AtTab(4)), nullptr);

    // These values appear only after the window's own monitor has connected to the simulated
    // watch, so both checks poll with qWaitFor instead of reading once. 138 and 137 are the hover
    // and idle image ids the page must end up with.
    EXPECT_TRUE(QTest::qWaitFor([&] { return playData->HoverImageId() == 138 && playData->IdleImageId() == 137; }));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return firmware->VersionLabel().text() == QStringLiteral("ファームウェアバージョン 1.05.007"); }));
}

// With a null transport the maker still builds a real InformationPage at tab 3, while tab 0 holds
// something that is not a PlayDataPage. The last check requires that real page to be parented to
// the window's tab widget.
TEST(PageMaker, WithoutALinkOnlyTheInformationPageIsReal) {
    CVelmoraDlg window(MakeDevicePages, nullptr);
    EXPECT_NE(qobject_cast<InformationPage*>(window.Pages().AtTab(3)), nullptr);
    EXPECT_EQ(qobject_cast<PlayDataPage*>(window.Pages().AtTab(0)), nullptr);
    EXPECT_EQ(window.Pages().AtTab(3)->parentWidget(), &window.Tabs());
}

}  // namespace
}  // namespace zomera::gui
