// CourseDataPage: the page whose big button converts a course data file and writes it into the watch.
#pragma once

#include "gui/image_button_page.h"
#include "pages/course_update_operation.h"
#include "pages/page_context.h"

namespace zomera::gui {

// The big button and its description; a thin view over CourseUpdateOperation.
class CourseDataPage : public ImageButtonViewPage<app::ImageButtonView> {
    Q_OBJECT
  public:
    static constexpr int kTimerId = 1125;

    // Window thread. The operation keeps `context`'s link, flag and host, which must outlive the page's worker.
    CourseDataPage(app::PageContext context, QWidget* parent = nullptr);

    course::CourseUpdateOperation& Operation() { return operation_; }

  private:
    course::CourseUpdateOperation operation_;
};

}  // namespace zomera::gui
