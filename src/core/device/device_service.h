// DeviceService: the process's one link to the watch with its connection monitor and removal notifications.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "core/device/auto_reset_event.h"
#include "core/device/connection_monitor.h"
#include "core/device/device_link.h"
#include "core/device/hid_transport.h"
#include "core/device/task_thread.h"

namespace zomera::device {

class DeviceService;

// Process-wide state the pages act on: the connected flag, the monitor's wake-up event and the one link
// (set while a DeviceService lives).
inline std::atomic<bool> g_connected{false};
inline AutoResetEvent g_connectEvent;
inline std::atomic<DeviceLink*> g_link{nullptr};

// Runs a task on the thread that handles device changes (the window thread in the window).
using Dispatch = std::function<void(std::function<void()>)>;

struct DeviceServiceOptions {
    std::chrono::milliseconds transferLimit = DeviceLink::kTransferLimit;
    std::chrono::milliseconds pollInterval = ConnectionMonitor::kPollInterval;
    Dispatch dispatch;  // empty: a thread of the service's own
};

// Start-up makes the link, watches removals and starts the monitor; destruction stops the removal watch, stops
// and joins the monitor, drains the dispatch thread, then disconnects and destroys the link. Page workers must
// have ended before it is destroyed.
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

  private:
    void PostRemoval(const std::string& path);

    std::unique_ptr<HidTransport> transport_;
    Dispatch dispatch_;
    std::unique_ptr<TaskThread> ownThread_;
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<ConnectionMonitor> monitor_;
    std::unique_ptr<RemovalWatch> removalWatch_;
};

}  // namespace zomera::device
