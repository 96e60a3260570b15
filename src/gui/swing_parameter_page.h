// CDialog7: the swing parameter page: "Get Param", "Set Param" and the bordered text that shows the watch's
// swing-detection parameters. A thin view over SwingParameterOperation.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "pages/page_context.h"
#include "pages/swing_parameter_operation.h"

namespace zomera::pages {

class CDialog7 : public QWidget, public SwingParameterView {
    Q_OBJECT
  public:
    // Window thread. The operation keeps `context`'s link, flag and host.
    CDialog7(app::PageContext context, QWidget* parent = nullptr);

    QPushButton& GetParamButton() { return *getParam_; }
    QPushButton& SetParamButton() { return *setParam_; }
    QLabel& ParameterText() { return *text_; }

    void SetParameterText(const std::string& text) override;

  private:
    QPushButton* getParam_;
    QPushButton* setParam_;
    QLabel* text_;
    SwingParameterOperation operation_;
};

}  // namespace zomera::pages
