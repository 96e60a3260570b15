// Start-up and shutdown order of the link, the monitor and the removal notifications.
#include "core/device/device_service.h"

namespace zomera::device {

DeviceService::DeviceService(std::unique_ptr<HidTransport> transport, DeviceServiceOptions options)
    : transport_(std::move(transport)), dispatch_(std::move(options.dispatch)) {
    if (!dispatch_) {
        ownThread_ = std::make_unique<TaskThread>();
        dispatch_ = [thread = ownThread_.get()](std::function<void()> task) { thread->Post(std::move(task)); };
    }
    link_ = std::make_unique<DeviceLink>(*transport_, options.transferLimit);
    monitor_ = std::make_unique<ConnectionMonitor>(*link_, connected_, options.pollInterval);
    // Where no udev daemon sends removal events, a transfer that finds the watch gone reports it the same way.
    link_->SetRemovalObserver([this](const std::string& path) { PostRemoval(path); });
}

DeviceService::~DeviceService() {
    removalWatch_.reset();
    monitor_->Stop();
    ownThread_.reset();
    link_->Disconnect();
    connected_.store(false);
}

void DeviceService::Start() {
    removalWatch_ = transport_->WatchRemovals([this](const std::string& path) { PostRemoval(path); });
    monitor_->Start();
}

void DeviceService::PostRemoval(const std::string& path) {
    dispatch_([this, path] { monitor_->OnDeviceRemoved(path); });
}

}  // namespace zomera::device
