// Firmware page in a window: an update through the simulated watch, and the version text following the connection.
#include "gui/firmware_page.h"

#include "core/course/demo_samples.h"
#include "gui/button_record.h"
#include "gui/page_fixture.h"
#include "support/temp_dir.h"

namespace zomera::gui {
namespace {

using Images = test::RecordedImages;

class FirmwarePageTest : public test::PageFixture {};

TEST_F(FirmwarePageTest, ChosenImageIsWrittenWithTheButtonHeldUntilTheEnd) {
    connected_ = true;
    auto* page = new FirmwarePage(Context(), &window_);
    test::TempDir folder;
    const auto image = course::DemoFirmwareImage();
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

}  // namespace
}  // namespace zomera::gui
