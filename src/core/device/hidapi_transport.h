// HidapiTransport: real watches: enumeration through hidapi's hidraw backend, reads and writes on the hidraw node
// itself, libudev removal notifications.
#pragma once

#include <map>
#include <mutex>

#include "core/device/hid_transport.h"
#include "core/device/report_writer.h"

namespace zomera::device {

// hidapi lists the interfaces with their USB ids and release number from sysfs; its reads and writes have no
// cancel and its write no time limit, so the open node is driven with poll(2) and the report writer instead.
// Devices opened here must be closed before the transport is destroyed.
class HidapiTransport : public HidTransport {
  public:
    HidapiTransport();
    ~HidapiTransport() override;

    std::vector<HidInterfaceInfo> Enumerate() override;
    Result<std::unique_ptr<HidDevice>> Open(const std::string& path) override;
    Result<std::vector<std::uint8_t>> ReportDescriptor(const std::string& path) override;
    std::unique_ptr<RemovalWatch> WatchRemovals(RemovalCallback onRemoved) override;
    // The hidraw node's path: the window and the command line find the same watch under the same node.
    std::optional<std::string> LockKey(const std::string& path) override { return path; }

  private:
    std::mutex mutex_;
    // The top-level collection each path was listed for, so its report lengths are the ones counted.
    std::map<std::string, std::pair<std::uint16_t, std::uint16_t>> usages_;
    ReportWriter writer_;
};

// The hint that goes with a node the user may not open.
constexpr const char* kPermissionHint =
    "permission denied (is the udev rule installed? see \"Linux permissions\" in the README)";

}  // namespace zomera::device
