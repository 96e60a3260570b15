// The firmware version's place in the reply and its number text.
#include "core/firmware/firmware_version.h"

#include <cstdio>

namespace zomera::firmware {

FirmwareVersion FirmwareVersionFromPayload(std::span<const std::uint8_t> payload) {
    if (payload.size() < 7) return {};
    return {payload[5], payload[4], payload[6]};
}

std::string FirmwareVersionNumber(const FirmwareVersion& version) {
    char text[32];
    if (version.build != 0)
        std::snprintf(text, sizeof text, "%d.%02d.%03d", version.major, version.minor, version.build);
    else
        std::snprintf(text, sizeof text, "%d.%02d", version.major, version.minor);
    return text;
}

}  // namespace zomera::firmware
