// Image button: see-through colour, hover and idle images, no hover when dragged onto, pressed shift, clicks.
#include "gui/controls/image_button.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "gui/controls/bitmap_resources.h"
#include "gui/gui_support.h"

namespace zomera::controls {
namespace {

using test::Picture;

// Three colours far apart, so one pixel read tells the hover image, the idle image and the face
// apart.
const QColor kHoverColour(200, 40, 40);
const QColor kIdleColour(40, 40, 200);
const QColor kFaceColour(10, 120, 10);

// The 20×20 default matches the button's size in the fixture, so a solid image covers the whole
// button.
QImage Solid(const QColor& colour, QSize size = {20, 20}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class ImageButtonTest : public ::testing::Test {
  protected:
    // The 20×20 button sits at (10, 10) in a 100×100 parent. With the border off, image pixels map
    // one to one onto button pixels.
    void SetUp() override {
        parent_.resize(100, 100);
        button_ = new ImageButton(&parent_);
        button_->setGeometry(10, 10, 20, 20);
        button_->SetBorderDrawn(false);
        // The face colour is set for hovered, idle and focused alike, so an uncovered pixel reads
        // kFaceColour whichever of these states the button is in.
        for (auto state :
             {ImageButton::FaceState::Hovered, ImageButton::FaceState::Idle, ImageButton::FaceState::Focused})
            button_->SetFaceColour(state, kFaceColour);
        parent_.show();
        // Pictures and pointer moves only work once the window is actually exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent_));
    }
    // (10, 10) is the middle of the 20×20 button.
    QColor Centre() { return Picture(*button_).pixelColor(10, 10); }
    // Moves the pointer off and then onto the button (a move to where the pointer already is sends nothing).
    void Hover() {
        // (80, 80) lies outside the button, which covers 10 to 29 on both axes.
        QTest::mouseMove(&parent_, QPoint(80, 80));
        QTest::mouseMove(button_, QPoint(10, 10));
        // Hover arrives through queued events, so the test waits for it rather than checking at
        // once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return button_->IsPointerOver(); }));
    }

    QWidget parent_;
    ImageButton* button_ = nullptr;
};

struct MaskRow {
    const char* name;
    QColor pixel;
    bool showsFace;
};

// Each row other than the first is one unit off the transparent colour (0, 255, 255) in a single
// channel.
const MaskRow kMaskRows[] = {
    {"exactly the transparent colour shows the face", QColor(0, 255, 255), true},
    {"red one unit off shows the image", QColor(1, 255, 255), false},
    {"green one unit off shows the image", QColor(0, 254, 255), false},
    {"blue one unit off shows the image", QColor(0, 255, 254), false},
};

TEST_F(ImageButtonTest, OnlyExactlyTheTransparentColourShowsTheFace) {
    QImage image = Solid(kIdleColour);
    // Row i is placed at pixel (5, 5 + i) of the idle image.
    for (int row = 0; row < 4; ++row) image.setPixelColor(5, 5 + row, kMaskRows[row].pixel);
    EXPECT_TRUE(button_->SetImages(image, qRgb(0, 255, 255)));
    const QImage picture = Picture(*button_);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(kMaskRows[row].name);
        // Only the exact transparent colour lets the face through. Every near miss is drawn as the
        // image's own pixel.
        EXPECT_EQ(picture.pixelColor(5, 5 + row), kMaskRows[row].showsFace ? kFaceColour : kMaskRows[row].pixel);
    }
}

// No face colour is set and the button is flat. The window colour (251) is deliberately unlike the
// button colour (239), so the test shows which one is painted behind the see-through pixels.
TEST(ImageButtonFace, WithoutAFaceColourShowsWhatLiesBehind) {
    // A background unlike the palette's button colour, as a style's tab pane is.
    const QColor behind(251, 251, 251);
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, behind);
    palette.setColor(QPalette::Button, QColor(239, 239, 239));
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    parent.resize(60, 60);
    auto* button = new ImageButton(&parent);
    // The button is 30×30 and the image 20×20, so the centred image starts at offset 5. Image
    // pixel (0, 0) lands on (5, 5) and image pixel (1, 1) on (6, 6).
    button->setGeometry(10, 10, 30, 30);
    button->SetFlat(true);
    button->SetBorderDrawn(false);
    QImage image = Solid(kIdleColour);
    image.setPixelColor(0, 0, QColor(0, 255, 255));
    ASSERT_TRUE(button->SetImages(image, qRgb(0, 255, 255)));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    const QImage picture = Picture(parent);
    EXPECT_EQ(picture.pixelColor(10 + 5, 10 + 5), behind);  // the see-through corner of the centred image
    EXPECT_EQ(picture.pixelColor(10 + 1, 10 + 1), behind);  // the face around the image
    EXPECT_EQ(picture.pixelColor(10 + 6, 10 + 6), kIdleColour);
}

// The face colour equals the tile's corner cyan, so see-through corners come out as the tile's own
// pixels. The button rendered into a ratio-2 target must then match the ratio-2 drawing pixel for
// pixel.
TEST(ImageButtonScale, ImagesByIdAreDrawnAtThePaintersDevicePixelRatio) {
    QWidget parent;
    auto* button = new ImageButton(&parent);
    button->SetFlat(true);
    button->SetBorderDrawn(false);
    button->SetFaceColour(ImageButton::FaceState::Idle, QColor(0, 255, 255));  // the tile's own corner colour
    ASSERT_TRUE(button->SetDrawings(Drawing::UploadIdle, kTileTransparent));
    button->setGeometry(0, 0, 140, 134);
    QImage picture(280, 268, QImage::Format_RGB32);
    picture.setDevicePixelRatio(2);
    button->render(&picture);
    const QImage tile = LoadDrawing(Drawing::UploadIdle, 2).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), tile.size());
    // Every pixel is compared, but only the first difference is reported, so a mismatch gives one
    // readable message and a count.
    int differing = 0;
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            if (picture.pixel(x, y) != tile.pixel(x, y) && differing++ == 0)
                ADD_FAILURE() << "first difference at " << x << "," << y << ": " << std::hex << picture.pixel(x, y)
                              << " drawn, " << tile.pixel(x, y) << " in the picture";
    EXPECT_EQ(differing, 0);
}

TEST_F(ImageButtonTest, WithoutAHoverImageOnlyTheFaceIsDrawn) {
    // A null hover image makes SetImages return false, and the button shows only its face.
    EXPECT_FALSE(button_->SetImages(QImage(), 0));
    EXPECT_EQ(Centre(), kFaceColour);
}

TEST_F(ImageButtonTest, HoverShowsTheHoverImageAndLeavingTheIdleImage) {
    // With both images set, the idle image shows until the pointer is over the button.
    button_->SetImages(Solid(kHoverColour), 0, Solid(kIdleColour), 0);
    EXPECT_EQ(Centre(), kIdleColour);
    Hover();
    EXPECT_EQ(Centre(), kHoverColour);
    QTest::mouseMove(&parent_, QPoint(80, 80));
    // The pointer leaving also arrives through events, so the test waits for the hover to clear
    // before reading the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button_->IsPointerOver(); }));
    EXPECT_EQ(Centre(), kIdleColour);
}

TEST_F(ImageButtonTest, HoverImageAloneShowsInEveryState) {
    // With a single image there is nothing else to fall back to, so the hover image shows even
    // when not hovered.
    button_->SetImages(Solid(kHoverColour), 0);
    EXPECT_EQ(Centre(), kHoverColour);
    Hover();
    EXPECT_EQ(Centre(), kHoverColour);
}

TEST_F(ImageButtonTest, DraggingOntoTheButtonDoesNotLightIt) {
    button_->SetImages(Solid(kHoverColour), 0, Solid(kIdleColour), 0);
    // A move with the left button held but no button changing is how a drag arrives. The button
    // must not take it as the pointer entering.
    QMouseEvent drag(QEvent::MouseMove, QPointF(10, 10), button_->mapToGlobal(QPointF(10, 10)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button_, &drag);
    EXPECT_FALSE(button_->IsPointerOver());
    EXPECT_EQ(Centre(), kIdleColour);
}

// A yellow marker at (3, 4) of the hover image must appear at (4, 5) while the button is pressed.
TEST_F(ImageButtonTest, PressingShowsTheHoverImageOnePixelRightAndDown) {
    QImage hover = Solid(kHoverColour);
    hover.setPixelColor(3, 4, Qt::yellow);
    button_->SetImages(hover, 0, Solid(kIdleColour), 0);
    // The button is pressed without hovering first, so the pressed look does not depend on an
    // earlier hover.
    QTest::mousePress(button_, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(button_->isDown());
    const QImage picture = Picture(*button_);
    EXPECT_EQ(picture.pixelColor(4, 5), QColor(Qt::yellow));
    EXPECT_EQ(picture.pixelColor(3, 4), kHoverColour);
    // (0, 0) is left uncovered by the one-pixel shift.
    EXPECT_EQ(picture.pixelColor(0, 0), kFaceColour);  // the uncovered column and row show the face
    QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(10, 10));
    // After release the shift is gone, so (4, 5) is no longer the marker.
    EXPECT_NE(Picture(*button_).pixelColor(4, 5), QColor(Qt::yellow));
}

TEST_F(ImageButtonTest, DoubleClickGivesTwoClicks) {
    QSignalSpy clicks(button_, &QAbstractButton::clicked);
    // What the window system sends for a double click: press, release, double-click press, release.
    QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(10, 10));
    // The second press arrives as a double-click event. It must still count as a press, or only
    // one click would be signalled.
    QMouseEvent secondPress(QEvent::MouseButtonDblClick, QPointF(10, 10), button_->mapToGlobal(QPointF(10, 10)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button_, &secondPress);
    QTest::mouseRelease(button_, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 2);
}

TEST_F(ImageButtonTest, DisablingAHoveredButtonClearsTheHover) {
    button_->SetImages(Solid(kHoverColour), 0, Solid(kIdleColour), 0);
    Hover();
    // Disabling the button clears the hover at once, with no event-loop wait before the checks.
    button_->setEnabled(false);
    EXPECT_FALSE(button_->IsPointerOver());
    EXPECT_EQ(Centre(), kIdleColour);
}

}  // namespace
}  // namespace zomera::controls
