// Fuzz target: the report descriptor parser over arbitrary bytes, as a device or the kernel may hand them over.
#include <cstddef>
#include <cstdint>

#include "core/device/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto collections = zomera::device::ParseReportDescriptor({data, size});
    if (!collections) return 0;
    // Whatever the items say, no report comes out longer than a HID report can be.
    for (const auto& collection : *collections) {
        const auto& lengths = collection.lengths;
        if (lengths.input > zomera::device::kMaxReportLength || lengths.output > zomera::device::kMaxReportLength ||
            lengths.feature > zomera::device::kMaxReportLength)
            __builtin_trap();
    }
    return 0;
}
