// Information page: fixed layout of the texts, the disabled logo button and the link label.
#include "gui/information_page.h"

#include "gui/controls/bitmap_resources.h"
#include "gui/controls/font_substitutes.h"
#include "gui/page_font.h"

namespace zomera::gui {

namespace {

const QString kText =
    QStringLiteral("Korrin ZOMERA For TD-Lumoband BLE\n\nVer 1.01\n\nCopyright (C) 2017 Korrin. All rights reserved.");
constexpr int kLinkFontCellHeight = 14;

// Template rectangles in dialog units of the page's 8-point dialog font, in pixels (6 × 13 pixels per 4 × 8).
constexpr QRect kTextRect{171, 49, 542, 166};
constexpr QRect kLinkRect{171, 146, 231, 24};
constexpr QRect kLogoRect{29, 39, 123, 124};

}  // namespace

InformationPage::InformationPage(QWidget* parent)
    : QWidget(parent),
      logo_(new controls::ImageButton(this)),
      text_(new QLabel(kText, this)),
      link_(new controls::LinkLabel(QString::fromUtf8(kMakerWebAddress), this)) {
    setObjectName(QStringLiteral("informationPage"));

    logo_->setObjectName(QStringLiteral("logo"));
    logo_->setGeometry(kLogoRect);
    logo_->SetDrawings(controls::Drawing::Logo, controls::kTileTransparent);
    logo_->setEnabled(false);  // shows the picture and reacts to nothing

    text_->setObjectName(QStringLiteral("informationText"));
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setGeometry(kTextRect);
    text_->setFont(PageFont());

    link_->setObjectName(QStringLiteral("webLink"));
    link_->setGeometry(kLinkRect);
    link_->SetTarget(QString::fromUtf8(kMakerWebAddress));
    link_->setFont(controls::MakeCellHeightFont(QStringLiteral("MS UI gothic"), kLinkFontCellHeight));
    link_->SetUnderline(true);
    link_->setCursor(Qt::PointingHandCursor);
    link_->SetFitToText(true);
    link_->FitToText();
}

}  // namespace zomera::gui
