// LinkLabel: a text label that opens a web address when clicked, coloured and underlined like a link.
#pragma once

#include <functional>

#include <QColor>
#include <QLabel>
#include <QString>

namespace zomera::controls {

// Link, visited and hover colours, an underlined font, sized to its text, the address as tooltip, a hand cursor; a
// click opens the address in the browser, and a warning box says so when no application can open it.
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    static constexpr QRgb kLinkColour = 0xFF0000EE;     // RGB (0, 0, 238)
    static constexpr QRgb kVisitedColour = 0xFF551A8B;  // RGB (85, 26, 139)

    // Opens an address; false when no application is associated with it.
    using Opener = std::function<bool(const QString& address)>;

    // An empty target takes the text; an empty text shows the target.
    explicit LinkLabel(const QString& text, QWidget* parent = nullptr, const QString& target = {});

    void SetTarget(const QString& address);
    QString Target() const { return target_; }
    void SetUnderline(bool underline);
    void SetFitToText(bool fit);
    // Shrinks the label to its text, keeping the side its alignment anchors.
    void FitToText();
    bool IsVisited() const { return visited_; }
    QColor TextColour() const;
    // The browser by default (QDesktopServices, through xdg-open); tests give their own.
    void SetOpener(Opener opener) { opener_ = std::move(opener); }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Open();
    void ApplyColour();

    const QColor hoverColour_;
    bool over_ = false;
    bool visited_ = false;
    bool fitToText_ = true;
    QString target_;
    Opener opener_;
};

}  // namespace zomera::controls
