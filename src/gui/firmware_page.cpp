// Firmware page: places the version line above the shared button layout and forwards the timer and the click.
#include "gui/firmware_page.h"

#include "gui/page_font.h"
#include "gui/widget_thread.h"

namespace zomera::gui {

namespace {

const QString kDescription = QStringLiteral(
    "\n ZOMERAのファームウェアをアップデートします。\n アップデートには約1分かかります。\n "
    "書き込み中はUSBケーブルを抜かないでください。\n データが破損する恐れがあります。");
// Control 1008 at 8, 14, 312 × 11 dialog units of the page's 8-point dialog font (6 × 13 pixels per 4 × 8 units).
constexpr QRect kVersionRect{12, 23, 468, 18};

}  // namespace

FirmwarePage::FirmwarePage(pages::PageContext context, QWidget* parent)
    : ImageButtonViewPage(parent, kDescription, kTimerId), version_(new QLabel(this)), presenter_(context, *this) {
    setObjectName(QStringLiteral("firmwarePage"));
    version_->setObjectName(QStringLiteral("versionText"));
    version_->setFont(PageFont());
    version_->setGeometry(kVersionRect);
    presenter_.SetUp();
    connect(&Button(), &QAbstractButton::clicked, this, [this] { presenter_.OnClick(); });
    connect(&Timer(), &QTimer::timeout, this, [this] { presenter_.OnTimer(); });
    StartTimer();
}

void FirmwarePage::SetVersionText(const std::string& text) {
    RunOnWidgetThread(*version_, [label = version_, text = QString::fromStdString(text)] { label->setText(text); });
}

}  // namespace zomera::gui
