// Drawings: every drawing has its size; tiles have exactly-cyan corners.
#include "gui/controls/bitmap_resources.h"

#include <gtest/gtest.h>

namespace zomera::controls {
namespace {

// One drawing: a name for the trace, the Drawing value to load, and the size it must have at ratio
// 1.
struct SizeRow {
    const char* name;
    Drawing drawing;
    QSize size;
};

// Tiles are 140×134, the logo is 100×100, and the progress pictures are 510×25. The tile-only
// tests select rows by size, so a new tile needs only this size to be checked.
const SizeRow kSizeRows[] = {
    {"import idle", Drawing::ImportIdle, {140, 134}},
    {"import hover", Drawing::ImportHover, {140, 134}},
    {"import pressed", Drawing::ImportPressed, {140, 134}},
    {"upload idle", Drawing::UploadIdle, {140, 134}},
    {"upload hover", Drawing::UploadHover, {140, 134}},
    {"upload pressed", Drawing::UploadPressed, {140, 134}},
    {"logo", Drawing::Logo, {100, 100}},
    {"upload offline hover", Drawing::UploadOfflineHover, {140, 134}},
    {"upload offline pressed", Drawing::UploadOfflinePressed, {140, 134}},
    {"import offline idle", Drawing::ImportOfflineIdle, {140, 134}},
    {"import offline hover", Drawing::ImportOfflineHover, {140, 134}},
    {"import offline pressed", Drawing::ImportOfflinePressed, {140, 134}},
    {"upload offline idle", Drawing::UploadOfflineIdle, {140, 134}},
    {"progress filled", Drawing::ProgressFilled, {510, 25}},
    {"progress empty", Drawing::ProgressEmpty, {510, 25}},
};

TEST(BitmapResources, EveryIdHasItsSize) {
    for (const auto& row : kSizeRows) {
        SCOPED_TRACE(row.name);
        // Called without a ratio, LoadDrawing gives the 1× picture, whose pixel size is the listed
        // size.
        EXPECT_EQ(LoadDrawing(row.drawing).size(), row.size);
    }
}

TEST(BitmapResources, TileCornersAreExactlyCyanAndTheirCentresAreNot) {
    const QColor cyan(0, 255, 255);
    for (const auto& row : kSizeRows) {
        // Other sizes have no cyan corners to check, so they are skipped here.
        if (row.size != QSize(140, 134)) continue;
        SCOPED_TRACE(row.name);
        const QImage tile = LoadDrawing(row.drawing);
        // These are the four extreme pixels, 0 and 139 across and 0 and 133 down.
        for (QPoint corner : {QPoint(0, 0), QPoint(139, 0), QPoint(0, 133), QPoint(139, 133)})
            EXPECT_EQ(tile.pixelColor(corner), cyan);
        // The centre and the top-edge middle must not be cyan. This keeps the cyan confined to the
        // corners, not the edge or the face.
        EXPECT_NE(tile.pixelColor(70, 67), cyan);
        EXPECT_NE(tile.pixelColor(70, 0), cyan);
    }
}

TEST(BitmapResources, PicturesAreDrawnAtTheDevicePixelRatio) {
    const QColor cyan(0, 255, 255);
    for (const auto& row : kSizeRows) {
        SCOPED_TRACE(row.name);
        // Asking for ratio 2 must give a 2× picture that still lays out at the 1× size: pixel size
        // doubles, device-independent size stays the same.
        const QImage sharp = LoadDrawing(row.drawing, 2);
        EXPECT_EQ(sharp.size(), row.size * 2);
        EXPECT_EQ(sharp.devicePixelRatio(), 2);
        EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(row.size));
        if (row.size != QSize(140, 134)) continue;
        EXPECT_EQ(sharp.pixelColor(0, 0), cyan);
        // (279, 267) is the last pixel of 280×268, so the doubled tile is still cyan right to its
        // corner.
        EXPECT_EQ(sharp.pixelColor(279, 267), cyan);
        // Drawn anew, not the 1× picture enlarged: the drawing's edges fall between the enlarged pixels.
        QImage enlarged = LoadDrawing(row.drawing).scaled(row.size * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        enlarged.setDevicePixelRatio(2);
        // Converting both to RGB32 makes the comparison depend on pixel values only.
        EXPECT_NE(sharp.convertToFormat(QImage::Format_RGB32), enlarged.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(BitmapResources, ApplicationIconHasPictures) {
    // Passes as long as the icon can produce a non-null 32×32 pixmap.
    EXPECT_FALSE(LoadApplicationIcon().pixmap(32, 32).isNull());
}

}  // namespace
}  // namespace zomera::controls
