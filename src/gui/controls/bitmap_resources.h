// Bitmap resources by id: the pictures of the buttons, the logo and the progress bar, drawn once on first use.
#pragma once

#include <QIcon>
#include <QImage>

namespace zomera::controls {

// Resource ids. Button tiles are 140 × 134 with rounded corners in the transparent colour kTileTransparent.
enum BitmapId : int {
    kIconApplication = 128,
    kBitmapImportIdle = 137,            // play data: score sheet into a notebook, grey ground
    kBitmapImportHover = 138,           // the same on a highlighted ground
    kBitmapImportPressed = 139,         // the same with a pressed look
    kBitmapUploadIdle = 140,            // firmware and course: document, upward arrow, laptop; grey tile
    kBitmapUploadHover = 141,           // the same on a light-blue tile
    kBitmapUploadPressed = 142,         // the same on a grey tile with a blue rim
    kBitmapLogo = 145,                  // 100 × 100, white mark and lettering on a green square
    kBitmapUploadOfflineHover = 148,    // all-blue icon on a light-blue tile
    kBitmapUploadOfflinePressed = 149,  // grey icon on a grey tile with a blue rim
    kBitmapImportOfflineIdle = 150,     // greyed import picture
    kBitmapImportOfflineHover = 151,    // greyed on a highlighted ground
    kBitmapImportOfflinePressed = 152,  // greyed with a pressed look
    kBitmapUploadOfflineIdle = 153,     // grey icon on a grey tile
    kBitmapProgressFilled = 154,        // 510 × 25 green bar with a light top edge
    kBitmapProgressEmpty = 156,         // 510 × 25 grey bar
};

// The colour of the tiles' corners, which the buttons treat as transparent.
inline constexpr QRgb kTileTransparent = 0xFF00FFFF;

// A copy of bitmap `id` (24-bit colour) drawn at `scale` device pixels per pixel (its device pixel ratio); its
// size in pixels is the size above. A null image for an id that is not a bitmap. Safe from any thread.
QImage LoadBitmapResource(int id, qreal scale = 1);

// Icon 128 in the sizes the window system asks for.
QIcon LoadApplicationIcon();

}  // namespace zomera::controls
