// CButtonST: the pages' flat picture button: one image while the pointer is away, another while it is over the
// button or the button is pressed, with a transparent colour through which the button face shows.
#pragma once

#include <array>

#include <QAbstractButton>
#include <QColor>
#include <QImage>

namespace zomera::controls {

class CButtonST : public QAbstractButton {
    Q_OBJECT
  public:
    enum class FaceColour {
        BackgroundIn,
        ForegroundIn,
        BackgroundOut,
        ForegroundOut,
        BackgroundFocus,
        ForegroundFocus
    };

    explicit CButtonST(QWidget* parent = nullptr);

    // The in image shows while pressed or hovered, the out image otherwise (the in image when there is no out
    // image). Pixels of exactly an image's transparent colour show the face. Answers 0 when done, 1 when the
    // in image is empty (the button then holds no images and draws its face only).
    int SetImages(const QImage& in, QRgb inTransparent, const QImage& out = {}, QRgb outTransparent = 0);
    // The same with bitmap resources; outId 0 means no out image.
    int SetImagesById(int inId, QRgb inTransparent, int outId = 0, QRgb outTransparent = 0);

    void SetFlatStyle(bool flat, bool repaint = true);
    void SetBorderDrawn(bool drawn, bool repaint = true);
    void SetFaceColour(FaceColour which, const QColor& colour, bool repaint = true);

    bool IsPointerOver() const { return pointerOver_; }
    QSize sizeHint() const override;

  protected:
    virtual void PaintFace(QPainter& painter, const QRect& rect);
    virtual void PaintFrame(QPainter& painter, const QRect& rect);

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // The image with its pixels of exactly the transparent colour made see-through, so the face shows there.
    static QImage Mask(const QImage& image, QRgb transparent);
    void ClearHover();
    QPoint PlaceImage(const QSize& image, const QRect& rect) const;

    bool flat_ = true;
    bool borderDrawn_ = true;
    bool flatFocusDrawn_ = false;
    bool pointerOver_ = false;
    std::array<QColor, 6> faceColours_;
    QImage in_;  // masked once per SetImages
    QImage out_;
};

}  // namespace zomera::controls
