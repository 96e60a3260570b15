// Image button: image choice, see-through colour, flat face and frame, hover tracking.
#include "gui/controls/image_button.h"

#include <algorithm>

#include <qdrawutil.h>
#include <QMouseEvent>
#include <QPainter>

#include "gui/controls/bitmap_resources.h"

namespace zomera::controls {

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent) {
    // No face colour by default: the parent's background shows through, whatever the style paints there (a tab
    // pane is lighter than the button colour in some styles).
    // Hover is tracked without a held button, so moves must arrive without one.
    setMouseTracking(true);
}

// The key and each pixel both get their alpha byte forced to full before the comparison, so only
// the colour channels decide a match. Matching pixels become 0, which is fully see-through.
// Converting to ARGB32 first makes each scanline a row of QRgb values, whatever the source format.
QImage ImageButton::Mask(const QImage& image, QRgb transparent) {
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent | 0xFF000000u;
    for (int y = 0; y < masked.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((row[x] | 0xFF000000u) == key) row[x] = 0;
    }
    return masked;
}

// The drawings are forgotten first, so that a later paint at a new scale does not load them again
// over the images given here.
bool ImageButton::SetImages(const QImage& hover, QRgb hoverTransparent, const QImage& idle, QRgb idleTransparent) {
    hoverDrawing_.reset();
    idleDrawing_.reset();
    const bool held = HoldImages(hover, hoverTransparent, idle, idleTransparent);
    update();
    return held;
}

bool ImageButton::HoldImages(const QImage& hover, QRgb hoverTransparent, const QImage& idle, QRgb idleTransparent) {
    hover_ = hover.isNull() ? QImage() : Mask(hover, hoverTransparent);
    idle_ = idle.isNull() ? QImage() : Mask(idle, idleTransparent);
    // Held needs a masked hover image. When an idle image was passed, it needs a masked idle image
    // too; a null idle image passed in is allowed and leaves idle_ empty.
    const bool held = !hover_.isNull() && (idle.isNull() || !idle_.isNull());
    if (!held) {
        hover_ = QImage();
        idle_ = QImage();
    }
    return held;
}

// Drawings are loaded at the scale of the last paint. They are remembered only when held, together
// with their transparent colours, because paintEvent loads them again from these when the scale
// changes.
bool ImageButton::SetDrawings(Drawing hover, QRgb hoverTransparent, std::optional<Drawing> idle, QRgb idleTransparent) {
    const bool held = HoldImages(LoadDrawing(hover, imageScale_), hoverTransparent,
                                 idle ? LoadDrawing(*idle, imageScale_) : QImage(), idleTransparent);
    hoverDrawing_ = held ? std::optional(hover) : std::nullopt;
    idleDrawing_ = held ? idle : std::nullopt;
    hoverTransparent_ = hoverTransparent;
    idleTransparent_ = idleTransparent;
    update();
    return held;
}

void ImageButton::SetFlat(bool flat) {
    flat_ = flat;
    update();
}

void ImageButton::SetBorderDrawn(bool drawn) {
    borderDrawn_ = drawn;
    update();
}

void ImageButton::SetFaceColour(FaceState state, const QColor& colour) {
    faceColours_[static_cast<std::size_t>(state)] = colour;
    update();
}

QSize ImageButton::sizeHint() const {
    // The hint is in logical pixels: an image 48 pixels wide, loaded at scale 2, hints 24.
    return hover_.isNull() ? QSize(24, 24) : hover_.deviceIndependentSize().toSize();
}

void ImageButton::PaintFace(QPainter& painter, const QRect& rect) {
    // Hovered or pressed takes precedence over focus, so a focused button under the pointer gets
    // the hover colour.
    FaceState state = FaceState::Idle;
    if (pointerOver_ || isDown())
        state = FaceState::Hovered;
    else if (hasFocus())
        state = FaceState::Focused;
    const QColor& colour = faceColours_[static_cast<std::size_t>(state)];
    if (colour.isValid()) painter.fillRect(rect, colour);
}

void ImageButton::PaintFrame(QPainter& painter, const QRect& rect) {
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    // Light above and left with shadow below and right reads as raised. Swapping the two while the
    // button is pressed reads as sunken.
    const QColor topLeft = isDown() ? shadow : light;
    const QColor bottomRight = isDown() ? light : shadow;
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

QPoint ImageButton::PlaceImage(const QSize& image, const QRect& rect) const {
    // Centres the image: a 16-pixel image in a 24-pixel face starts 4 pixels in. While the button
    // is pressed, the image moves one pixel down and right so it looks pushed.
    QPoint place(rect.left() + (rect.width() - image.width()) / 2, rect.top() + (rect.height() - image.height()) / 2);
    if (isDown()) place += QPoint(1, 1);
    return place;
}

void ImageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The device pixels per pixel of whatever is painted on: the screen's backing store, or a picture rendered into.
    const qreal scale = std::max<qreal>(1, painter.deviceTransform().m11());
    // Drawings given through SetDrawings are loaded again whenever the paint scale differs from
    // the scale they were loaded at. Images given through SetImages are never loaded again here.
    if (hoverDrawing_ && scale != imageScale_) {
        imageScale_ = scale;
        HoldImages(LoadDrawing(*hoverDrawing_, scale), hoverTransparent_,
                   idleDrawing_ ? LoadDrawing(*idleDrawing_, scale) : QImage(), idleTransparent_);
    }
    const bool pressed = isDown();
    const bool focused = hasFocus();
    QRect face = rect();
    // A focused raised button gets a one-pixel black outline. The face, the frame and the image
    // are then laid out inside it.
    if (!flat_ && focused) {
        painter.setPen(Qt::black);
        painter.drawRect(face.adjusted(0, 0, -1, -1));
        face.adjust(1, 1, -1, -1);
    }
    PaintFace(painter, face);
    if (!flat_) {
        if (pressed) {
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawRect(face.adjusted(0, 0, -1, -1));
        } else {
            qDrawWinButton(&painter, face, palette(), false, nullptr);
        }
    } else if (borderDrawn_ && (pressed || pointerOver_)) {
        PaintFrame(painter, face);
    }
    if (!hover_.isNull()) {
        const QImage& image = (pressed || pointerOver_ || idle_.isNull()) ? hover_ : idle_;
        painter.drawImage(PlaceImage(image.deviceIndependentSize().toSize(), face), image);
    }
    // The dotted focus rectangle sits 3 pixels inside the face, within the raised frame.
    if (!flat_ && focused) {
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(face.adjusted(3, 3, -4, -4));
    }
}

// Only flat buttons track hover. A raised button does nothing more with a move once the base class
// has handled it.
void ImageButton::mouseMoveEvent(QMouseEvent* event) {
    QAbstractButton::mouseMoveEvent(event);
    // Dragging onto the button with the left button held does not light it.
    if ((event->buttons() & Qt::LeftButton) && !pointerOver_) return;
    if (!flat_) return;
    if (rect().contains(event->position().toPoint())) {
        if (!pointerOver_) {
            pointerOver_ = true;
            update();
        }
    } else {
        ClearHover();
    }
}

void ImageButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    ClearHover();
}

void ImageButton::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    ClearHover();
}

// Disabling the button or deactivating its window clears the hover look, so the button does not
// stay lit while it cannot be used.
void ImageButton::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if ((event->type() == QEvent::EnabledChange && !isEnabled()) ||
        (event->type() == QEvent::ActivationChange && !isActiveWindow()))
        ClearHover();
}

void ImageButton::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like the first, so the page sees two clicks.
    mousePressEvent(event);
}

// Only a flat button's hover is cleared. Returning when the state is already clear saves a
// repaint.
void ImageButton::ClearHover() {
    if (!flat_ || !pointerOver_) return;
    pointerOver_ = false;
    update();
}

}  // namespace zomera::controls
