// The pages' button pictures and the controls' drawings: the two names of each picture, side by side.
#include "gui/button_drawings.h"

namespace zomera::gui {

// Maps a page's picture to the drawing with the same name, case by case rather than by integer
// value, so the two enums may order their values differently.
controls::Drawing DrawingOf(pages::ButtonImage image) {
    using controls::Drawing;
    using pages::ButtonImage;
    // Without a default label, compilers that warn on unhandled enumerators flag a ButtonImage
    // value added here without a case.
    switch (image) {
        case ButtonImage::UploadIdle:
            return Drawing::UploadIdle;
        case ButtonImage::UploadHover:
            return Drawing::UploadHover;
        case ButtonImage::UploadPressed:
            return Drawing::UploadPressed;
        case ButtonImage::UploadOfflineIdle:
            return Drawing::UploadOfflineIdle;
        case ButtonImage::UploadOfflineHover:
            return Drawing::UploadOfflineHover;
        case ButtonImage::UploadOfflinePressed:
            return Drawing::UploadOfflinePressed;
        case ButtonImage::ImportIdle:
            return Drawing::ImportIdle;
        case ButtonImage::ImportHover:
            return Drawing::ImportHover;
        case ButtonImage::ImportPressed:
            return Drawing::ImportPressed;
        case ButtonImage::ImportOfflineIdle:
            return Drawing::ImportOfflineIdle;
        case ButtonImage::ImportOfflineHover:
            return Drawing::ImportOfflineHover;
        case ButtonImage::ImportOfflinePressed:
            return Drawing::ImportOfflinePressed;
    }
    // Reached only by a value no case names, such as an integer cast to ButtonImage; it then gets
    // the idle upload drawing.
    return Drawing::UploadIdle;
}

}  // namespace zomera::gui
