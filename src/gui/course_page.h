// CDialog2: the course data page: the big button that converts a course data file and writes it into the watch,
// and its description. A thin view over CourseUpdateOperation.
#pragma once

#include "gui/image_button_page.h"
#include "pages/page_context.h"
#include "pages/course_update_operation.h"

namespace zomera::course {

class CDialog2 : public app::ImageButtonPage, public app::ImageButtonView {
    Q_OBJECT
  public:
    static constexpr int kTimerId = 1125;

    // Window thread. The operation keeps `context`'s link, flag and host, which must outlive the page's worker.
    CDialog2(app::PageContext context, QWidget* parent = nullptr);

    CourseUpdateOperation& Operation() { return operation_; }

    void SetImages(int hoverId, int idleId) override { ApplyImages(hoverId, idleId); }
    void SetImage(int bitmapId) override { ApplyImage(bitmapId); }
    void SetButtonEnabled(bool enabled) override { ApplyButtonEnabled(enabled); }

  private:
    CourseUpdateOperation operation_;
};

}  // namespace zomera::course
