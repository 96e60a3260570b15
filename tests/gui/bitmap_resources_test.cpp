// Bitmap resources: every id the pages use exists at its size; tiles have exactly-cyan corners.
#include "gui/controls/bitmap_resources.h"

#include <gtest/gtest.h>

namespace zomera::controls {
namespace {

// One drawing: a name for the trace, the resource id passed to LoadDrawing, and its size at a
// pixel ratio of 1.
struct SizeRow {
    const char* name;
    int id;
    QSize size;
};

// The button tiles are all 140×134, the logo is 100×100, and the two progress pictures are 510×25.
// The tests below pick out tiles by the 140×134 size alone.
const SizeRow kSizeRows[] = {
    {"import idle", 137, {140, 134}},
    {"import hover", 138, {140, 134}},
    {"import pressed", 139, {140, 134}},
    {"upload idle", 140, {140, 134}},
    {"upload hover", 141, {140, 134}},
    {"upload pressed", 142, {140, 134}},
    {"logo", 145, {100, 100}},
    {"upload offline hover", 148, {140, 134}},
    {"upload offline pressed", 149, {140, 134}},
    {"import offline idle", 150, {140, 134}},
    {"import offline hover", 151, {140, 134}},
    {"import offline pressed", 152, {140, 134}},
    {"upload offline idle", 153, {140, 134}},
    {"progress filled", 154, {510, 25}},
    {"progress empty", 156, {510, 25}},
};

TEST(BitmapResources, EveryIdHasItsSize) {
    for (const auto& row : kSizeRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LoadDrawing(row.id).size(), row.size);
    }
    // An id without a drawing gives a null image rather than an error.
    EXPECT_TRUE(LoadDrawing(146).isNull());
}

TEST(BitmapResources, TileCornersAreExactlyCyanAndTheirCentresAreNot) {
    const QColor cyan(0, 255, 255);
    for (const auto& row : kSizeRows) {
        // Only tile-sized rows are checked. Their last column is 139 and their last row is 133.
        if (row.size != QSize(140, 134)) continue;
        SCOPED_TRACE(row.name);
        const QImage tile = LoadDrawing(row.id);
        for (QPoint corner : {QPoint(0, 0), QPoint(139, 0), QPoint(0, 133), QPoint(139, 133)})
            EXPECT_EQ(tile.pixelColor(corner), cyan);
        // Two points must not be cyan: the centre (70, 67) and the middle of the top edge (70, 0).
        // So the cyan does not run along the whole edge or fill the face.
        EXPECT_NE(tile.pixelColor(70, 67), cyan);
        EXPECT_NE(tile.pixelColor(70, 0), cyan);
    }
}

// At ratio 2 each picture has twice the pixels in each direction, but it reports the same
// device-independent size, so layouts stay the same.
TEST(BitmapResources, PicturesAreDrawnAtTheDevicePixelRatio) {
    const QColor cyan(0, 255, 255);
    for (const auto& row : kSizeRows) {
        SCOPED_TRACE(row.name);
        const QImage sharp = LoadDrawing(row.id, 2);
        EXPECT_EQ(sharp.size(), row.size * 2);
        EXPECT_EQ(sharp.devicePixelRatio(), 2);
        EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(row.size));
        if (row.size != QSize(140, 134)) continue;
        EXPECT_EQ(sharp.pixelColor(0, 0), cyan);
        // (279, 267) is the bottom-right pixel of the 280×268 picture.
        EXPECT_EQ(sharp.pixelColor(279, 267), cyan);
        // Drawn anew, not the 1× picture enlarged: the drawing's edges fall between the enlarged pixels.
        QImage enlarged = LoadDrawing(row.id).scaled(row.size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        enlarged.setDevicePixelRatio(2);
        // Both pictures are converted to RGB32 first, so only pixel values are compared and a
        // difference in format alone cannot make them differ.
        EXPECT_NE(sharp.convertToFormat(QImage::Format_RGB32), enlarged.convertToFormat(QImage::Format_RGB32));
    }
}

// Only checks that the icon gives a non-null 32×32 pixmap.
TEST(BitmapResources, ApplicationIconHasPictures) {
    EXPECT_FALSE(LoadApplicationIcon().pixmap(32, 32).isNull());
}

}  // namespace
}  // namespace zomera::controls
