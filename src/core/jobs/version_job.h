// Reading the connected watch's firmware version.
#pragma once

#include "core/common/result.h"
#include "core/device/device_link.h"
#include "core/firmware/firmware_version.h"

namespace zomera::jobs {

// One read of the version reply, under the transfer lock (waits for a running transfer to end).
Result<firmware::FirmwareVersion> ReadFirmwareVersion(device::DeviceLink& link);

// The same without waiting: Cancelled at once while another transfer holds the link, so a caller on the window
// thread never waits behind one.
Result<firmware::FirmwareVersion> TryReadFirmwareVersion(device::DeviceLink& link);

}  // namespace zomera::jobs
