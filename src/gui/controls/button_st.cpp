// Picture button: image choice, transparent colour, flat face and frame, hover tracking.
#include "gui/controls/button_st.h"

#include <qdrawutil.h>
#include <QMouseEvent>
#include <QPainter>

#include "gui/controls/bitmap_resources.h"

namespace zomera::controls {

// Three background slots start as the palette's button colour and three foreground slots as its
// button text colour; faceColours_ is indexed by the enumerator's integer value, one slot per
// enumerator.
CButtonST::CButtonST(QWidget* parent) : QAbstractButton(parent) {
    const QPalette& colours = palette();
    for (auto which : {FaceColour::BackgroundIn, FaceColour::BackgroundOut, FaceColour::BackgroundFocus})
        faceColours_[static_cast<int>(which)] = colours.color(QPalette::Button);
    for (auto which : {FaceColour::ForegroundIn, FaceColour::ForegroundOut, FaceColour::ForegroundFocus})
        faceColours_[static_cast<int>(which)] = colours.color(QPalette::ButtonText);
    // Hover is tracked without a held button, so moves must arrive without one.
    setMouseTracking(true);
}

// Both the pixel and the key have their alpha forced opaque before the compare, so a key given
// with or without its alpha byte matches the same pixels. Only exact RGB matches become fully
// transparent; a blended pixel one step off keeps its colour.
QImage CButtonST::Mask(const QImage& image, QRgb transparent) {
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = transparent | 0xFF000000u;
    for (int y = 0; y < masked.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            if ((row[x] | 0xFF000000u) == key) row[x] = 0;
    }
    return masked;
}

// Both images are cleared first, so a failure leaves the button with none. Status 1 means no in
// image; status 2 means masking gave a null image, and then neither is kept. A repaint is asked
// for in every case.
int CButtonST::SetImages(const QImage& in, QRgb inTransparent, const QImage& out, QRgb outTransparent) {
    in_ = QImage();
    out_ = QImage();
    int status = 0;
    if (in.isNull()) {
        status = 1;
    } else {
        in_ = Mask(in, inTransparent);
        if (!out.isNull()) out_ = Mask(out, outTransparent);
        if (in_.isNull() || (!out.isNull() && out_.isNull())) {
            in_ = QImage();
            out_ = QImage();
            status = 2;
        }
    }
    update();
    return status;
}

// An outId of 0 passes a null out image, so the in image shows in every state.
int CButtonST::SetImagesById(int inId, QRgb inTransparent, int outId, QRgb outTransparent) {
    return SetImages(LoadBitmapResource(inId), inTransparent, outId != 0 ? LoadBitmapResource(outId) : QImage(),
                     outTransparent);
}

void CButtonST::SetFlatStyle(bool flat, bool repaint) {
    flat_ = flat;
    if (repaint) update();
}

void CButtonST::SetBorderDrawn(bool drawn, bool repaint) {
    borderDrawn_ = drawn;
    if (repaint) update();
}

void CButtonST::SetFaceColour(FaceColour which, const QColor& colour, bool repaint) {
    faceColours_[static_cast<int>(which)] = colour;
    if (repaint) update();
}

QSize CButtonST::sizeHint() const {
    return in_.isNull() ? QSize(24, 24) : in_.size();
}

// Hover or press is checked before focus, so a focused button under the pointer shows
// BackgroundIn.
void CButtonST::PaintFace(QPainter& painter, const QRect& rect) {
    FaceColour which = FaceColour::BackgroundOut;
    if (pointerOver_ || isDown())
        which = FaceColour::BackgroundIn;
    else if (hasFocus())
        which = FaceColour::BackgroundFocus;
    painter.fillRect(rect, faceColours_[static_cast<int>(which)]);
}

// A one-pixel frame, light top and left, dark bottom and right; the colours swap while pressed so
// it looks sunk.
void CButtonST::PaintFrame(QPainter& painter, const QRect& rect) {
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor topLeft = isDown() ? shadow : light;
    const QColor bottomRight = isDown() ? light : shadow;
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

// Centres by integer division, rounding toward the top left: a 140-wide image in a 145-wide rect
// starts 2 pixels in. A pressed button moves it one pixel right and down.
QPoint CButtonST::PlaceImage(const QSize& image, const QRect& rect) const {
    QPoint place(rect.left() + (rect.width() - image.width()) / 2, rect.top() + (rect.height() - image.height()) / 2);
    if (isDown()) place += QPoint(1, 1);
    return place;
}

// The steps run back to front: the black rectangle for a focused raised button, then the face,
// then the frame, then the image so its see-through pixels show the face, then the dotted focus
// rectangle on top.
void CButtonST::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool pressed = isDown();
    const bool focused = hasFocus();
    QRect face = rect();
    // The face shrinks by one pixel each side so the black focus rectangle stays visible around
    // it.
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
    if (!in_.isNull()) {
        const QImage& image = (pressed || pointerOver_ || out_.isNull()) ? in_ : out_;
        painter.drawImage(PlaceImage(image.size(), face), image);
    }
    if ((!flat_ || flatFocusDrawn_) && focused) {
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(face.adjusted(3, 3, -4, -4));
    }
}

void CButtonST::mouseMoveEvent(QMouseEvent* event) {
    QAbstractButton::mouseMoveEvent(event);
    // Dragging onto the button with the left button held does not light it.
    if ((event->buttons() & Qt::LeftButton) && !pointerOver_) return;
    // Only flat buttons set the hover flag here.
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

void CButtonST::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    ClearHover();
}

void CButtonST::focusOutEvent(QFocusEvent* event) {
    QAbstractButton::focusOutEvent(event);
    ClearHover();
}

// Hover is dropped when the button is disabled or its window stops being active, as well as on
// leave and on focus loss.
void CButtonST::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if ((event->type() == QEvent::EnabledChange && !isEnabled()) ||
        (event->type() == QEvent::ActivationChange && !isActiveWindow()))
        ClearHover();
}

void CButtonST::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press like the first, so the page sees two clicks.
    mousePressEvent(event);
}

// Repaints only when hover actually changes; a raised button keeps its flag as it is.
void CButtonST::ClearHover() {
    if (!flat_ || !pointerOver_) return;
    pointerOver_ = false;
    update();
}

}  // namespace zomera::controls
