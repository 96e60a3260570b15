// HidapiTransport: real watches through hidapi's hidraw backend, with libudev removal notifications.
#pragma once

#include <map>
#include <mutex>

#include "core/device/hid_transport.h"

namespace zomera::device {

class HidapiTransport : public HidTransport {
  public:
    HidapiTransport();
    ~HidapiTransport() override;

    std::vector<HidInterfaceInfo> Enumerate() override;
    Result<std::unique_ptr<HidDevice>> Open(const std::string& path) override;
    Result<std::vector<std::uint8_t>> ReportDescriptor(const std::string& path) override;
    std::unique_ptr<RemovalWatch> WatchRemovals(RemovalCallback onRemoved) override;

  private:
    std::mutex mutex_;
    // The top-level collection each path was listed for, so its report lengths are the ones counted.
    std::map<std::string, std::pair<std::uint16_t, std::uint16_t>> usages_;
};

// The hint that goes with a node the user may not open.
constexpr const char* kPermissionHint =
    "permission denied (is the udev rule installed? see \"Linux permissions\" in the README)";

}  // namespace zomera::device
