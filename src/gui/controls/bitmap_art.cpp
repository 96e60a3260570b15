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

// The tile: a rounded rectangle on the transparent colour. Drawn without antialiasing so the corners stay exactly
// the transparent colour and no blended edge pixel comes near it.
QImage BlankTile(TileGround ground) {
    QImage image(kTileWidth, kTileHeight, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(kTileTransparent));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor grey(214, 214, 214);
    const QColor highlighted(198, 226, 250);
    const QColor rim(51, 102, 204);
    painter.setPen(Qt::NoPen);
    if (ground == TileGround::PressedRim) {
        painter.setBrush(rim);
        painter.drawRoundedRect(QRect(0, 0, kTileWidth, kTileHeight), kTileRadius, kTileRadius);
        painter.setBrush(QColor(200, 200, 200));
        painter.drawRoundedRect(QRect(4, 4, kTileWidth - 8, kTileHeight - 8), kTileRadius - 4, kTileRadius - 4);
    } else {
        painter.setBrush(ground == TileGround::Highlighted ? highlighted : grey);
        painter.drawRoundedRect(QRect(0, 0, kTileWidth, kTileHeight), kTileRadius, kTileRadius);
    }
    return image;
}

void DrawLaptop(QPainter& painter, const IconPalette& palette, const QRectF& screen, qreal baseOverhang) {
    painter.setPen(QPen(palette.outline, 1.5));
    painter.setBrush(palette.body);
    painter.drawRoundedRect(screen, 4, 4);
    painter.setBrush(palette.screen);
    painter.setPen(Qt::NoPen);
    painter.drawRect(screen.adjusted(5, 5, -5, -4));
    const QPolygonF base({QPointF(screen.left(), screen.bottom()), QPointF(screen.right(), screen.bottom()),
                          QPointF(screen.right() + baseOverhang, screen.bottom() + 10),
                          QPointF(screen.left() - baseOverhang, screen.bottom() + 10)});
    painter.setPen(QPen(palette.outline, 1.5));
    painter.setBrush(palette.base);
    painter.drawPolygon(base);
}

void DrawDocument(QPainter& painter, const IconPalette& palette, const QRectF& sheet) {
    const qreal fold = 10;
    QPainterPath outline;
    outline.moveTo(sheet.topLeft());
    outline.lineTo(sheet.right() - fold, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + fold);
    outline.lineTo(sheet.bottomRight());
    outline.lineTo(sheet.bottomLeft());
    outline.closeSubpath();
    painter.setPen(QPen(palette.outline, 1.5));
    painter.setBrush(palette.page);
    painter.drawPath(outline);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.label);
    painter.drawRect(QRectF(sheet.left() + 6, sheet.top() + 8, sheet.width() - 18, 9));
    painter.setPen(QPen(palette.lines, 2));
    for (qreal y = sheet.top() + 24; y < sheet.bottom() - 5; y += 7)
        painter.drawLine(QPointF(sheet.left() + 6, y), QPointF(sheet.right() - 6, y));
}

void DrawArrow(QPainter& painter, const IconPalette& palette, const QPointF& tail, const QPointF& tip) {
    const QLineF shaft(tail, tip);
    const QLineF unit = shaft.unitVector();
    const QPointF direction(unit.dx(), unit.dy());
    const QPointF normal(-direction.y(), direction.x());
    const qreal head = 16;
    const QPointF neck = tip - direction * head;
    painter.setPen(QPen(palette.arrow, 8, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(tail, neck);
    painter.setPen(QPen(palette.outline, 1));
    painter.setBrush(palette.arrow);
    painter.drawPolygon(QPolygonF({tip, neck + normal * 11, neck - normal * 11}));
}

}  // namespace

QImage UploadTile(IconColours colours, TileGround ground) {
    QImage image = BlankTile(ground);
    const IconPalette palette = PaletteOf(colours);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawDocument(painter, palette, QRectF(46, 10, 48, 52));
    DrawLaptop(painter, palette, QRectF(34, 76, 72, 34), 12);
    DrawArrow(painter, palette, QPointF(96, 100), QPointF(96, 50));
    return image;
}

QImage ImportTile(IconColours colours, TileGround ground) {
    QImage image = BlankTile(ground);
    const IconPalette palette = PaletteOf(colours);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF sheet(14, 12, 52, 64);
    painter.setPen(QPen(palette.outline, 1.5));
    painter.setBrush(palette.page);
    painter.drawRect(sheet);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.label);
    painter.drawRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 10));
    painter.setPen(QPen(palette.lines, 1));
    for (qreal y = sheet.top() + 19; y < sheet.bottom(); y += 9)
        painter.drawLine(QPointF(sheet.left(), y), QPointF(sheet.right(), y));
    for (qreal x = sheet.left() + 13; x < sheet.right(); x += 13)
        painter.drawLine(QPointF(x, sheet.top() + 10), QPointF(x, sheet.bottom()));
    DrawLaptop(painter, palette, QRectF(62, 64, 62, 40), 10);
    DrawArrow(painter, palette, QPointF(58, 44), QPointF(92, 80));
    return image;
}

QImage Logo(int size) {
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(0, 140, 70));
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

QImage ProgressFilled() {
    QImage image(kBarWidth, kBarHeight, QImage::Format_RGB32);
    for (int y = 0; y < kBarHeight; ++y) {
        QColor colour;
        if (y < 2) {
            colour = QColor(196, 240, 196);  // the light top edge
        } else {
            const int step = (y - 2) * 60 / (kBarHeight - 3);
            colour = QColor(72 - step / 2, 188 - step, 84 - step / 2);
        }
        for (int x = 0; x < kBarWidth; ++x) image.setPixelColor(x, y, colour);
    }
    return image;
}

QImage ProgressEmpty() {
    QImage image(kBarWidth, kBarHeight, QImage::Format_RGB32);
    for (int y = 0; y < kBarHeight; ++y) {
        const int shade = 232 - y * 24 / (kBarHeight - 1);
        for (int x = 0; x < kBarWidth; ++x) image.setPixelColor(x, y, QColor(shade, shade, shade));
    }
    return image;
}

}  // namespace zomera::controls::art
