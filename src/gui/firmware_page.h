// FirmwarePage: the page whose big button writes a firmware image into the watch, with the watch's firmware version.
#pragma once

#include <QLabel>

#include "gui/image_button_page.h"
#include "pages/firmware_page_presenter.h"
#include "pages/page_context.h"

namespace zomera::gui {

// The big button, its description and the connected watch's firmware version; a thin view over
// FirmwarePagePresenter.
class FirmwarePage : public ImageButtonViewPage<pages::FirmwarePageView> {
    Q_OBJECT
  public:
    static constexpr int kTimerId = 1124;

    // Window thread. The operations keep `context`'s link, flag and host, which must outlive the page's worker;
    // the page outlives the host's query thread (the host joins it first).
    FirmwarePage(pages::PageContext context, QWidget* parent = nullptr);

    QLabel& VersionLabel() { return *version_; }
    pages::FirmwarePagePresenter& Presenter() { return presenter_; }

    void SetVersionText(const std::string& text) override;

  private:
    QLabel* version_;
    pages::FirmwarePagePresenter presenter_;
};

}  // namespace zomera::gui
