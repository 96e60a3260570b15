// CourseDataPage: the page whose big button converts a course data file and writes it into the watch.
#pragma once

#include "gui/image_button_page.h"
#include "pages/course_data_page_presenter.h"
#include "pages/page_context.h"

namespace zomera::gui {

// The big button and its description; a thin view over CourseDataPagePresenter.
class CourseDataPage : public ImageButtonViewPage<pages::ImageButtonView> {
    Q_OBJECT
  public:
    static constexpr int kTimerId = 1125;

    // Window thread. The operation keeps `context`'s link, flag and host, which must outlive the page's worker.
    CourseDataPage(pages::PageContext context, QWidget* parent = nullptr);

    pages::CourseDataPagePresenter& Presenter() { return presenter_; }

  private:
    pages::CourseDataPagePresenter presenter_;
};

}  // namespace zomera::gui
