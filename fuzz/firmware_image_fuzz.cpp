// Arbitrary bytes as a firmware image, checked against every model of the supported device table and against
// a model name taken from the input itself.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/device/device_identity.h"
#include "core/firmware/firmware_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> image(data, size);
    for (const auto& row : zomera::device::SupportedDeviceTable())
        (void)zomera::firmware::ValidateFirmwareImage(row.ModelNameText(), image);
    // The first byte chooses how many of the following bytes form the model name.
    if (size > 0) {
        const std::size_t nameLength = std::min<std::size_t>(data[0] % 80, size - 1);
        const std::string_view name(reinterpret_cast<const char*>(data + 1), nameLength);
        (void)zomera::firmware::ValidateFirmwareImage(name, image.subspan(1 + nameLength));
    }
    return 0;
}
