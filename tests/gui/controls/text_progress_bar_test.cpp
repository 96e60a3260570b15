// Text progress bar: caption rules, fill edge in pixels, the two text colours, repaints only on change.
#include "gui/controls/text_progress_bar.h"

#include <gtest/gtest.h>

#include <thread>

#include <QTest>

#include "gui/controls/bitmap_resources.h"
#include "gui/gui_support.h"

namespace zomera::controls {
namespace {

using test::HasColour;
using test::PaintCounter;
using test::Picture;

// One caption case: a value in the range 0 to 100, an optional text, and the caption expected.
struct CaptionRow {
    const char* name;
    int value;
    const char* text;
    const char* caption;
};

// Percentages worked by hand in double arithmetic: 29 / 100 * 100 = 28.999999999999996, truncated to 28.
const CaptionRow kCaptionRows[] = {
    {"nothing at the minimum", 0, "", ""},
    {"29 shows 28", 29, "", "28%"},
    {"57 shows 56", 57, "", "56%"},
    {"58 shows 57", 58, "", "57%"},
    {"the maximum shows 100", 100, "", "100%"},
    {"a text replaces the percentage", 50, "完了しました。", "完了しました。"},
    {"a text shows at the minimum too", 0, "プレーデータがありません。", "プレーデータがありません。"},
};

// By the same arithmetic, 57 / 100 × 100 = 56.99999999999999 shows 56 and 58 gives
// 57.99999999999999, showing 57. A non-empty text wins over the percentage, even at the minimum.
TEST(ProgressCaption, FollowsTheTextAndTruncatedPercentageRules) {
    for (const auto& row : kCaptionRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProgressCaption(row.value, 0, 100, QString::fromUtf8(row.text)), QString::fromUtf8(row.caption));
    }
}

class TextProgressBarTest : public ::testing::Test {
  protected:
    // 510×25 is the size of both progress pictures, so bar pixels compare one to one with the
    // pictures' pixels.
    void SetUp() override {
        bar_.SetRange(0, 100);
        bar_.resize(510, 25);
        bar_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar_));
    }
    TextProgressBar bar_;
    // Both pictures are loaded at 1×, matching the unscaled bar.
    const QImage filled_ = LoadDrawing(Drawing::ProgressFilled);
    const QImage empty_ = LoadDrawing(Drawing::ProgressEmpty);
};

TEST_F(TextProgressBarTest, EmptyBarAtZeroIsTheGreyPictureWithoutText) {
    bar_.SetValue(0);
    // At the minimum with no text, the whole bar must equal the empty picture exactly.
    EXPECT_EQ(Picture(bar_), empty_);
}

TEST_F(TextProgressBarTest, BorderFramesTheBarInTheTextColour) {
    bar_.SetBordered(true);
    bar_.SetValue(50);  // 508 inner columns × 0.5: inner columns 0 … 253 filled
    const QImage picture = Picture(bar_);
    // The frame is drawn in the window text colour. (255, 0) lies on the top line, right above the
    // fill edge.
    const QColor line = bar_.palette().color(QPalette::WindowText);
    for (const QPoint corner : {QPoint(0, 0), QPoint(509, 0), QPoint(0, 24), QPoint(509, 24), QPoint(255, 0)})
        EXPECT_EQ(picture.pixelColor(corner), line) << corner.x() << "," << corner.y();
    // Inside the border both pictures start from their own origin, moved one pixel right and down.
    // So bar pixel (1, 1) is filled pixel (0, 0).
    EXPECT_EQ(picture.pixelColor(1, 1), filled_.pixelColor(0, 0));
    EXPECT_EQ(picture.pixelColor(254, 2), filled_.pixelColor(253, 1));
    // Bar column 255 is inner column 254, the first unfilled one, so it shows the empty picture's
    // column 254.
    EXPECT_EQ(picture.pixelColor(255, 2), empty_.pixelColor(254, 1));
}

TEST_F(TextProgressBarTest, FillEdgeSitsAtTheTruncatedWidth) {
    bar_.SetValue(29);  // 510 × 0.29 = 147.9: columns 0 … 146 filled
    const QImage picture = Picture(bar_);
    EXPECT_EQ(picture.pixelColor(146, 1), filled_.pixelColor(146, 1));
    EXPECT_EQ(picture.pixelColor(147, 1), empty_.pixelColor(147, 1));
    // This guards the two checks above. If the pictures matched here, the edge checks would prove
    // nothing.
    EXPECT_NE(filled_.pixelColor(146, 1), empty_.pixelColor(147, 1));
}

TEST_F(TextProgressBarTest, TextIsDrawnInTheColourThatContrastsWithEachPart) {
    bar_.SetText(QStringLiteral("完了しました。"));
    // 510 × 0.5 = 255.
    bar_.SetValue(50);  // edge at 255, inside the centred text
    const QImage picture = Picture(bar_);
    const QColor overFilled = bar_.palette().color(QPalette::Base);
    const QColor overEmpty = bar_.palette().color(QPalette::Highlight);
    // Text over the filled part is drawn in Base and text over the empty part in Highlight.
    // Neither colour may appear on the other side of the edge.
    EXPECT_TRUE(HasColour(picture, QRect(0, 0, 255, 25), overFilled));
    EXPECT_FALSE(HasColour(picture, QRect(255, 0, 255, 25), overFilled));
    EXPECT_TRUE(HasColour(picture, QRect(255, 0, 255, 25), overEmpty));
    EXPECT_FALSE(HasColour(picture, QRect(0, 0, 255, 25), overEmpty));
}

TEST_F(TextProgressBarTest, FullBarShowsThePercentageOverTheGreenPicture) {
    bar_.SetValue(100);
    const QImage picture = Picture(bar_);
    // At the maximum the fill reaches the last column, 509.
    EXPECT_EQ(picture.pixelColor(509, 1), filled_.pixelColor(509, 1));
    EXPECT_TRUE(HasColour(picture, picture.rect(), bar_.palette().color(QPalette::Base)));
}

// A repeated identical text or value causes no paint. After the resize to 400, the same value 40
// changes the fill width from 204 (510 × 0.4) to 160 (400 × 0.4), so it paints once more.
TEST_F(TextProgressBarTest, RepaintsOnlyWhenTheFillWidthOrTheTextChanges) {
    PaintCounter paints(bar_);
    bar_.SetText(QStringLiteral("abc"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.Count() == 1; }));
    bar_.SetText(QStringLiteral("abc"));
    // Letting the event loop run would deliver any queued paint before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.Count(), 1);

    bar_.SetValue(40);
    EXPECT_EQ(paints.Count(), 2);  // at once, without waiting for the event loop
    bar_.SetValue(40);
    EXPECT_EQ(bar_.Value(), 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.Count(), 2);

    bar_.resize(400, 25);
    QCoreApplication::processEvents();
    const int afterResize = paints.Count();
    bar_.SetValue(40);
    // Exactly one paint follows that value change, and it happens before the call returns.
    EXPECT_EQ(paints.Count(), afterResize + 1);
}

TEST_F(TextProgressBarTest, CallsFromAWorkerRepaintOnTheWindowThread) {
    PaintCounter paints(bar_);
    // Both calls come from another thread. Joining first makes sure they are done before the test
    // waits for the paint.
    std::thread worker([this] {
        bar_.SetValue(75);
        bar_.SetText(QStringLiteral("書き込み中"));
    });
    worker.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.Count() >= 1; }));
    // The paint must run on the bar's own thread, not on the worker's.
    EXPECT_EQ(paints.LastThread(), bar_.thread());
    EXPECT_EQ(bar_.Value(), 75);
    EXPECT_EQ(bar_.Text(), QStringLiteral("書き込み中"));
}

}  // namespace
}  // namespace zomera::controls
