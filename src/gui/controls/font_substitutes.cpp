// Font substitutes: the gothic families behind the Windows face names, and the step-down to a cell height.
#include "gui/controls/font_substitutes.h"

#include <QFontMetrics>
#include <QStringList>

namespace zomera::controls {

namespace {
// IPAPGothic is proportional like "MS UI gothic"; IPAGothic is the fixed-pitch fallback of the same package.
const QStringList kGothicFamilies = {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")};
}  // namespace

void InstallFontSubstitutes() {
    for (const char* face : {"MS UI gothic", "MS UI Gothic", "MS Shell Dlg", "MS Shell Dlg 2"})
        QFont::insertSubstitutions(QString::fromLatin1(face), kGothicFamilies);
}

QFont MakeCellHeightFont(const QString& family, int cellHeight, QFont::Weight weight) {
    QFont font(family);
    font.setWeight(weight);
    font.setStyleHint(QFont::SansSerif);
    // Windows gives the height of the character cell; Qt sizes the em square. Step down until the cell fits.
    for (int pixels = cellHeight; pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        if (metrics.ascent() + metrics.descent() <= cellHeight) break;
    }
    return font;
}

}  // namespace zomera::controls
