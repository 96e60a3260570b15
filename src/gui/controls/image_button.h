// ImageButton: the pages' flat picture button, with a hover image, an idle image and a see-through colour.
#pragma once

#include <array>
#include <optional>

#include <QAbstractButton>
#include <QColor>
#include <QImage>

#include "gui/controls/bitmap_resources.h"

namespace zomera::controls {

// Shows its hover image while the pointer is over it or it is pressed, its idle image otherwise (the hover image
// when there is no idle image). Pixels of exactly an image's transparent colour show the button's face, which is
// what lies behind the button unless a face colour is set for the state.
class ImageButton : public QAbstractButton {
    Q_OBJECT
  public:
    // The face colour while the pointer is over the button or it is pressed, while it has the focus, otherwise.
    enum class FaceState { Hovered, Focused, Idle };

    explicit ImageButton(QWidget* parent = nullptr);

    // False when `hover` is empty or an image cannot be made see-through: the button then holds no images and
    // draws its face only.
    bool SetImages(const QImage& hover, QRgb hoverTransparent, const QImage& idle = {}, QRgb idleTransparent = 0);
    // The same with drawings; no idle drawing means no idle image. These are drawn again at the device pixel ratio
    // the button is painted at, so they stay sharp on a scaled screen.
    bool SetDrawings(Drawing hover, QRgb hoverTransparent, std::optional<Drawing> idle = std::nullopt,
                     QRgb idleTransparent = 0);

    // Flat: no raised frame, and the face follows the pointer.
    void SetFlat(bool flat);
    // Whether a flat button draws a thin frame while hovered or pressed.
    void SetBorderDrawn(bool drawn);
    void SetFaceColour(FaceState state, const QColor& colour);

    bool IsPointerOver() const { return pointerOver_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // The image with its pixels of exactly the transparent colour made see-through, so the face shows there.
    static QImage Mask(const QImage& image, QRgb transparent);
    void PaintFace(QPainter& painter, const QRect& rect);
    // Makes the images see-through and holds them; false (and no images) when that fails.
    bool HoldImages(const QImage& hover, QRgb hoverTransparent, const QImage& idle, QRgb idleTransparent);
    void PaintFrame(QPainter& painter, const QRect& rect);
    QPoint PlaceImage(const QSize& image, const QRect& rect) const;
    void ClearHover();

    bool flat_ = true;
    bool borderDrawn_ = true;
    bool pointerOver_ = false;
    std::optional<Drawing> hoverDrawing_;  // none: the images were given, not drawn here
    std::optional<Drawing> idleDrawing_;
    QRgb hoverTransparent_ = 0;
    QRgb idleTransparent_ = 0;
    qreal imageScale_ = 1;               // the device pixel ratio the drawings are drawn at
    std::array<QColor, 3> faceColours_;  // by FaceState; an invalid colour: the face is what lies behind
    QImage hover_;                       // masked once per SetImages
    QImage idle_;
};

}  // namespace zomera::controls
