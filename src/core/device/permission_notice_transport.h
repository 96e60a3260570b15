// PermissionNoticeTransport: passes every call through to the real transport and reports, once per process, a
// watch whose node the user may not open, so the window can say why it stays unconnected.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/device/hid_transport.h"

namespace zomera::device {

class PermissionNoticeTransport : public device::HidTransport {
  public:
    // `notice` gets "cannot open PATH: REASON" the first time an Open fails for lack of permission; it runs on the
    // thread that called Open (the connection monitor's).
    PermissionNoticeTransport(std::unique_ptr<device::HidTransport> inner,
                              std::function<void(const std::string&)> notice)
        : inner_(std::move(inner)), notice_(std::move(notice)) {}

    std::vector<device::HidInterfaceInfo> Enumerate() override { return inner_->Enumerate(); }
    Result<std::unique_ptr<device::HidDevice>> Open(const std::string& path) override;
    Result<std::vector<std::uint8_t>> ReportDescriptor(const std::string& path) override {
        return inner_->ReportDescriptor(path);
    }
    std::unique_ptr<device::RemovalWatch> WatchRemovals(device::RemovalCallback onRemoved) override {
        return inner_->WatchRemovals(std::move(onRemoved));
    }
    std::optional<std::string> LockKey(const std::string& path) override { return inner_->LockKey(path); }

  private:
    std::unique_ptr<device::HidTransport> inner_;
    std::function<void(const std::string&)> notice_;
    std::atomic<bool> noticed_{false};
};

}  // namespace zomera::device
