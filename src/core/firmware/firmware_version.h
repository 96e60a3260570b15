// FirmwareVersion: the watch's firmware version as its version reply gives it, and its number text.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zomera::firmware {

struct FirmwareVersion {
    int major = 0;
    int minor = 0;
    int build = 0;  // 0: the version has no build number
};

// The version in a reply payload (bytes 5, 4, 6 = major, minor, build); the payload holds at least 7 bytes.
FirmwareVersion FirmwareVersionFromPayload(std::span<const std::uint8_t> payload);

// "1.05.007", or "1.05" when the build is 0.
std::string FirmwareVersionNumber(const FirmwareVersion& version);

}  // namespace zomera::firmware
