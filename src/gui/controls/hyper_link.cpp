// Hyperlink label: colours by state, fit to text, and opening the address with the failure report.
#include "gui/controls/hyper_link.h"

#include <algorithm>

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QMouseEvent>
#include <QUrl>

namespace zomera::controls {

namespace {

// Put in front of every failure message that Open shows, whatever the result code.
const QString kFailureHead = QStringLiteral("Unable to open hyperlink:\n\n");

// Results in the numbering of the Windows shell, which the failure messages follow.
constexpr int kOpened = 33;
constexpr int kNoAssociation = 31;

// Maps the desktop's yes or no onto the shell numbering: success becomes 33, just above the
// failure range, and any failure becomes 31, so the box always shows the no-association text.
// QUrl::fromUserInput gives input without a scheme, such as a bare host name, a scheme before it
// is opened.
int OpenWithDesktop(const QString& address) {
    return QDesktopServices::openUrl(QUrl::fromUserInput(address)) ? kOpened : kNoAssociation;
}

}  // namespace

// Only the codes the shell uses for failure have their own text. Any other code falls to the
// default, so a 4 reads "Unknown Error (4) occurred."
QString HyperlinkFailureText(int result) {
    switch (result) {
        case 0:
            return QStringLiteral("The operating system is out\nof memory or resources.");
        case 2:
            return QStringLiteral("The specified file was not found.");
        case 3:
            return QStringLiteral("The specified path was not found.");
        case 5:
            return QStringLiteral("The operating system denied\naccess to the specified file.");
        case 8:
            return QStringLiteral("There was not enough memory to complete the operation.");
        case 11:
            return QStringLiteral("The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
        case 26:
            return QStringLiteral("A sharing violation occurred. ");
        case 27:
            return QStringLiteral("The filename association is\nincomplete or invalid.");
        case 28:
            return QStringLiteral("The DDE transaction could not\nbe completed because the request timed out.");
        case 29:
            return QStringLiteral("The DDE transaction failed.");
        case 30:
            return QStringLiteral(
                "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.");
        case 31:
            return QStringLiteral("There is no application associated\nwith the given filename extension.");
        case 32:
            return QStringLiteral("The specified dynamic-link library was not found.");
        default:
            return QStringLiteral("Unknown Error (%1) occurred.").arg(result);
    }
}

// hoverColour_ is read from the palette before ApplyColour rewrites the palette's text colour. The
// steps below run in this order so that FitToText measures the final text with the underlined font
// and the fixed alignment.
CHyperLink::CHyperLink(const QString& text, QWidget* parent, const QString& target)
    : QLabel(text, parent),
      hoverColour_(palette().color(QPalette::Highlight)),
      target_(target),
      opener_(OpenWithDesktop) {
    if (target_.isEmpty()) target_ = text;
    // Reads the label's own text, not the parameter, so an empty text shows the target that was
    // just filled in.
    if (QLabel::text().isEmpty()) setText(target_);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);  // a static text's own alignment
    SetUnderline(underline_);
    setCursor(Qt::PointingHandCursor);
    setToolTip(target_);
    ApplyColour();
    FitToText();
}

// The shown text stays as it is; the label is fitted again and the tooltip follows the new
// address.
void CHyperLink::SetTarget(const QString& address) {
    target_ = address;
    FitToText();
    setToolTip(address);
}

void CHyperLink::SetUnderline(bool underline) {
    underline_ = underline;
    QFont linkFont = font();
    linkFont.setUnderline(underline);
    setFont(linkFont);
    update();
}

void CHyperLink::SetFitToText(bool fit) {
    fitToText_ = fit;
    FitToText();
}

// Example: at geometry (10, 20, 200 × 30), with a text advance of 80 and a height of 16, top-left
// alignment gives (10, 20, 80 × 16). Right alignment gives left 209 + 1 − 80 = 130, which keeps
// the right edge at 209. Horizontal centring gives left 10 + (200 − 80) / 2 = 70.
void CHyperLink::FitToText() {
    if (!fitToText_) return;
    const QFontMetrics metrics = fontMetrics();
    // As wide as the text advances (where the underline ends), not as its glyphs' ink reaches.
    QSize textSize(metrics.horizontalAdvance(text()), metrics.height());
    // The underline sits below the baseline and must stay inside the label.
    if (font().underline())
        textSize.setHeight(
            std::max(textSize.height(), metrics.ascent() + metrics.underlinePos() + metrics.lineWidth() + 1));
    QRect area = geometry();
    const Qt::Alignment align = alignment();
    if (align & Qt::AlignVCenter) {
        area.setTop(area.top() + (area.height() - textSize.height()) / 2);
        area.setHeight(textSize.height());
    } else {
        area.setHeight(textSize.height());
    }
    if (align & Qt::AlignHCenter) {
        area.setLeft(area.left() + (area.width() - textSize.width()) / 2);
        area.setWidth(textSize.width());
    } else if (align & Qt::AlignRight) {
        area.setLeft(area.right() + 1 - textSize.width());
    } else {
        area.setWidth(textSize.width());
    }
    setGeometry(area);
}

// Hover wins over visited: while the pointer is on the label it shows the highlight colour,
// whatever happened before.
QColor CHyperLink::TextColour() const {
    if (over_) return hoverColour_;
    return QColor::fromRgb(visited_ ? kVisitedColour : kLinkColour);
}

void CHyperLink::ApplyColour() {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, TextColour());
    setPalette(colours);
}

// Uses repaint rather than update, so the colour changes at once as the pointer crosses the edge.
void CHyperLink::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    over_ = true;
    ApplyColour();
    repaint();
}

void CHyperLink::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    over_ = false;
    ApplyColour();
    repaint();
}

// Opens only when the left button is released inside the label, so pressing and then dragging off
// cancels the click.
void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) Open();
}

// Any result of 32 or below counts as failure and clears visited_. The beep and the modal warning
// box then hold this method until the box is dismissed.
void CHyperLink::Open() {
    const int result = opener_(target_);
    visited_ = result > 32;
    if (visited_) {
        ApplyColour();
        update();
        return;
    }
    QApplication::beep();
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), kFailureHead + HyperlinkFailureText(result),
                    QMessageBox::Ok, this);
    box.exec();
}

}  // namespace zomera::controls
