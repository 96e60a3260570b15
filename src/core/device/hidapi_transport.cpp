// hidapi (hidraw) transport: enumeration, report lengths from the sysfs report descriptor, sliced reads.
#include "core/device/hidapi_transport.h"

#include <hidapi/hidapi.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "core/device/report_descriptor.h"
#include "core/device/udev_removal_watch.h"

namespace zomera::device {
namespace {

using namespace std::chrono_literals;

// hidapi cannot cancel a read; waiting in short slices lets a cancel or removal end the wait at once.
constexpr std::chrono::milliseconds kReadSlice = 20ms;
// Bounds the loop that drops stale input reports; the watch never queues more than a few.
constexpr int kMaxStaleReports = 64;
constexpr std::size_t kMaxDescriptorBytes = 4096;  // HID_MAX_DESCRIPTOR_SIZE of the kernel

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
    for (std::istreambuf_iterator<char> it(in), end; it != end && bytes.size() < kMaxDescriptorBytes; ++it)
        bytes.push_back(static_cast<std::uint8_t>(*it));
    return bytes;
}

class HidapiDevice : public HidDevice {
  public:
    HidapiDevice(hid_device* handle, ReportLengths lengths, bool numbered)
        : handle_(handle), lengths_(lengths), numbered_(numbered) {}
    ~HidapiDevice() override { hid_close(handle_); }

    Result<ReportLengths> Lengths() override { return lengths_; }

    Status Write(std::span<const std::uint8_t> report, std::chrono::milliseconds) override {
        if (cancelled_.load()) return Error{ErrorKind::Cancelled, "transfer cancelled"};
        std::lock_guard lock(handleMutex_);
        const int written = hid_write(handle_, report.data(), report.size());
        if (written < 0) {
            if (errno == ENODEV || errno == EIO) return Error{ErrorKind::Removed, "the watch was removed"};
            return Error{ErrorKind::Io, "write failed: " + std::string(std::strerror(errno))};
        }
        return {};
    }

    Result<std::size_t> Read(std::span<std::uint8_t> report, std::chrono::milliseconds limit) override {
        if (report.empty()) return Error{ErrorKind::Io, "no room for a report"};
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // Unnumbered reports arrive without their id byte; they go to byte 1 and byte 0 stays 0, as Windows has it.
        const std::size_t skip = numbered_ ? 0 : 1;
        std::lock_guard lock(handleMutex_);
        for (;;) {
            if (cancelled_.load()) return Error{ErrorKind::Cancelled, "transfer cancelled"};
            const int got = hid_read_timeout(handle_, report.data() + skip, report.size() - skip,
                                             static_cast<int>(kReadSlice.count()));
            if (got < 0) return Error{ErrorKind::Removed, "the watch was removed"};
            if (got > 0) {
                if (skip) report[0] = 0;
                return static_cast<std::size_t>(got) + skip;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return Error{ErrorKind::Timeout, "no reply within " + std::to_string(limit.count()) + " ms"};
        }
    }

    void DiscardQueuedInput() override {
        std::vector<std::uint8_t> stale(std::max<std::size_t>(lengths_.input, 1));
        std::lock_guard lock(handleMutex_);
        for (int i = 0; i < kMaxStaleReports; ++i)
            if (hid_read_timeout(handle_, stale.data(), stale.size(), 0) <= 0) break;
    }

    void Cancel() override { cancelled_.store(true); }

  private:
    hid_device* const handle_;
    const ReportLengths lengths_;
    const bool numbered_;
    std::mutex handleMutex_;  // hidapi's calls on one handle are not safe from two threads at once
    std::atomic<bool> cancelled_{false};
};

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
    std::lock_guard lock(mutex_);
    for (const hid_device_info* info = all; info != nullptr; info = info->next) {
        if (info->path == nullptr || !seen.insert(info->path).second) continue;  // one path per usage: keep it once
        interfaces.push_back({info->path, HidAttributes{info->vendor_id, info->product_id, info->release_number},
                              info->usage_page, info->usage});
        usages_[info->path] = {info->usage_page, info->usage};
    }
    hid_free_enumeration(all);
    return interfaces;
}

Result<std::unique_ptr<HidDevice>> HidapiTransport::Open(const std::string& path) {
    if (access(path.c_str(), R_OK | W_OK) != 0) {
        if (errno == EACCES || errno == EPERM) return Error{ErrorKind::Permission, kPermissionHint};
        return Error{ErrorKind::Removed, std::strerror(errno)};
    }
    auto descriptor = ReadDescriptor(path);
    if (!descriptor) return descriptor.error();
    auto collections = ParseReportDescriptor(*descriptor);
    if (!collections) return collections.error().WithContext("report descriptor");
    if (collections->empty()) return Error{ErrorKind::BadReply, "report descriptor has no collection"};
    const CollectionReports* chosen = &collections->front();
    {
        std::lock_guard lock(mutex_);
        if (const auto found = usages_.find(path); found != usages_.end())
            for (const auto& collection : *collections)
                if (collection.usagePage == found->second.first && collection.usage == found->second.second) {
                    chosen = &collection;
                    break;
                }
    }
    hid_device* handle = hid_open_path(path.c_str());
    if (handle == nullptr) {
        if (errno == EACCES || errno == EPERM) return Error{ErrorKind::Permission, kPermissionHint};
        return Error{ErrorKind::Io, "cannot open the device"};
    }
    return std::unique_ptr<HidDevice>(std::make_unique<HidapiDevice>(handle, chosen->lengths, chosen->numberedReports));
}

Result<std::vector<std::uint8_t>> HidapiTransport::ReportDescriptor(const std::string& path) {
    return ReadDescriptor(path);
}

std::unique_ptr<RemovalWatch> HidapiTransport::WatchRemovals(RemovalCallback onRemoved) {
    return std::make_unique<UdevRemovalWatch>(std::move(onRemoved));
}

}  // namespace zomera::device
