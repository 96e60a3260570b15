// The three big-button pages (firmware, course data, play data) in a window: the images follow the connected flag
// within a timer tick, a click while not connected is refused with the check-connection box, and a cancelled file
// dialog leaves the page as before with the bar at 0 and no text.
#include "gui/image_button_page.h"

#include <QFileDialog>
#include <QMessageBox>

#include "gui/course_page.h"
#include "gui/firmware_page.h"
#include "gui/page_fixture.h"
#include "gui/play_page.h"

namespace zomera::app {
namespace {

using MakePage = ImageButtonPage* (*)(PageContext context, QWidget* parent);

struct PageRow {
    const char* name;
    MakePage make;
    int connectedIn, connectedOut;
    int offlineIn, offlineOut;
    int refusingImage;
    int busyImage;
};

const PageRow kPages[] = {
    {"firmware", [](PageContext c, QWidget* p) -> ImageButtonPage* { return new firmware::CDialog1(c, p); }, 141, 140,
     148, 153, 149, 142},
    {"course data", [](PageContext c, QWidget* p) -> ImageButtonPage* { return new course::CDialog2(c, p); }, 141, 140,
     148, 153, 149, 142},
    {"play data", [](PageContext c, QWidget* p) -> ImageButtonPage* { return new playdata::CDialog6(c, p); }, 138, 137,
     151, 150, 152, 139},
};

class ImageButtonPageTest : public test::PageFixture {
  protected:
    static bool Shows(const ImageButtonPage& page, int in, int out) {
        return page.InImageId() == in && page.OutImageId() == out;
    }
};

TEST_F(ImageButtonPageTest, ImagesFollowTheConnectedFlagWithinATick) {
    for (const auto& row : kPages) {
        SCOPED_TRACE(row.name);
        connected_ = 0;
        ImageButtonPage* page = row.make(Context(), &window_);
        EXPECT_TRUE(Shows(*page, row.offlineIn, row.offlineOut));
        EXPECT_EQ(page->Button().geometry(), QRect(18, 43, 140, 134));
        EXPECT_EQ(page->Description().geometry(), QRect(165, 43, 504, 134));
        connected_ = 1;
        EXPECT_TRUE(WaitFor([&] { return Shows(*page, row.connectedIn, row.connectedOut); }, kTickLimitMs));
        connected_ = 0;
        EXPECT_TRUE(WaitFor([&] { return Shows(*page, row.offlineIn, row.offlineOut); }, kTickLimitMs));
        delete page;
    }
}

TEST_F(ImageButtonPageTest, ClickWhileNotConnectedShowsTheCheckConnectionBox) {
    for (const auto& row : kPages) {
        SCOPED_TRACE(row.name);
        connected_ = 0;
        ImageButtonPage* page = row.make(Context(), &window_);
        progress_.SetValue(40);
        progress_.SetText(QStringLiteral("old"));
        bool asked = false;
        test::WhenModal<QMessageBox>(window_, [&](QMessageBox* box) {
            asked = true;
            EXPECT_EQ(box->text(), QStringLiteral("端末とUSBの接続を確認してください"));
            EXPECT_EQ(box->windowTitle(), QStringLiteral(" "));
            EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
            EXPECT_TRUE(Shows(*page, row.refusingImage, 0));
            EXPECT_EQ(progress_.Value(), 0);
            EXPECT_EQ(progress_.Text(), QString());
            box->button(QMessageBox::Ok)->click();
        });
        page->Button().click();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(Shows(*page, row.offlineIn, row.offlineOut));
        EXPECT_TRUE(page->Button().isEnabled());
        delete page;
    }
}

TEST_F(ImageButtonPageTest, CancelledDialogRestoresThePairAndLeavesTheBarEmpty) {
    for (const auto& row : kPages) {
        SCOPED_TRACE(row.name);
        connected_ = 1;
        ImageButtonPage* page = row.make(Context(), &window_);
        progress_.SetValue(40);
        progress_.SetText(QStringLiteral("old"));
        bool asked = false;
        test::WhenModal<QFileDialog>(window_, [&](QFileDialog* dialog) {
            asked = true;
            EXPECT_TRUE(Shows(*page, row.busyImage, 0));
            EXPECT_FALSE(page->Button().isEnabled());
            dialog->reject();
        });
        page->Button().click();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(Shows(*page, row.connectedIn, row.connectedOut));
        EXPECT_TRUE(page->Button().isEnabled());
        EXPECT_EQ(progress_.Value(), 0);
        EXPECT_EQ(progress_.Text(), QString());
        EXPECT_EQ(app::g_busy.load(), 0);
        delete page;
    }
}

}  // namespace
}  // namespace zomera::app
