// A libudev monitor on the hidraw subsystem, polled together with an eventfd that ends it.
#include "core/device/udev_removal_watch.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zomera::device {

// Each setup step returns early on failure and leaves thread_ unstarted; then no removal is ever
// reported, and the destructor frees only what was made.
UdevRemovalWatch::UdevRemovalWatch(RemovalCallback onRemoved) : onRemoved_(std::move(onRemoved)) {
    udev_ = udev_new();
    if (udev_ != nullptr) monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (monitor_ == nullptr) return;
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0)
        return;
    // The counter starts at 0; one write makes the fd readable and wakes the poll.
    stopFd_ = eventfd(0, EFD_CLOEXEC);
    if (stopFd_ < 0) return;
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

UdevRemovalWatch::~UdevRemovalWatch() {
    if (thread_.joinable()) {
        thread_.request_stop();
        // A stop request alone cannot wake a poll blocked with no timeout, so the eventfd write
        // does; its result is ignored.
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    // The descriptors are closed only after the join, once no thread polls them.
    if (stopFd_ >= 0) close(stopFd_);
    if (monitor_ != nullptr) udev_monitor_unref(monitor_);
    if (udev_ != nullptr) udev_unref(udev_);
}

void UdevRemovalWatch::Run(std::stop_token stop) {
    pollfd fds[2] = {{udev_monitor_get_fd(monitor_), POLLIN, 0}, {stopFd_, POLLIN, 0}};
    while (!stop.stop_requested()) {
        // An interrupted poll is retried; any other poll error ends the thread without a report.
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // The stop fd is checked first, so shutdown wins over pending udev events.
        if (fds[1].revents != 0) break;
        if ((fds[0].revents & POLLIN) == 0) continue;
        udev_device* device = udev_monitor_receive_device(monitor_);
        if (device == nullptr) continue;
        const char* action = udev_device_get_action(device);
        const char* node = udev_device_get_devnode(device);
        // Only "remove" events that carry a device node reach the callback, as that node's path,
        // on this thread.
        if (action != nullptr && node != nullptr && std::strcmp(action, "remove") == 0) onRemoved_(node);
        udev_device_unref(device);
    }
}

}  // namespace zomera::device
