// ConnectionMonitor: keeps the link connected to a supported watch whenever one is attached, and drops it on removal.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "core/device/device_link.h"

namespace zomera::device {

// The monitor thread calls Connect at once, every poll interval while nothing is connected, and at once again after
// a removal; it sets `connected` from the result. While connected it checks once a poll interval that the system
// does not report the open device removed (DeviceLink::CheckPresence), which reports a removal to the link's
// removal observer. OnDeviceRemoved is the device-change handler
// for a removal; it runs on the window thread (the command-line tool: its own dispatch thread).
class ConnectionMonitor {
  public:
    static constexpr std::chrono::milliseconds kPollInterval{1000};

    // `connected` is the flag the pages act on; it belongs to the monitor's owner and must outlive the monitor.
    ConnectionMonitor(DeviceLink& link, std::atomic<bool>& connected,
                      std::chrono::milliseconds pollInterval = kPollInterval);
    // Stops and joins the thread; an identity query in flight is cancelled, so this returns at once.
    ~ConnectionMonitor();

    void Start();
    void Stop();

    // A removal notification for the interface at `path`: when it names the link's device (letter case ignored),
    // disconnects if connected, clears the connected flag and has the monitor try to connect again at once.
    void OnDeviceRemoved(const std::string& path);

    // Number of Connect calls made, for tests that await a pass.
    int ConnectAttempts() const { return attempts_.load(); }

    // Waits until the first pass has ended, connected or not, within `limit`; false when none ended in time.
    bool WaitFirstPass(std::chrono::milliseconds limit);

    // Waits for the first pass, then until connected; both within `limit`, counted from the call. On false, the
    // reason the last Connect failed (Timeout when no pass was made).
    Status WaitConnected(std::chrono::milliseconds limit);

  private:
    void Run(std::stop_token stop);
    Status ConnectOnce(std::stop_token stop);
    // Has the thread make a pass at once.
    void RequestPass();
    // Waits until a pass is requested (then takes the request: true), the poll interval passes, or a stop is
    // requested.
    bool WaitForPassRequest(std::stop_token stop);

    DeviceLink& link_;
    std::atomic<bool>& connected_;
    const std::chrono::milliseconds pollInterval_;
    std::atomic<int> attempts_{0};
    std::mutex mutex_;  // guards the three fields below
    bool passRequested_ = false;
    std::condition_variable_any passRequestedChanged_;
    std::optional<Error> lastFailure_;
    std::condition_variable passDone_;
    std::jthread thread_;
};

}  // namespace zomera::device
