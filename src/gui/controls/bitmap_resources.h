// Drawings by name: the pictures of the buttons, the logo and the progress bar, drawn once on first use.
#pragma once

#include <QIcon>
#include <QImage>

namespace zomera::controls {

// Button tiles are 140 × 134 with rounded corners in the transparent colour kTileTransparent.
enum class Drawing {
    ImportIdle,            // play data: score sheet into a notebook, grey ground
    ImportHover,           // the same on a highlighted ground
    ImportPressed,         // the same with a pressed look
    UploadIdle,            // firmware and course: document, upward arrow, laptop; grey tile
    UploadHover,           // the same on a light-blue tile
    UploadPressed,         // the same on a grey tile with a blue rim
    Logo,                  // 100 × 100, white mark and lettering on a green square
    UploadOfflineHover,    // all-blue icon on a light-blue tile
    UploadOfflinePressed,  // grey icon on a grey tile with a blue rim
    ImportOfflineIdle,     // greyed import picture
    ImportOfflineHover,    // greyed on a highlighted ground
    ImportOfflinePressed,  // greyed with a pressed look
    UploadOfflineIdle,     // grey icon on a grey tile
    ProgressFilled,        // 510 × 25 green bar with a light top edge
    ProgressEmpty,         // 510 × 25 grey bar
};

// The colour of the tiles' corners, which the buttons treat as transparent.
inline constexpr QRgb kTileTransparent = 0xFF00FFFF;

// A copy of `drawing` (24-bit colour) drawn at `scale` device pixels per pixel (its device pixel ratio); its size
// in pixels is the size above. Safe from any thread.
QImage LoadDrawing(Drawing drawing, qreal scale = 1);

// The application's icon, the logo in the sizes the window system asks for.
QIcon LoadApplicationIcon();

}  // namespace zomera::controls
