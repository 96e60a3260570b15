// The watch's firmware version: the single read of command 1 and the text the firmware page shows.
#pragma once

#include <cstdint>
#include <string>

#include "core/common/result.h"
#include "core/device/device_link.h"

namespace zomera::firmware {

constexpr std::uint32_t kFirmwareVersionCommand = 1;

struct FirmwareVersion {
    int major = 0;
    int minor = 0;
    int build = 0;  // 0: the version has no build number
};

// Reads the version with command 1 (reply payload bytes 5, 4, 6 = major, minor, build). The caller holds the
// link's transfer lock or knows no transfer runs.
Result<FirmwareVersion> ReadFirmwareVersion(device::DeviceLink& link);

// "ファームウェアバージョン 1.05.007", or "ファームウェアバージョン 1.05" when the build is 0.
std::string FirmwareVersionText(const FirmwareVersion& version);

}  // namespace zomera::firmware
