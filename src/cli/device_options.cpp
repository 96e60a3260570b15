// Global device options and the session that connects for one command.
#include "cli/device_options.h"

#include <chrono>

#include "cli/progress_line.h"
#include "options/transport_factory.h"

namespace zomera::cli {
namespace {

// Ample for one look at the plugged watches and an identity check of one, each exchange within its time limit.
constexpr std::chrono::seconds kFirstPassLimit{15};

}  // namespace

void AddDeviceOptions(CLI::App& app, DeviceOptions& options) {
    options::AddTransportOptions(app, options);
    AddWaitOption(app, options);
}

void AddWaitOption(CLI::App& command, DeviceOptions& options) {
    command.add_option("--wait", options.waitSeconds, "How long to wait for a watch to connect (default 5)")
        ->type_name("SECONDS")
        ->check(CLI::Range(0.0, 3600.0));
}

Result<std::unique_ptr<device::HidTransport>> MakeTransport(const DeviceOptions& options) {
    return options::MakeTransport(options::ToTransportChoice(options));
}

Result<std::unique_ptr<DeviceSession>> DeviceSession::Open(const DeviceOptions& options) {
    auto transport = MakeTransport(options);
    if (!transport) return transport.error();
    auto service = std::make_unique<device::DeviceService>(std::move(*transport));
    service->Start();
    const auto limit = std::chrono::milliseconds(static_cast<long long>(options.waitSeconds * 1000));
    const std::string seconds = CLI::detail::to_string(options.waitSeconds) + " s";
    // A watch that is plugged in connects in the monitor's first pass, which --wait does not limit: --wait 0 uses
    // a watch that is there without waiting for one to come. Only a wait the person may notice is announced.
    auto& monitor = service->Monitor();
    const bool looked = monitor.WaitFirstPass(kFirstPassLimit);
    Status connected = monitor.WaitConnected(looked ? std::chrono::milliseconds{0} : limit);
    if (!connected && limit.count() > 0) {
        ProgressLine waiting;
        waiting.ShowText("waiting up to " + seconds + " for a watch (--wait SECONDS)");
        connected = monitor.WaitConnected(limit);
        waiting.Clear();
    }
    if (!connected) {
        // A watch another program holds is there, just not ours: the holder is the whole reason.
        if (connected.error().kind == ErrorKind::Busy) return connected.error();
        return connected.error().WithContext("no watch connected within " + seconds);
    }
    return std::unique_ptr<DeviceSession>(new DeviceSession(std::move(service)));
}

CommandResult WithWatch(const DeviceOptions& options, const std::string& what,
                        const std::function<CommandResult(device::DeviceLink&)>& command) {
    auto session = DeviceSession::Open(options);
    if (!session) return Failed(what, session.error());
    return command((*session)->Link());
}

}  // namespace zomera::cli
