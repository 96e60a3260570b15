// Play data page: the shared button layout, the never-shown "Test bin" button; forwards the timer and the clicks.
#include "gui/play_data_page.h"

#include "gui/page_font.h"
#include "gui/widget_thread.h"

namespace zomera::gui {

namespace {

const char* const kDescription =
    QT_TRANSLATE_NOOP("zomera::gui::PlayDataPage", "\n ZOMERAに保存したプレーデータをPCに取り込みます。");
const QString kTestBinText = QStringLiteral("Test bin");
// Control 1019 at 17, 7, 81 × 14 dialog units of the page's 8-point dialog font (6 × 13 pixels per 4 × 8 units).
constexpr QRect kTestBinRect{26, 11, 122, 23};

}  // namespace

PlayDataPage::PlayDataPage(pages::PageContext context, QWidget* parent)
    : ImageButtonViewPage(parent, tr(kDescription), kTimerId),
      testBin_(new QPushButton(kTestBinText, this)),
      presenter_(context, *this) {
    setObjectName(QStringLiteral("playDataPage"));
    testBin_->setObjectName(QStringLiteral("testBinButton"));
    testBin_->setGeometry(kTestBinRect);
    testBin_->setFont(TemplateFont());
    testBin_->setAutoDefault(false);
    testBin_->hide();  // a developer's button: never shown
    presenter_.SetUp();
    connect(&Button(), &QAbstractButton::clicked, this, [this] { presenter_.OnImportClicked(); });
    connect(testBin_, &QPushButton::clicked, this, [this] { presenter_.OnTestBinClicked(); });
    connect(&Timer(), &QTimer::timeout, this, [this] { presenter_.OnTimer(); });
    StartTimer();
}

void PlayDataPage::SetTestBinEnabled(bool enabled) {
    RunOnWidgetThread(*testBin_, [button = testBin_, enabled] { button->setEnabled(enabled); });
}

}  // namespace zomera::gui
