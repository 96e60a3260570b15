// Font substitutes: Linux fonts for the Windows face names the window's texts ask for, sized by cell height.
#pragma once

#include <QFont>
#include <QString>

namespace zomera::controls {

// "MS UI gothic" and "MS Shell Dlg" are not on Linux: both map to the IPA gothic fonts, which hold every Japanese
// character the window shows. Call once after the application object exists.
void InstallFontSubstitutes();

// A font of `family` whose cell height (ascent + descent) is at most `cellHeight` pixels, as large as allowed.
QFont MakeCellHeightFont(const QString& family, int cellHeight, QFont::Weight weight = QFont::Normal);

}  // namespace zomera::controls
