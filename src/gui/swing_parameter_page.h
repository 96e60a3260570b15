// SwingParameterPage: "Get Param", "Set Param" and the text that shows the watch's swing-detection parameters.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "pages/page_context.h"
#include "pages/swing_parameter_page_presenter.h"

namespace zomera::gui {

// Two plain buttons and the bordered parameter text; a thin view over SwingParameterPagePresenter.
class SwingParameterPage : public QWidget, public pages::SwingParameterView {
    Q_OBJECT
  public:
    // Window thread. The operation keeps `context`'s link, flag and host.
    SwingParameterPage(pages::PageContext context, QWidget* parent = nullptr);

    QPushButton& GetParamButton() { return *getParam_; }
    QPushButton& SetParamButton() { return *setParam_; }
    QLabel& ParameterText() { return *text_; }

    void SetParameterText(const std::string& text) override;

  private:
    QPushButton* getParam_;
    QPushButton* setParam_;
    QLabel* text_;
    pages::SwingParameterPagePresenter presenter_;
};

}  // namespace zomera::gui
