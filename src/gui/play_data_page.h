// PlayDataPage: the page whose big button imports the watch's plays into a CSV file.
#pragma once

#include <QPushButton>

#include "gui/image_button_page.h"
#include "pages/page_context.h"
#include "pages/play_data_page_presenter.h"

namespace zomera::gui {

// The big button, its description and the hidden "Test bin" button; a thin view over PlayDataPagePresenter.
class PlayDataPage : public ImageButtonViewPage<pages::PlayDataPageView> {
    Q_OBJECT
  public:
    static constexpr int kTimerId = 1128;

    // Window thread. The operation keeps `context`'s link, flag and host, which must outlive the page's worker.
    PlayDataPage(pages::PageContext context, QWidget* parent = nullptr);

    QPushButton& TestBinButton() { return *testBin_; }
    pages::PlayDataPagePresenter& Presenter() { return presenter_; }

    void SetTestBinEnabled(bool enabled) override;

  private:
    QPushButton* testBin_;
    pages::PlayDataPagePresenter presenter_;
};

}  // namespace zomera::gui
