// Page font: made on each call, so no font outlives the application object that owns its glyph caches.
#include "gui/page_font.h"

#include <QFontMetrics>
#include <QString>

#include "gui/controls/font_substitutes.h"

namespace zomera::gui {

namespace {
constexpr int kPageFontCellHeight = 16;
// 8 points at 96 dots per inch, rounded as a Windows font height is.
constexpr int kTemplateFontPixels = 11;
// The templates are laid out in dialog units of 6 × 13 pixels per 4 × 8 units: an average letter 6 pixels wide.
constexpr int kTemplateLetterWidth = 6;

// The average width of the Latin letters, rounded, as dialog units measure a font.
int AverageLetterWidth(const QFont& font) {
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return (QFontMetrics(font).horizontalAdvance(letters) + letters.size() / 2) / letters.size();
}
}  // namespace

QFont PageFont() {
    return controls::MakeCellHeightFont(QStringLiteral("MS UI gothic"), kPageFontCellHeight);
}

QFont TemplateFont() {
    // The gothic that stands in for the template's font has wider letters, so it steps down from 8 points until
    // its letters are as wide as the layout's units expect.
    QFont font(QStringLiteral("MS Shell Dlg"));
    for (int pixels = kTemplateFontPixels; pixels > kTemplateFontPixels / 2; --pixels) {
        font.setPixelSize(pixels);
        if (AverageLetterWidth(font) <= kTemplateLetterWidth) break;
    }
    return font;
}

}  // namespace zomera::gui
