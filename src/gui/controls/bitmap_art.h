// The drawings behind the bitmap resources; each function paints one picture from nothing, at `scale` device pixels
// per pixel (the picture's device pixel ratio), so that it stays sharp on a scaled screen.
#pragma once

#include <QImage>

namespace zomera::controls::art {

enum class IconColours { Coloured, AllBlue, Grey };
enum class TileGround { Grey, Highlighted, PressedRim };

// Firmware and course pages: a labelled document and an upward arrow above a laptop, on a 140 × 134 tile.
QImage UploadTile(IconColours colours, TileGround ground, qreal scale = 1);
// Play data page: a score sheet and an arrow into a notebook computer, on a 140 × 134 tile.
QImage ImportTile(IconColours colours, TileGround ground, qreal scale = 1);
// The maker's logo: a white mark and lettering on a green square of `size` pixels (lettering from 64 up).
QImage Logo(int size, qreal scale = 1);
QImage ProgressFilled(qreal scale = 1);
QImage ProgressEmpty(qreal scale = 1);

}  // namespace zomera::controls::art
