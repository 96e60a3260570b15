// The demo watch as a USB device of the testbed.
#include "hidraw/plugged_watch.h"

#include "core/device/device_identity.h"

namespace zomera::test {
namespace {

// Short items of a report descriptor (HID 1.11, 6.2.2): prefix = tag << 4 | type << 2 | size code.
constexpr std::uint8_t kUsagePageVendor[] = {0x06, 0x00, 0xFF};
constexpr std::uint8_t kUsageOne[] = {0x09, 0x01};
constexpr std::uint8_t kApplicationCollection[] = {0xA1, 0x01};
constexpr std::uint8_t kReportIdItem = 0x85;
constexpr std::uint8_t kReportSizeEight[] = {0x75, 0x08};
constexpr std::uint8_t kReportCountTwoBytes = 0x96;
constexpr std::uint8_t kInputData[] = {0x81, 0x02};
constexpr std::uint8_t kOutputData[] = {0x91, 0x02};
constexpr std::uint8_t kEndCollection = 0xC0;

void Append(std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> item) {
    bytes.insert(bytes.end(), item.begin(), item.end());
}

}  // namespace

std::vector<std::uint8_t> VendorDescriptor(std::size_t dataBytes, std::uint8_t reportId) {
    std::vector<std::uint8_t> bytes;
    Append(bytes, kUsagePageVendor);
    Append(bytes, kUsageOne);
    Append(bytes, kApplicationCollection);
    if (reportId != 0) bytes.insert(bytes.end(), {kReportIdItem, reportId});
    Append(bytes, kReportSizeEight);
    bytes.insert(bytes.end(), {kReportCountTwoBytes, static_cast<std::uint8_t>(dataBytes),
                               static_cast<std::uint8_t>(dataBytes >> 8)});
    Append(bytes, kUsageOne);
    Append(bytes, kInputData);
    Append(bytes, kUsageOne);
    Append(bytes, kOutputData);
    bytes.push_back(kEndCollection);
    return bytes;
}

std::vector<std::uint8_t> MouseDescriptor() {
    return {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15,
            0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x05, 0x81, 0x01, 0x05, 0x01,
            0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06, 0xC0, 0xC0};
}

UsbDeviceInfo WatchUsb(int modelIndex) {
    const auto& row = device::SupportedDeviceTable()[modelIndex];
    return {kWatchUsb, row.vendorId, row.productId, row.version, "Korrin", "GOLF WATCH", "ZW0001234"};
}

PluggedWatch::PluggedWatch(sim::WatchContent content, sim::SimOptions options) {
    const int model = content.modelIndex;
    const std::size_t reportLength = content.reportLength;
    watch = std::make_shared<SharedWatch>(std::move(content), std::move(options));
    testbed.AddDevice(WatchUsb(model), {{0, kWatchMinor, VendorDescriptor(reportLength - 1), 0, watch}});
}

}  // namespace zomera::test
