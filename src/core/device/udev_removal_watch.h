// UdevRemovalWatch: hidraw removal events from libudev, delivered as the removed node's path.
#pragma once

#include <thread>

#include "core/device/hid_transport.h"

struct udev;
struct udev_monitor;

namespace zomera::device {

// Calls back on a thread of its own. Where no udev daemon runs (containers, CI) no event ever arrives; the link's
// failed transfers then report the removal instead.
class UdevRemovalWatch : public RemovalWatch {
  public:
    explicit UdevRemovalWatch(RemovalCallback onRemoved);
    ~UdevRemovalWatch() override;

  private:
    void Run(std::stop_token stop);

    RemovalCallback onRemoved_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    int stopFd_ = -1;  // an eventfd that wakes the poll for shutdown
    std::jthread thread_;
};

}  // namespace zomera::device
