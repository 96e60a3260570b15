// SimTransport: a HidTransport whose one interface is the simulated watch, with latency, faults and unplugging.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/device/hid_transport.h"
#include "core/sim/watch_peer.h"

namespace zomera::sim {

class SimTransport : public device::HidTransport {
  public:
    SimTransport(WatchContent content, SimOptions options);
    ~SimTransport() override;

    std::vector<device::HidInterfaceInfo> Enumerate() override;
    Result<std::unique_ptr<device::HidDevice>> Open(const std::string& path) override;
    Result<std::vector<std::uint8_t>> ReportDescriptor(const std::string& path) override;
    std::unique_ptr<device::RemovalWatch> WatchRemovals(device::RemovalCallback onRemoved) override;
    std::optional<std::string> LockKey(const std::string&) override { return lockKey_; }

    // Plugging and unplugging from code; unplugging fires the removal watches like a real removal, unless
    // `notify` is false (a system without removal events).
    void Plug();
    void Unplug(bool notify = true);
    bool IsPlugged() const;

    std::uint64_t RequestCount() const;
    // Replies that have arrived and that no read has taken yet (a late reply waits here).
    std::size_t ArrivedReplies() const;
    std::vector<std::vector<std::uint8_t>> Requests() const;  // only with keepRequests
    // The last file of that name the watch received (see the kReceived… names).
    std::optional<std::vector<std::uint8_t>> Received(const std::string& name) const;
    WatchContent Content() const;

    struct State;  // shared with the open devices

  private:
    const std::optional<std::string> lockKey_;
    std::shared_ptr<State> state_;
};

}  // namespace zomera::sim
