// Drawings: how each is painted, made once and handed out as copies.
#include "gui/controls/bitmap_resources.h"

#include <map>
#include <mutex>

#include "gui/controls/bitmap_art.h"

namespace zomera::controls {

namespace {

using art::IconColours;
using art::TileGround;

// Paints a fresh picture on each call; only LoadDrawing keeps results. The offline upload hover is
// the one offline picture painted with all-blue icon colours, the others grey.
QImage Draw(Drawing drawing, qreal scale) {
    switch (drawing) {
        case Drawing::ImportIdle:
            return art::ImportTile(IconColours::Coloured, TileGround::Grey, scale);
        case Drawing::ImportHover:
            return art::ImportTile(IconColours::Coloured, TileGround::Highlighted, scale);
        case Drawing::ImportPressed:
            return art::ImportTile(IconColours::Coloured, TileGround::PressedRim, scale);
        case Drawing::ImportOfflineIdle:
            return art::ImportTile(IconColours::Grey, TileGround::Grey, scale);
        case Drawing::ImportOfflineHover:
            return art::ImportTile(IconColours::Grey, TileGround::Highlighted, scale);
        case Drawing::ImportOfflinePressed:
            return art::ImportTile(IconColours::Grey, TileGround::PressedRim, scale);
        case Drawing::UploadIdle:
            return art::UploadTile(IconColours::Coloured, TileGround::Grey, scale);
        case Drawing::UploadHover:
            return art::UploadTile(IconColours::Coloured, TileGround::Highlighted, scale);
        case Drawing::UploadPressed:
            return art::UploadTile(IconColours::Coloured, TileGround::PressedRim, scale);
        case Drawing::UploadOfflineHover:
            return art::UploadTile(IconColours::AllBlue, TileGround::Highlighted, scale);
        case Drawing::UploadOfflinePressed:
            return art::UploadTile(IconColours::Grey, TileGround::PressedRim, scale);
        case Drawing::UploadOfflineIdle:
            return art::UploadTile(IconColours::Grey, TileGround::Grey, scale);
        case Drawing::Logo:
            return art::Logo(100, scale);
        case Drawing::ProgressFilled:
            return art::ProgressFilled(scale);
        case Drawing::ProgressEmpty:
            return art::ProgressEmpty(scale);
    }
    // A value no case names gets a null image, which LoadDrawing stores like any other.
    return {};
}

}  // namespace

// The lock is held while painting, so two threads asking for the same new drawing and scale paint
// it once. Scales compare exactly, so 1.25 and 1.2500001 are two entries, and no entry is ever
// dropped.
QImage LoadDrawing(Drawing drawing, qreal scale) {
    static std::mutex mutex;
    static std::map<std::pair<Drawing, qreal>, QImage> drawn;
    const std::lock_guard lock(mutex);
    const std::pair key{drawing, scale};
    auto found = drawn.find(key);
    if (found == drawn.end()) found = drawn.emplace(key, Draw(drawing, scale)).first;
    // The QImage returned is an implicitly shared copy: a caller painting on it detaches its own
    // pixels and leaves the stored picture as drawn.
    return found->second;
}

// These logos bypass the cache and are drawn at scale 1; sizes from 64 up carry the lettering,
// smaller ones only the ring and flag.
QIcon LoadApplicationIcon() {
    QIcon icon;
    // Drawn at each size in whole pixels, so a scaled screen picks a larger drawing rather than an enlarged one.
    for (int size : {16, 24, 32, 48, 64, 96, 128, 256}) icon.addPixmap(QPixmap::fromImage(art::Logo(size)));
    return icon;
}

}  // namespace zomera::controls
