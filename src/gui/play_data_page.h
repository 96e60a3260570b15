// PlayDataPage: the page whose big button imports the watch's plays into a CSV file.
#pragma once

#include <QPushButton>

#include "gui/image_button_page.h"
#include "pages/page_context.h"
#include "pages/play_import_operation.h"

namespace zomera::gui {

// The big button, its description and the hidden "Test bin" button; a thin view over PlayImportOperation.
class PlayDataPage : public ImageButtonViewPage<playdata::PlayPageView> {
    Q_OBJECT
  public:
    static constexpr int kTimerId = 1128;

    // Window thread. The operation keeps `context`'s link, flag and host, which must outlive the page's worker.
    PlayDataPage(app::PageContext context, QWidget* parent = nullptr);

    QPushButton& TestBinButton() { return *testBin_; }
    playdata::PlayImportOperation& Operation() { return operation_; }

    void SetTestBinEnabled(bool enabled) override;

  private:
    QPushButton* testBin_;
    playdata::PlayImportOperation operation_;
};

}  // namespace zomera::gui
