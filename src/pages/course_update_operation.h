// CourseUpdateOperation: the course data page's behaviour: the click and RunCourseUpdate.
#pragma once

#include <optional>
#include <string>

#include "pages/upload_page_operation.h"
#include "core/course/course_database.h"

namespace zomera::course {

class CourseUpdateOperation : public app::UploadPageOperation {
  public:
    CourseUpdateOperation(app::PageContext context, app::ImageButtonView& view);

    // The worker's body for the chosen course data file: convert it whole, then write the image.
    void RunCourseUpdate(const std::string& path) { RunUpload(path); }

  private:
    bool OpenInput(const std::string& path) override;
    std::optional<std::span<const std::uint8_t>> LoadInput() override;
    void ReleaseInput() override;

    std::optional<CourseImage> image_;
};

}  // namespace zomera::course
