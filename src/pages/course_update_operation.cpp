// The course data page: the file is converted into the database image before the busy state and before anything
// is sent; while converting, tabs and the exit button still work.
#include "pages/course_update_operation.h"

#include <filesystem>

#include "pages/page_texts.h"

namespace zomera::course {
namespace {

constexpr const char* kInvalidCourseText = "ファイルの読み込みに失敗しました、無効なコースデータです";
constexpr std::uint32_t kCourseCommand = 3;
constexpr int kAttemptsPerBlock = 10;

app::UploadPageConfig CourseConfig() {
    // The Linux dialog needs both patterns of the second entry to offer both extensions.
    return {kCourseCommand,
            kAttemptsPerBlock,
            {{"Golf Files(*.dat)", {"*.dat"}},
             {"Golf Files(*.gof, *.gol)", {"*.gof", "*.gol"}},
             {"Bin Files(*.bin)", {"*.bin"}},
             {"All File(*.*)", {"*"}}}};
}

}  // namespace

CourseUpdateOperation::CourseUpdateOperation(app::PageContext context, app::ImageButtonView& view)
    : UploadPageOperation(context, view, CourseConfig()) {}

bool CourseUpdateOperation::OpenInput(const std::string& path) {
    // An unreadable file gets the same message as one that does not convert.
    auto built = BuildCourseDatabase(std::filesystem::path(path));
    if (!built) {
        context_.host.ShowMessage(kInvalidCourseText, app::kJapaneseErrorCaption, app::MessageStyle::Error);
        outcome_.Fail(built.error().detail);
        return false;
    }
    image_ = std::move(*built);
    return true;
}

std::optional<std::span<const std::uint8_t>> CourseUpdateOperation::LoadInput() {
    return image_->Image();
}

void CourseUpdateOperation::ReleaseInput() {
    image_.reset();
}

}  // namespace zomera::course
