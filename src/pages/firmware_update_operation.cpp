// The firmware page: the image file is read whole and checked against the connected model before anything is sent.
#include "pages/firmware_update_operation.h"

#include <filesystem>
#include <fstream>

#include "pages/page_texts.h"
#include "core/firmware/firmware_image.h"
#include "core/jobs/firmware_version.h"

namespace zomera::firmware {
namespace {

constexpr const char* kOpenFailedText = "Failed to Open firmware file";
constexpr const char* kLengthFailedText = "Failed to Get the length of firmware file";
constexpr const char* kReadFailedText = "Failed to read firmware file!";
constexpr const char* kReadFailedCaption = "Open File";
constexpr const char* kInvalidFirmwareText = "ファイル読み込みに失敗しました、無効なファームウェアデータです";
constexpr std::uint32_t kFirmwareCommand = 2;
constexpr int kAttemptsPerBlock = 2;
// The image's size travels as a 32-bit word; a larger file cannot be an image for the watch.
constexpr std::uintmax_t kMaxImageBytes = 0xFFFFFFFFu;

// The upload settings for this page: command 2, two attempts per block, and the file dialog's
// filters, with .bin files listed first and then all files.
app::UploadPageConfig FirmwareConfig() {
    return {kFirmwareCommand, kAttemptsPerBlock, {{"Bin Files(*.bin)", {"*.bin"}}, {"All File(*.*)", {"*"}}}};
}

}  // namespace

// The one view is held twice: by the base as its button view, and as firmwareView_ so the version
// text can be set.
FirmwareUpdateOperation::FirmwareUpdateOperation(app::PageContext context, FirmwarePageView& view)
    : UploadPageOperation(context, view, FirmwareConfig()), firmwareView_(view) {}

void FirmwareUpdateOperation::OnTimer() {
    // The version is read only when it is not yet shown, the connected flag is exactly 1 and no
    // page has set g_busy; if any of these fails, the read is tried again on a later tick.
    if (!versionShown_ && context_.connected.load() == 1 && app::g_busy.load() == 0) {
        // A transfer of any page holds the link for its whole length; the query then waits for the next tick.
        if (const auto transfer = context_.link.TryLockTransfer(); transfer.owns_lock()) {
            // When the read gives nothing, versionShown_ stays false, so the next tick queries
            // again.
            if (const auto version = ReadFirmwareVersion(context_.link)) {
                firmwareView_.SetVersionText(FirmwareVersionText(*version));
                versionShown_ = true;
            }
        }
    }
    const int connected = context_.connected.load();
    // This test uses the button's copy of the flag, and the base timer step runs only after it.
    // When the flag has dropped to 0, the text is cleared and versionShown_ is reset, so the next
    // connection reads the version again.
    if (connected != ConnectedCopy() && connected == 0) {
        versionShown_ = false;
        firmwareView_.SetVersionText("");
    }
    UploadPageOperation::OnTimer();
}

// This step only checks that the file opens and that its size fits the 32-bit size word; the bytes
// are read later, in LoadInput. For example, a 5 GiB file fails here with the length message.
bool FirmwareUpdateOperation::OpenInput(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        context_.host.ShowMessage(kOpenFailedText, app::kErrorCaption, app::MessageStyle::Error);
        outcome_.Fail("cannot open " + path);
        return false;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // A failed size query and an oversized file give the same message and the same kind of
    // outcome.
    if (error || size > kMaxImageBytes) {
        context_.host.ShowMessage(kLengthFailedText, app::kErrorCaption, app::MessageStyle::Error);
        outcome_.Fail("cannot get the length of " + path);
        return false;
    }
    // The path and size are kept for LoadInput, which opens the file again.
    path_ = path;
    size_ = size;
    return true;
}

// The file is read whole into image_ and then checked against the connected watch's model name.
// Either failure shows its own message, records its reason and gives nullopt.
std::optional<std::span<const std::uint8_t>> FirmwareUpdateOperation::LoadInput() {
    std::vector<std::uint8_t>& image = image_;
    std::ifstream file(path_, std::ios::binary);
    try {
        // A failed allocation is turned into a failed stream, so it takes the same read-failure
        // path as a short read.
        image.resize(static_cast<std::size_t>(size_));
    } catch (const std::bad_alloc&) {
        file.setstate(std::ios::failbit);
    }
    if (file) file.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // The read must deliver exactly the size found in OpenInput. If a 1000-byte file has shrunk to
    // 900 bytes since then, gcount is 900 and the stream has failed, so the read is refused.
    if (!file || static_cast<std::uintmax_t>(file.gcount()) != size_) {
        context_.host.ShowMessage(kReadFailedText, kReadFailedCaption, app::MessageStyle::Error);
        outcome_.Fail("cannot read " + path_ + " whole");
        return std::nullopt;
    }
    const std::string model = context_.link.Identity().ModelNameText();
    if (const Status valid = CheckFirmwareImage(model, image); !valid) {
        context_.host.ShowMessage(kInvalidFirmwareText, app::kJapaneseErrorCaption, app::MessageStyle::Error);
        outcome_.Fail(valid.error().detail);
        return std::nullopt;
    }
    // The span points into image_, so it stays valid only until ReleaseInput replaces that vector.
    return std::span<const std::uint8_t>(image_);
}

void FirmwareUpdateOperation::ReleaseInput() {
    path_.clear();
    size_ = 0;
    // Assigning an empty vector gives back the image's memory, which clear() would keep.
    image_ = {};
}

}  // namespace zomera::firmware
