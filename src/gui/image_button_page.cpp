// Image button page: fixed pixel layout of the button and the description, thread-safe button changes.
#include "gui/image_button_page.h"

#include "gui/button_drawings.h"
#include "gui/controls/bitmap_resources.h"
#include "gui/page_font.h"
#include "gui/widget_thread.h"

namespace zomera::gui {

namespace {
// In pixels: the description starts at x 165, seven pixels right of the button's right edge at
// 158, with the same top and height.
constexpr QRect kButtonRect{18, 43, 140, 134};
constexpr QRect kDescriptionRect{165, 43, 504, 134};
}  // namespace

ImageButtonPage::ImageButtonPage(QWidget* parent, const QString& description, int timerId)
    : QWidget(parent), button_(new controls::ImageButton(this)), description_(new QLabel(description, this)) {
    button_->setObjectName(QStringLiteral("imageButton"));
    button_->SetBorderDrawn(false);
    button_->SetFlat(true);
    button_->setGeometry(kButtonRect);
    description_->setObjectName(QStringLiteral("description"));
    description_->setFrameShape(QFrame::Box);
    description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description_->setTextFormat(Qt::PlainText);
    description_->setFont(PageFont());
    description_->setGeometry(kDescriptionRect);
    // The timer is only named and timed here; it does not run until StartTimer is called.
    timer_.setObjectName(QStringLiteral("timer%1").arg(timerId));
    timer_.setInterval(kTimerPeriodMs);
}

void ImageButtonPage::ApplyImages(pages::ButtonImage hover, pages::ButtonImage idle) {
    // The lambda runs on the button's thread, so a worker may call this; ShowImages then records
    // the pair.
    RunOnWidgetThread(*button_, [this, hover, idle] { ShowImages(hover, idle); });
}

void ImageButtonPage::ApplyImage(pages::ButtonImage image) {
    RunOnWidgetThread(*button_, [this, image] { ShowImages(image, std::nullopt); });
}

void ImageButtonPage::ShowImages(pages::ButtonImage hover, std::optional<pages::ButtonImage> idle) {
    // A missing idle image goes to the button as none, and the stored idle image becomes empty,
    // which IdleImage then reports for a single image.
    const auto idleDrawing = idle ? std::optional(DrawingOf(*idle)) : std::nullopt;
    button_->SetDrawings(DrawingOf(hover), controls::kTileTransparent, idleDrawing, controls::kTileTransparent);
    hoverImage_ = hover;
    idleImage_ = idle;
    // Emitted after the button and the stored images have both changed, so a listener that reads
    // HoverImage sees the new value.
    emit imagesChanged(hover, idle);
}

void ImageButtonPage::ApplyButtonEnabled(bool enabled) {
    RunOnWidgetThread(*button_, [button = button_, enabled] { button->setEnabled(enabled); });
}

void ImageButtonPage::StartTimer() {
    timer_.start();
}

}  // namespace zomera::gui
