// RoundMapView: a round's picture (the SVG the plot command writes), scaled to fit with its aspect kept.
#pragma once

#include <string>

#include <QSvgRenderer>
#include <QWidget>

namespace zomera::gui {

class RoundMapView : public QWidget {
    Q_OBJECT
  public:
    explicit RoundMapView(QWidget* parent = nullptr);

    // Shows the SVG document `svg`; empty text (or a document the renderer refuses) leaves the view blank.
    void SetSvg(const std::string& svg);
    bool HasPicture() const { return renderer_.isValid(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QSvgRenderer renderer_;
};

}  // namespace zomera::gui
