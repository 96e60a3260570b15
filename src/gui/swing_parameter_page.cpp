// Swing parameter page: two plain buttons and the parameter text; both clicks run to their end on the window thread.
#include "gui/swing_parameter_page.h"

#include "gui/page_font.h"
#include "gui/widget_thread.h"

namespace zomera::gui {

namespace {
// Template rectangles in dialog units of the page's 8-point dialog font, in pixels (6 × 13 pixels per 4 × 8).
constexpr QRect kGetParamRect{20, 81, 75, 23};
constexpr QRect kSetParamRect{20, 120, 75, 23};
constexpr QRect kTextRect{110, 3, 479, 200};
}  // namespace

SwingParameterPage::SwingParameterPage(pages::PageContext context, QWidget* parent)
    : QWidget(parent),
      getParam_(new QPushButton(QStringLiteral("Get Param"), this)),
      setParam_(new QPushButton(QStringLiteral("Set Param"), this)),
      text_(new QLabel(this)),
      presenter_(context, *this) {
    setObjectName(QStringLiteral("swingParameterPage"));
    setFont(TemplateFont());
    getParam_->setObjectName(QStringLiteral("getParamButton"));
    getParam_->setGeometry(kGetParamRect);
    setParam_->setObjectName(QStringLiteral("setParamButton"));
    setParam_->setGeometry(kSetParamRect);
    text_->setObjectName(QStringLiteral("parameterText"));
    text_->setFrameShape(QFrame::Box);
    text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text_->setTextFormat(Qt::PlainText);
    text_->setGeometry(kTextRect);
    connect(getParam_, &QPushButton::clicked, this, [this] { presenter_.OnGetParam(); });
    connect(setParam_, &QPushButton::clicked, this, [this] { presenter_.OnSetParam(); });
}

void SwingParameterPage::SetParameterText(const std::string& text) {
    RunOnWidgetThread(*text_, [label = text_, text = QString::fromStdString(text)] { label->setText(text); });
}

}  // namespace zomera::gui
