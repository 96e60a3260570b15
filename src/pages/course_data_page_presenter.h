// CourseDataPagePresenter: the course data page: a course data file converted into the watch's database image
// and written into the watch.
#pragma once

#include <optional>
#include <string>

#include "core/course/course_database.h"
#include "pages/upload_page_presenter.h"

namespace zomera::pages {

class CourseDataPagePresenter : public UploadPagePresenter {
  public:
    CourseDataPagePresenter(PageContext context, ImageButtonView& view);

  private:
    bool OpenInput(const std::string& path) override;
    std::optional<std::span<const std::uint8_t>> LoadInput() override;
    Status Send(std::span<const std::uint8_t> data, const jobs::JobControl& control) override;
    void ReleaseInput() override;

    std::optional<course::CourseImage> image_;
};

}  // namespace zomera::pages
