// CDialog6: the play data page: the big button that imports the watch's plays into a CSV file, its description
// and the hidden "Test bin" button. A thin view over PlayImportOperation.
#pragma once

#include <QPushButton>

#include "gui/image_button_page.h"
#include "pages/page_context.h"
#include "pages/play_import_operation.h"

namespace zomera::playdata {

class CDialog6 : public app::ImageButtonPage, public PlayPageView {
    Q_OBJECT
  public:
    static constexpr int kTimerId = 1128;

    // Window thread. The operation keeps `context`'s link, flag and host, which must outlive the page's worker.
    CDialog6(app::PageContext context, QWidget* parent = nullptr);

    QPushButton& TestBinButton() { return *testBin_; }
    PlayImportOperation& Operation() { return operation_; }

    void SetImages(int hoverId, int idleId) override { ApplyImages(hoverId, idleId); }
    void SetImage(int bitmapId) override { ApplyImage(bitmapId); }
    void SetButtonEnabled(bool enabled) override { ApplyButtonEnabled(enabled); }
    void SetTestBinEnabled(bool enabled) override;

  private:
    QPushButton* testBin_;
    PlayImportOperation operation_;
};

}  // namespace zomera::playdata
