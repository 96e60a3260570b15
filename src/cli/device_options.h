// The global options that choose the watch (real, simulated folder or demo) and how long to wait for it, and the
// session that connects to it for one command.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/command_result.h"
#include "core/common/result.h"
#include "core/device/device_service.h"
#include "core/device/hid_transport.h"
#include "options/transport_options.h"

namespace zomera::cli {

struct DeviceOptions : options::TransportOptions {
    double waitSeconds = 5;
};

void AddDeviceOptions(CLI::App& app, DeviceOptions& options);

// --wait SECONDS on `command`: the global option, and again on a command that takes it after its name (sync).
void AddWaitOption(CLI::App& command, DeviceOptions& options);

// The transport the options name: the simulated watch (its received files under DIR/received, or kept in memory
// for the demo) or hidapi for a real watch.
Result<std::unique_ptr<device::HidTransport>> MakeTransport(const DeviceOptions& options);

// A running link to the watch for one command: the monitor has made its first pass and, within --wait seconds,
// connected. Destroying it shuts the link down in order.
// A watch that another process still held when --wait ran out fails with ErrorKind::Busy, its detail naming the
// holder ("the watch is in use by zomera (process 1234)"); no watch at all fails with another kind (Removed when
// none was found). A command that must leave a watch in use alone (sync) tells the two apart by that kind.
class DeviceSession {
  public:
    static Result<std::unique_ptr<DeviceSession>> Open(const DeviceOptions& options);

    device::DeviceLink& Link() { return service_->Link(); }

  private:
    explicit DeviceSession(std::unique_ptr<device::DeviceService> service) : service_(std::move(service)) {}
    std::unique_ptr<device::DeviceService> service_;
};

// Connects within --wait seconds and runs `command` on the link; when no watch connects, `what` fails with the
// reason the last attempt gave ("busy: the watch is in use by ..." while another process holds it).
CommandResult WithWatch(const DeviceOptions& options, const std::string& what,
                        const std::function<CommandResult(device::DeviceLink&)>& command);

}  // namespace zomera::cli
