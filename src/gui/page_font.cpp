// Page font: made on each call, so no font outlives the application object that owns its glyph caches.
#include "gui/page_font.h"

#include "gui/controls/font_substitutes.h"

namespace zomera::gui {

namespace {
constexpr int kPageFontCellHeight = 16;
}  // namespace

QFont PageFont() {
    return controls::MakeCellHeightFont(QStringLiteral("MS UI gothic"), kPageFontCellHeight);
}

}  // namespace zomera::gui
