// The big-button pages in a window: images by connection, the refusal while unconnected, a cancelled file dialog.
#include "gui/image_button_page.h"

#include <QFileDialog>
#include <QMessageBox>

#include "gui/course_data_page.h"
#include "gui/firmware_page.h"
#include "gui/page_fixture.h"
#include "gui/play_data_page.h"

namespace zomera::gui {
namespace {

using MakePage = ImageButtonPage* (*)(pages::PageContext context, QWidget* parent);
using Image = pages::ButtonImage;

// One row per page type: the factory that builds it, and the images it should show in each state.
// The connected and offline fields are hover/idle pairs. refusingImage is the single image shown
// while the check-connection box is open, and busyImage the single image shown while the file
// dialog is open.
struct PageRow {
    const char* name;
    MakePage make;
    pages::ButtonImage connectedHover, connectedIdle;
    pages::ButtonImage offlineHover, offlineIdle;
    pages::ButtonImage refusingImage;
    pages::ButtonImage busyImage;
};

// All three pages run through the same test bodies. Firmware and course data expect the Upload
// images, play data the Import ones. Each factory returns the page as ImageButtonPage* so the
// tests can treat them alike.
const PageRow kPages[] = {
    {"firmware", [](pages::PageContext c, QWidget* p) -> ImageButtonPage* { return new FirmwarePage(c, p); },
     Image::UploadHover, Image::UploadIdle, Image::UploadOfflineHover, Image::UploadOfflineIdle,
     Image::UploadOfflinePressed, Image::UploadPressed},
    {"course data", [](pages::PageContext c, QWidget* p) -> ImageButtonPage* { return new CourseDataPage(c, p); },
     Image::UploadHover, Image::UploadIdle, Image::UploadOfflineHover, Image::UploadOfflineIdle,
     Image::UploadOfflinePressed, Image::UploadPressed},
    {"play data", [](pages::PageContext c, QWidget* p) -> ImageButtonPage* { return new PlayDataPage(c, p); },
     Image::ImportHover, Image::ImportIdle, Image::ImportOfflineHover, Image::ImportOfflineIdle,
     Image::ImportOfflinePressed, Image::ImportPressed},
};

class ImageButtonPageTest : public test::PageFixture {
  protected:
    // True only when both images match. Passing std::nullopt as `idle` asks for a page that shows
    // just its hover image, as it does while refusing or busy.
    static bool Shows(const ImageButtonPage& page, pages::ButtonImage hover, std::optional<pages::ButtonImage> idle) {
        return page.HoverImage() == hover && page.IdleImage() == idle;
    }
};

// Each row starts unconnected, checks the layout, then flips connected_ both ways. The page only
// notices on its timer, so each change is awaited for up to kTickLimitMs rather than checked at
// once.
TEST_F(ImageButtonPageTest, ImagesFollowTheConnectedFlagWithinATick) {
    for (const auto& row : kPages) {
        SCOPED_TRACE(row.name);
        connected_ = false;
        ImageButtonPage* page = row.make(Context(), &window_);
        EXPECT_TRUE(Shows(*page, row.offlineHover, row.offlineIdle));
        // The same button and description geometry holds for every page in kPages.
        EXPECT_EQ(page->Button().geometry(), QRect(18, 43, 140, 134));
        EXPECT_EQ(page->Description().geometry(), QRect(165, 43, 504, 134));
        connected_ = true;
        EXPECT_TRUE(WaitFor([&] { return Shows(*page, row.connectedHover, row.connectedIdle); }, kTickLimitMs));
        connected_ = false;
        EXPECT_TRUE(WaitFor([&] { return Shows(*page, row.offlineHover, row.offlineIdle); }, kTickLimitMs));
        // Deleted before the next row so that only one page sits in window_ at a time.
        delete page;
    }
}

TEST_F(ImageButtonPageTest, ClickWhileNotConnectedShowsTheCheckConnectionBox) {
    for (const auto& row : kPages) {
        SCOPED_TRACE(row.name);
        connected_ = false;
        ImageButtonPage* page = row.make(Context(), &window_);
        // Non-empty bar values set beforehand, so the checks inside the box show that the click
        // clears the bar before the box appears.
        progress_.SetValue(40);
        progress_.SetText(QStringLiteral("old"));
        bool asked = false;
        // Registered before the click. The click only returns once the box is dismissed, so this
        // handler runs while the page is still refusing, and it must press Ok for the test to go
        // on.
        test::WhenModal<QMessageBox>(window_, [&](QMessageBox* box) {
            asked = true;
            EXPECT_EQ(box->text(), QStringLiteral("端末とUSBの接続を確認してください"));
            EXPECT_EQ(box->windowTitle(), QStringLiteral(" "));
            EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
            EXPECT_TRUE(Shows(*page, row.refusingImage, std::nullopt));
            EXPECT_EQ(progress_.Value(), 0);
            EXPECT_EQ(progress_.Text(), QString());
            box->button(QMessageBox::Ok)->click();
        });
        page->Button().click();
        // Confirms the box actually appeared; without this flag a click that showed nothing would
        // pass.
        EXPECT_TRUE(asked);
        EXPECT_TRUE(Shows(*page, row.offlineHover, row.offlineIdle));
        EXPECT_TRUE(page->Button().isEnabled());
        delete page;
    }
}

// Connected, so the click opens the file dialog instead of refusing. While it is open, the button
// is disabled and shows only the busy image. Cancelling must undo all of that and clear the bar.
TEST_F(ImageButtonPageTest, CancelledDialogRestoresThePairAndLeavesTheBarEmpty) {
    for (const auto& row : kPages) {
        SCOPED_TRACE(row.name);
        connected_ = true;
        ImageButtonPage* page = row.make(Context(), &window_);
        progress_.SetValue(40);
        progress_.SetText(QStringLiteral("old"));
        bool asked = false;
        test::WhenModal<QFileDialog>(window_, [&](QFileDialog* dialog) {
            asked = true;
            EXPECT_TRUE(Shows(*page, row.busyImage, std::nullopt));
            EXPECT_FALSE(page->Button().isEnabled());
            dialog->reject();
        });
        page->Button().click();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(Shows(*page, row.connectedHover, row.connectedIdle));
        EXPECT_TRUE(page->Button().isEnabled());
        EXPECT_EQ(progress_.Value(), 0);
        EXPECT_EQ(progress_.Text(), QString());
        // The cancel path must also leave the host's busy state, or tabs and closing would stay
        // refused.
        EXPECT_FALSE(host_.IsBusy());
        delete page;
    }
}

}  // namespace
}  // namespace zomera::gui
