// The two jobs that write an image into the watch: a firmware update and a course database update.
#pragma once

#include <cstdint>
#include <span>

#include "core/common/result.h"
#include "core/device/device_link.h"
#include "core/jobs/job_control.h"

namespace zomera::jobs {

// Checks the image against the connected watch's model (InvalidFile when it is not for it), then writes it with
// two tries per block. Nothing is sent for an image that does not check.
Status UpdateFirmware(device::DeviceLink& link, std::span<const std::uint8_t> image, const JobControl& control);

// Writes a course database image with ten tries per block: the watch writes its flash between blocks and may
// miss a few.
Status UpdateCourseData(device::DeviceLink& link, std::span<const std::uint8_t> image, const JobControl& control);

}  // namespace zomera::jobs
