// Firmware page: places the version line above the shared button layout and forwards the timer and the click.
#include "gui/firmware_page.h"

#include "gui/page_font.h"
#include "gui/translations.h"
#include "gui/widget_thread.h"

namespace zomera::gui {

namespace {

const char* const kDescription =
    QT_TRANSLATE_NOOP("zomera::gui::FirmwarePage",
                      "\n ZOMERAのファームウェアをアップデートします。\n アップデートには約1分かかります。\n "
                      "書き込み中はUSBケーブルを抜かないでください。\n データが破損する恐れがあります。");
// Control 1008 at 8, 14, 312 × 11 dialog units of the page's 8-point dialog font (6 × 13 pixels per 4 × 8 units).
constexpr QRect kVersionRect{12, 23, 468, 18};

}  // namespace

FirmwarePage::FirmwarePage(pages::PageContext context, QWidget* parent)
    : ImageButtonViewPage(parent, tr(kDescription), kTimerId),
      version_(new QLabel(this)),
      presenter_(context, *this, [this](std::function<void()> step) { RunOnWidgetThread(*this, std::move(step)); }) {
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
    // The presenter writes the line as its prefix and the number; the prefix is translated, the number kept.
    QString shown = QString::fromStdString(text);
    const QString prefix = QString::fromUtf8(pages::kVersionPrefix);
    if (shown.startsWith(prefix)) shown.replace(0, prefix.size(), PageText(pages::kVersionPrefix));
    RunOnWidgetThread(*version_, [label = version_, shown] { label->setText(shown); });
}

}  // namespace zomera::gui
