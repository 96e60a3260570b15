// CHyperLink: a text label that is a web link: link, visited and hover colours, an underlined font, sized to its
// text, the address as tooltip, a hand cursor, and a click that opens the address in the browser.
#pragma once

#include <functional>

#include <QColor>
#include <QLabel>
#include <QString>

namespace zomera::controls {

// The message after "Unable to open hyperlink:\n\n" for an opener result at or below 32.
QString HyperlinkFailureText(int result);

class CHyperLink : public QLabel {
    Q_OBJECT
  public:
    static constexpr QRgb kLinkColour = 0xFF0000EE;     // RGB (0, 0, 238)
    static constexpr QRgb kVisitedColour = 0xFF551A8B;  // RGB (85, 26, 139)

    // Opens an address; results above 32 mean opened, others are failure codes with their message.
    using Opener = std::function<int(const QString& address)>;

    // An empty target takes the text; an empty text shows the target.
    explicit CHyperLink(const QString& text, QWidget* parent = nullptr, const QString& target = {});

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
    bool underline_ = true;
    bool fitToText_ = true;
    QString target_;
    Opener opener_;
};

}  // namespace zomera::controls
