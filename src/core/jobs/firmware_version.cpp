// Reading and showing the firmware version.
#include "core/jobs/firmware_version.h"

#include <cstdio>
#include <vector>

namespace zomera::firmware {

Result<FirmwareVersion> ReadFirmwareVersion(device::DeviceLink& link) {
    // The buffer holds at least 7 bytes, so reply[4] to reply[6] can be indexed even when the
    // payload is smaller.
    std::vector<std::uint8_t> reply(std::max<std::size_t>(link.PayloadSize(), 7));
    link.SetCurrentCommand(kFirmwareVersionCommand);
    if (Status read = link.ReadBlock(reply, 0); !read) return read.error().WithContext("reading the firmware version");
    // Major comes from byte 5 and minor from byte 4, the reverse of their order in the reply.
    return FirmwareVersion{reply[5], reply[4], reply[6]};
}

std::string FirmwareVersionText(const FirmwareVersion& version) {
    char text[64];
    // Minor is padded to 2 digits and build to 3, so {1, 5, 7} gives 1.05.007.
    if (version.build != 0)
        std::snprintf(text, sizeof text, "ファームウェアバージョン %d.%02d.%03d", version.major, version.minor,
                      version.build);
    else
        std::snprintf(text, sizeof text, "ファームウェアバージョン %d.%02d", version.major, version.minor);
    return text;
}

}  // namespace zomera::firmware
