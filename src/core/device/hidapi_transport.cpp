// The hidraw transport: enumeration through hidapi, the open node through hidraw_device, removals through libudev.
#include "core/device/hidapi_transport.h"

#include <hidapi/hidapi.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "core/device/hidraw_device.h"
#include "core/device/udev_removal_watch.h"

namespace zomera::device {
namespace {

constexpr std::size_t kMaxDescriptorBytes = 4096;  // HID_MAX_DESCRIPTOR_SIZE of the kernel

// Only the node's last component is kept: "/dev/hidraw3" maps to
// /sys/class/hidraw/hidraw3/device/report_descriptor.
std::filesystem::path DescriptorPathFor(const std::string& devicePath) {
    return std::filesystem::path("/sys/class/hidraw") / std::filesystem::path(devicePath).filename() / "device" /
           "report_descriptor";
}

Result<std::vector<std::uint8_t>> ReadDescriptor(const std::string& devicePath) {
    const auto path = DescriptorPathFor(devicePath);
    std::ifstream in(path, std::ios::binary);
    if (!in) return Error{ErrorKind::Io, "cannot read " + path.string()};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kMaxDescriptorBytes);
    // Reads until end of file or kMaxDescriptorBytes, whichever comes first; a longer file is cut
    // to 4096 bytes without an error, and an empty file yields an empty vector.
    for (std::istreambuf_iterator<char> it(in), end; it != end && bytes.size() < kMaxDescriptorBytes; ++it)
        bytes.push_back(static_cast<std::uint8_t>(*it));
    return bytes;
}

}  // namespace

HidapiTransport::HidapiTransport() {
    hid_init();
}

HidapiTransport::~HidapiTransport() {
    hid_exit();
}

std::vector<HidInterfaceInfo> HidapiTransport::Enumerate() {
    std::vector<HidInterfaceInfo> interfaces;
    std::set<std::string> seen;
    hid_device_info* all = hid_enumerate(0, 0);
    // The lock is taken only after hid_enumerate returns, so an Open waits for this loop but not
    // for the enumeration itself.
    std::lock_guard lock(mutex_);
    for (const hid_device_info* info = all; info != nullptr; info = info->next) {
        // Because a repeated path is skipped, usages_ records the first collection listed for each
        // path. Entries from earlier enumerations stay until a later enumeration lists that path
        // again.
        if (info->path == nullptr || !seen.insert(info->path).second) continue;  // one path per usage: keep it once
        interfaces.push_back({info->path, HidAttributes{info->vendor_id, info->product_id, info->release_number},
                              info->usage_page, info->usage});
        usages_[info->path] = {info->usage_page, info->usage};
    }
    hid_free_enumeration(all);
    return interfaces;
}

Result<std::unique_ptr<HidDevice>> HidapiTransport::Open(const std::string& path) {
    std::optional<CollectionUsage> usage;
    {
        std::lock_guard lock(mutex_);
        // A path never enumerated leaves `usage` empty, and OpenHidrawDevice then sizes the
        // reports from the descriptor's first collection.
        if (const auto found = usages_.find(path); found != usages_.end()) usage = found->second;
    }
    // Every device opened here shares the one writer_, so it must outlive them all.
    return OpenHidrawDevice(path, usage, writer_);
}

Result<std::vector<std::uint8_t>> HidapiTransport::ReportDescriptor(const std::string& path) {
    return ReadDescriptor(path);
}

std::unique_ptr<RemovalWatch> HidapiTransport::WatchRemovals(RemovalCallback onRemoved) {
    return std::make_unique<UdevRemovalWatch>(std::move(onRemoved));
}

}  // namespace zomera::device
