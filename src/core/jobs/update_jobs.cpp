// Firmware and course database updates over the shared upload transfer.
#include "core/jobs/update_jobs.h"

#include <string>

#include "core/firmware/firmware_image.h"
#include "core/jobs/block_transfers.h"

namespace zomera::jobs {
namespace {

constexpr int kFirmwareAttemptsPerBlock = 2;
constexpr int kCourseAttemptsPerBlock = 10;

}  // namespace

Status UpdateFirmware(device::DeviceLink& link, std::span<const std::uint8_t> image, const JobControl& control) {
    const std::string model = link.Identity().ModelNameText();
    // The check's own Status is returned unchanged, so its error kind and reason reach the caller
    // as given.
    if (Status valid = firmware::CheckFirmwareImage(model, image); !valid) return valid;
    return UploadTransfer(link, device::Command::FirmwareUpdate, kFirmwareAttemptsPerBlock, image, control);
}

Status UpdateCourseData(device::DeviceLink& link, std::span<const std::uint8_t> image, const JobControl& control) {
    // Unlike the firmware update, no image check is made: the bytes are uploaded exactly as given.
    return UploadTransfer(link, device::Command::CourseUpdate, kCourseAttemptsPerBlock, image, control);
}

}  // namespace zomera::jobs
