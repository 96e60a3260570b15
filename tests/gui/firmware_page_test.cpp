// Firmware page in a window: an update through the simulated watch, and the version text following the connection.
#include "gui/firmware_page.h"

#include <chrono>
#include <iostream>

#include "core/sim/demo_samples.h"
#include "gui/button_record.h"
#include "gui/page_fixture.h"
#include "support/temp_dir.h"
#include "support/upload_requests.h"

namespace zomera::gui {
namespace {

using namespace std::chrono_literals;
using Images = test::RecordedImages;

class FirmwarePageTest : public test::PageFixture {};

TEST_F(FirmwarePageTest, ChosenImageIsWrittenWithTheButtonHeldUntilTheEnd) {
    connected_ = true;
    auto* page = new FirmwarePage(Context(), &window_);
    test::TempDir folder;
    const auto image = sim::DemoFirmwareImage();
    test::WriteFileBytes(folder / "firmware.bin", image);
    test::ButtonRecord record(*page);
    AnswerFileDialog(QString::fromStdString((folder / "firmware.bin").string()),
                     [](QFileDialog* dialog) { EXPECT_EQ(dialog->windowTitle(), QStringLiteral("開く")); });
    page->Button().click();
    ASSERT_TRUE(WaitForDone());
    EXPECT_TRUE(WaitFor([&] { return page->Button().isEnabled(); }));
    EXPECT_EQ(sim_.transport.Received("firmware.bin"), image);
    EXPECT_EQ(progress_.Value(), 100);
    EXPECT_EQ(record.images, (Images{{pages::ButtonImage::UploadPressed, std::nullopt},
                                     {pages::ButtonImage::UploadHover, pages::ButtonImage::UploadIdle}}));
    EXPECT_EQ(record.enabled, (std::vector<bool>{false, true}));
    EXPECT_EQ(busyEntered_.load(), 1);
    EXPECT_FALSE(busyShown_.load());
}

TEST_F(FirmwarePageTest, VersionTextFollowsTheConnectionWhileThePageIsHidden) {
    auto* page = new FirmwarePage(Context(), &window_);
    ASSERT_FALSE(page->isVisible());
    EXPECT_EQ(page->VersionLabel().text(), QString());
    connected_ = true;
    // The demo watch runs firmware major 1, minor 5, build 7.
    EXPECT_TRUE(
        WaitFor([&] { return page->VersionLabel().text() == QStringLiteral("ファームウェアバージョン 1.05.007"); },
                kTickLimitMs));
    connected_ = false;
    EXPECT_TRUE(WaitFor([&] { return page->VersionLabel().text().isEmpty(); }, kTickLimitMs));
}

TEST_F(FirmwarePageTest, AWatchSilentOnTheVersionQueryNeverHoldsUpTheWindowAndClosingEndsTheQuery) {
    // Request 1 is the identity query, 2 the version query, which the watch never answers. The limit is far
    // beyond the waits below: a tick that waited for the reply would hold the window past them.
    test::SimLink silent(sim::DemoContent(), test::KeepRequests({{sim::FaultKind::Timeout, 2, 1}}), 60s);
    ASSERT_TRUE(silent.link.Connect().ok());
    auto* page = new FirmwarePage({silent.link, connected_, host_}, &window_);
    int ticks = 0;
    QObject::connect(&page->Timer(), &QTimer::timeout, page, [&ticks] { ++ticks; });
    connected_ = true;
    // Checks only from here on: the page and the query must be ended below before the link goes.
    EXPECT_TRUE(
        WaitFor([&] { return test::RequestsWith(silent.transport.Requests(), device::Command::FirmwareVersion) == 1; },
                kTickLimitMs));
    // The window's own timer goes on ticking while the query waits, and no tick asks again.
    const int asked = ticks;
    EXPECT_TRUE(WaitFor([&] { return ticks >= asked + 2; }));
    EXPECT_EQ(test::RequestsWith(silent.transport.Requests(), device::Command::FirmwareVersion), 1);
    EXPECT_EQ(page->VersionLabel().text(), QString());

    const auto closing = std::chrono::steady_clock::now();
    host_.Shutdown();  // what closing the window does first
    const auto closed = std::chrono::steady_clock::now();
    EXPECT_FALSE(silent.link.IsConnected()) << "the query ended by its limit, not by the window closing";
    std::cout << "the pending version query ended "
              << std::chrono::duration_cast<std::chrono::milliseconds>(closed - closing).count()
              << " ms after the window began to close\n";
    delete page;  // before the link it keeps
}

}  // namespace
}  // namespace zomera::gui
