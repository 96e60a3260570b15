// Bitmap resources: which drawing each id is, made once and handed out as copies.
#include "gui/controls/bitmap_resources.h"

#include <map>
#include <mutex>

#include "gui/controls/bitmap_art.h"

namespace zomera::controls {

namespace {

using art::IconColours;
using art::TileGround;

QImage Draw(int id) {
    switch (id) {
        case kBitmapImportIdle:
            return art::ImportTile(IconColours::Coloured, TileGround::Grey);
        case kBitmapImportHover:
            return art::ImportTile(IconColours::Coloured, TileGround::Highlighted);
        case kBitmapImportPressed:
            return art::ImportTile(IconColours::Coloured, TileGround::PressedRim);
        case kBitmapImportOfflineIdle:
            return art::ImportTile(IconColours::Grey, TileGround::Grey);
        case kBitmapImportOfflineHover:
            return art::ImportTile(IconColours::Grey, TileGround::Highlighted);
        case kBitmapImportOfflinePressed:
            return art::ImportTile(IconColours::Grey, TileGround::PressedRim);
        case kBitmapUploadIdle:
            return art::UploadTile(IconColours::Coloured, TileGround::Grey);
        case kBitmapUploadHover:
            return art::UploadTile(IconColours::Coloured, TileGround::Highlighted);
        case kBitmapUploadPressed:
            return art::UploadTile(IconColours::Coloured, TileGround::PressedRim);
        case kBitmapUploadOfflineHover:
            return art::UploadTile(IconColours::AllBlue, TileGround::Highlighted);
        case kBitmapUploadOfflinePressed:
            return art::UploadTile(IconColours::Grey, TileGround::PressedRim);
        case kBitmapUploadOfflineIdle:
            return art::UploadTile(IconColours::Grey, TileGround::Grey);
        case kBitmapLogo:
            return art::Logo(100);
        case kBitmapProgressFilled:
            return art::ProgressFilled();
        case kBitmapProgressEmpty:
            return art::ProgressEmpty();
        default:
            return {};
    }
}

}  // namespace

QImage LoadBitmapResource(int id) {
    static std::mutex mutex;
    static std::map<int, QImage> drawn;
    const std::lock_guard lock(mutex);
    auto found = drawn.find(id);
    if (found == drawn.end()) found = drawn.emplace(id, Draw(id)).first;
    return found->second;
}

QIcon LoadApplicationIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(QPixmap::fromImage(art::Logo(size)));
    return icon;
}

}  // namespace zomera::controls
