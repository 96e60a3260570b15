// Reading the connected watch's firmware version.
#pragma once

#include <stop_token>

#include "core/common/result.h"
#include "core/device/device_link.h"
#include "core/firmware/firmware_version.h"

namespace zomera::jobs {

// One read of the version reply, under the transfer lock (waits for a running transfer to end).
Result<firmware::FirmwareVersion> ReadFirmwareVersion(device::DeviceLink& link);

// The same without waiting: Cancelled at once while another transfer holds the link, so a caller never waits
// behind one. A stop request on `stop` ends a read in flight at once and disconnects the link
// (DeviceLink::ReadBlock).
Result<firmware::FirmwareVersion> TryReadFirmwareVersion(device::DeviceLink& link, std::stop_token stop = {});

}  // namespace zomera::jobs
