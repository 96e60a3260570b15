// Drawings of the button tiles, the logo and the progress bar pictures, made with QPainter.
#include "gui/controls/bitmap_art.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "gui/controls/bitmap_resources.h"

namespace zomera::controls::art {

namespace {

constexpr int kTileWidth = 140;
constexpr int kTileHeight = 134;
constexpr int kTileRadius = 14;
constexpr int kBarWidth = 510;
constexpr int kBarHeight = 25;

struct IconPalette {
    QColor page, outline, label, arrow, body, screen, base, lines;
};

IconPalette PaletteOf(IconColours colours) {
    switch (colours) {
        case IconColours::Coloured:
            return {{250, 250, 250}, {80, 84, 92},   {46, 160, 67},   {247, 148, 29},
                    {58, 62, 72},    {78, 140, 210}, {150, 155, 165}, {120, 124, 130}};
        case IconColours::AllBlue:
            return {{226, 236, 250}, {30, 80, 170},   {62, 112, 204}, {40, 92, 204},
                    {30, 70, 160},   {112, 162, 230}, {84, 124, 204}, {62, 112, 204}};
        case IconColours::Grey:
            break;
    }
    return {{236, 236, 236}, {140, 140, 140}, {172, 172, 172}, {160, 160, 160},
            {128, 128, 128}, {186, 186, 186}, {166, 166, 166}, {160, 160, 160}};
}

// A picture of `size` logical pixels drawn at `scale` device pixels each, filled with `ground`.
QImage Canvas(QSize size, qreal scale, const QColor& ground) {
    QImage image((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(ground);
    return image;
}

// The tile: a rounded rectangle on the transparent colour. Drawn without antialiasing so the corners stay exactly
// the transparent colour and no blended edge pixel comes near it.
QImage BlankTile(TileGround ground, qreal scale) {
    QImage image = Canvas({kTileWidth, kTileHeight}, scale, QColor::fromRgb(kTileTransparent));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor grey(214, 214, 214);
    const QColor highlighted(198, 226, 250);
    const QColor rim(51, 102, 204);
    painter.setPen(Qt::NoPen);
    if (ground == TileGround::PressedRim) {
        painter.setBrush(rim);
        painter.drawRoundedRect(QRectF(0, 0, kTileWidth, kTileHeight), kTileRadius, kTileRadius);
        painter.setBrush(QColor(200, 200, 200));
        painter.drawRoundedRect(QRectF(4, 4, kTileWidth - 8, kTileHeight - 8), kTileRadius - 4, kTileRadius - 4);
    } else {
        painter.setBrush(ground == TileGround::Highlighted ? highlighted : grey);
        painter.drawRoundedRect(QRectF(0, 0, kTileWidth, kTileHeight), kTileRadius, kTileRadius);
    }
    return image;
}

// Outlines are 2 logical pixels wide on whole coordinates and hairlines 1 pixel wide on half coordinates, so every
// stroke covers whole pixels at 1× and at 2×.
constexpr qreal kOutline = 2;

// A laptop: the lid with its display, and the keyboard base as a trapezoid under it, wider by `overhang` each side.
void DrawLaptop(QPainter& painter, const IconPalette& palette, const QRect& lid, int overhang) {
    painter.setPen(QPen(palette.outline, kOutline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(palette.body);
    painter.drawRoundedRect(lid, 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.screen);
    painter.drawRect(lid.adjusted(5, 5, -5, -4));
    const QPolygonF base({QPointF(lid.left(), lid.bottom() + 1), QPointF(lid.right() + 1, lid.bottom() + 1),
                          QPointF(lid.right() + 1 + overhang, lid.bottom() + 9),
                          QPointF(lid.left() - overhang, lid.bottom() + 9)});
    painter.setPen(QPen(palette.outline, kOutline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(palette.base);
    painter.drawPolygon(base);
}

// A document with a folded top-right corner, a coloured label and text lines.
void DrawDocument(QPainter& painter, const IconPalette& palette, const QRect& sheet) {
    const int fold = 12;
    const int right = sheet.right() + 1;
    const int bottom = sheet.bottom() + 1;
    QPainterPath outline;
    outline.moveTo(sheet.left(), sheet.top());
    outline.lineTo(right - fold, sheet.top());
    outline.lineTo(right, sheet.top() + fold);
    outline.lineTo(right, bottom);
    outline.lineTo(sheet.left(), bottom);
    outline.closeSubpath();
    painter.setPen(QPen(palette.outline, kOutline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(palette.page);
    painter.drawPath(outline);
    // The fold's back, inside the corner.
    painter.setBrush(palette.base);
    painter.drawPolygon(QPolygonF({QPointF(right - fold, sheet.top()), QPointF(right - fold, sheet.top() + fold),
                                   QPointF(right, sheet.top() + fold)}));
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.label);
    painter.drawRect(QRect(sheet.left() + 6, sheet.top() + 8, sheet.width() - fold - 10, 8));
    painter.setPen(QPen(palette.lines, kOutline, Qt::SolidLine, Qt::FlatCap));
    for (int y = sheet.top() + 26; y < bottom - 6; y += 7)
        painter.drawLine(QPointF(sheet.left() + 6, y), QPointF(right - 6, y));
}

// A straight arrow from `tail` to `tip`: a shaft of `width` and a head of `head` length, twice as wide as long
// across, filled without an outline so that nothing thin crosses the drawing under it.
void DrawArrow(QPainter& painter, const IconPalette& palette, const QPointF& tail, const QPointF& tip, qreal width,
               qreal head) {
    const QLineF unit = QLineF(tail, tip).unitVector();
    const QPointF direction(unit.dx(), unit.dy());
    const QPointF normal(-direction.y(), direction.x());
    const QPointF neck = tip - direction * head;
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.arrow);
    painter.drawPolygon(
        QPolygonF({tail + normal * (width / 2), neck + normal * (width / 2), neck + normal * head * 0.7, tip,
                   neck - normal * head * 0.7, neck - normal * (width / 2), tail - normal * (width / 2)}));
}

}  // namespace

QImage UploadTile(IconColours colours, TileGround ground, qreal scale) {
    QImage image = BlankTile(ground, scale);
    const IconPalette palette = PaletteOf(colours);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The document at the top left, the laptop across the bottom, the arrow rising at the right between them:
    // the arrow's tail stays above the laptop's lid and its head clear of the document.
    DrawDocument(painter, palette, QRect(26, 14, 48, 56));
    DrawLaptop(painter, palette, QRect(26, 82, 88, 28), 10);
    DrawArrow(painter, palette, QPointF(100, 76), QPointF(100, 18), 10, 17);
    return image;
}

QImage ImportTile(IconColours colours, TileGround ground, qreal scale) {
    QImage image = BlankTile(ground, scale);
    const IconPalette palette = PaletteOf(colours);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The score sheet at the top left, the notebook at the bottom right, the arrow between them touching neither.
    const QRect sheet(16, 14, 46, 58);
    painter.setPen(QPen(palette.outline, kOutline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(palette.page);
    painter.drawRect(sheet);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.label);
    painter.drawRect(QRect(sheet.left() + 1, sheet.top() + 1, sheet.width() - 1, 9));
    painter.setPen(QPen(palette.lines, 1));
    for (int y = sheet.top() + 19; y < sheet.bottom() - 2; y += 9)
        painter.drawLine(QPointF(sheet.left() + 1, y + 0.5), QPointF(sheet.right(), y + 0.5));
    for (int x = sheet.left() + 12; x < sheet.right() - 2; x += 11)
        painter.drawLine(QPointF(x + 0.5, sheet.top() + 10), QPointF(x + 0.5, sheet.bottom()));
    painter.setPen(QPen(palette.outline, kOutline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(sheet);
    DrawLaptop(painter, palette, QRect(72, 74, 54, 32), 8);
    DrawArrow(painter, palette, QPointF(70, 30), QPointF(100, 64), 9, 15);
    return image;
}

QImage Logo(int size, qreal scale) {
    QImage image = Canvas({size, size}, scale, QColor(0, 140, 70));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 100.0;
    const bool lettering = size >= 64;
    const QPointF centre(50 * unit, (lettering ? 40 : 50) * unit);
    const qreal radius = (lettering ? 26 : 36) * unit;
    painter.setPen(QPen(Qt::white, 5 * unit));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    // A flag on its pole inside the ring.
    const QPointF poleFoot = centre + QPointF(-radius * 0.25, radius * 0.6);
    const QPointF poleTop = centre + QPointF(-radius * 0.25, -radius * 0.65);
    painter.setPen(QPen(Qt::white, 3.5 * unit, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(poleFoot, poleTop);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(
        QPolygonF({poleTop, poleTop + QPointF(radius * 0.75, radius * 0.25), poleTop + QPointF(0, radius * 0.5)}));
    if (lettering) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(static_cast<int>(14 * unit));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 74 * unit, size, 20 * unit), Qt::AlignCenter, QStringLiteral("KORRIN"));
    }
    return image;
}

QImage ProgressFilled(qreal scale) {
    QImage image = Canvas({kBarWidth, kBarHeight}, scale, Qt::black);
    QPainter painter(&image);
    for (int y = 0; y < kBarHeight; ++y) {
        QColor colour;
        if (y < 2) {
            colour = QColor(196, 240, 196);  // the light top edge
        } else {
            const int step = (y - 2) * 60 / (kBarHeight - 3);
            colour = QColor(72 - step / 2, 188 - step, 84 - step / 2);
        }
        painter.fillRect(QRect(0, y, kBarWidth, 1), colour);
    }
    return image;
}

QImage ProgressEmpty(qreal scale) {
    QImage image = Canvas({kBarWidth, kBarHeight}, scale, Qt::black);
    QPainter painter(&image);
    for (int y = 0; y < kBarHeight; ++y) {
        const int shade = 232 - y * 24 / (kBarHeight - 1);
        painter.fillRect(QRect(0, y, kBarWidth, 1), QColor(shade, shade, shade));
    }
    return image;
}

}  // namespace zomera::controls::art
