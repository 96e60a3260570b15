// Course data page: the shared button layout with its own description; forwards the timer and the click.
#include "gui/course_data_page.h"

namespace zomera::gui {

namespace {
const char* const kDescription =
    QT_TRANSLATE_NOOP("zomera::gui::CourseDataPage",
                      "\n ZOMERAのゴルフ場データをアップデートします。\n アップデートには約10分かかります。\n "
                      "書き込み中はUSBケーブルを抜かないでください。\n データが破損する恐れがあります。");
}  // namespace

CourseDataPage::CourseDataPage(pages::PageContext context, QWidget* parent)
    : ImageButtonViewPage(parent, tr(kDescription), kTimerId), presenter_(context, *this) {
    setObjectName(QStringLiteral("courseDataPage"));
    presenter_.SetUp();
    connect(&Button(), &QAbstractButton::clicked, this, [this] { presenter_.OnClick(); });
    connect(&Timer(), &QTimer::timeout, this, [this] { presenter_.OnTimer(); });
    StartTimer();
}

}  // namespace zomera::gui
