// DeviceService: the process's one link to the watch with its connection monitor and removal notifications.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "core/device/connection_monitor.h"
#include "core/device/device_link.h"
#include "core/device/hid_transport.h"
#include "core/device/task_thread.h"

namespace zomera::device {

// Runs a task on the thread that handles device changes (the window thread in the window).
using Dispatch = std::function<void(std::function<void()>)>;

struct DeviceServiceOptions {
    std::chrono::milliseconds transferLimit = DeviceLink::kTransferLimit;
    std::chrono::milliseconds pollInterval = ConnectionMonitor::kPollInterval;
    Dispatch dispatch;  // empty: a thread of the service's own
};

// The link to the watch and its state, owned here and lent to whoever needs them (the window's pages, a command,
// tests); there is no process-wide copy. Start-up makes the link, watches removals and starts the monitor;
// destruction stops the removal watch, stops and joins the monitor, drains the dispatch thread, then disconnects
// and destroys the link. Page workers, and whatever keeps the link or the flag, must have ended before it is
// destroyed.
class DeviceService {
  public:
    DeviceService(std::unique_ptr<HidTransport> transport, DeviceServiceOptions options = {});
    ~DeviceService();
    DeviceService(const DeviceService&) = delete;
    DeviceService& operator=(const DeviceService&) = delete;

    void Start();

    HidTransport& Transport() { return *transport_; }
    DeviceLink& Link() { return *link_; }
    ConnectionMonitor& Monitor() { return *monitor_; }
    // True while a supported, verified watch is connected: set by the monitor's passes, cleared on removal. The
    // pages read it on their timers and before each block.
    const std::atomic<bool>& Connected() const { return connected_; }

  private:
    void PostRemoval(const std::string& path);

    std::unique_ptr<HidTransport> transport_;
    std::atomic<bool> connected_{false};  // before the monitor that writes it
    Dispatch dispatch_;
    std::unique_ptr<TaskThread> ownThread_;
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<ConnectionMonitor> monitor_;
    std::unique_ptr<RemovalWatch> removalWatch_;
};

}  // namespace zomera::device
