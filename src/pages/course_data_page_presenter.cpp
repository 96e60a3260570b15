// The course data page: the file is converted into the database image before the busy state and before anything
// is sent; while converting, tabs and the exit button still work.
#include "pages/course_data_page_presenter.h"

#include <filesystem>

#include "core/jobs/update_jobs.h"
#include "pages/page_texts.h"

namespace zomera::pages {
namespace {

constexpr const char* kInvalidCourseText = "ファイルの読み込みに失敗しました、無効なコースデータです";

std::vector<FileFilter> CourseFilters() {
    // The Linux dialog needs both patterns of the second entry to offer both extensions.
    return {{"Golf Files(*.dat)", {"*.dat"}},
            {"Golf Files(*.gof, *.gol)", {"*.gof", "*.gol"}},
            {"Bin Files(*.bin)", {"*.bin"}},
            {"All File(*.*)", {"*"}}};
}

}  // namespace

CourseDataPagePresenter::CourseDataPagePresenter(PageContext context, ImageButtonView& view)
    : UploadPagePresenter(context, view, CourseFilters()) {}

bool CourseDataPagePresenter::OpenInput(const std::string& path) {
    // An unreadable file gets the same message as one that does not convert.
    auto built = course::BuildCourseDatabase(std::filesystem::path(path));
    if (!built) {
        context_.host.ShowMessage(kInvalidCourseText, kJapaneseErrorCaption, MessageKind::Error);
        lastRun_.Fail(built.error().detail);
        return false;
    }
    image_ = std::move(*built);
    return true;
}

std::optional<std::span<const std::uint8_t>> CourseDataPagePresenter::LoadInput() {
    return image_->Image();
}

Status CourseDataPagePresenter::Send(std::span<const std::uint8_t> data, const jobs::JobControl& control) {
    return jobs::UpdateCourseData(context_.link, data, control);
}

void CourseDataPagePresenter::ReleaseInput() {
    image_.reset();
}

}  // namespace zomera::pages
