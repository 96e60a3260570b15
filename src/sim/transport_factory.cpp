// Building the chosen transport.
#include "sim/transport_factory.h"

#include "device/hidapi_transport.h"
#include "sim/demo_content.h"
#include "sim/sim_transport.h"

namespace zomera::sim {

// Builds the real HID transport when neither --demo nor --simulate is given; otherwise it builds a
// SimTransport fed with the built-in demo content or with the content loaded from the folder.
Result<std::unique_ptr<device::HidTransport>> MakeTransport(const TransportChoice& choice) {
    if (!choice.demo && !choice.simulateFolder) {
        // Fault and latency settings act only on the simulator, so giving them with the real
        // device is an error.
        if (!choice.faults.empty() || choice.latency.count() != 0)
            return Error{ErrorKind::InvalidFile, "--sim-fault and --sim-latency need --demo or --simulate DIR"};
        return std::unique_ptr<device::HidTransport>(std::make_unique<device::HidapiTransport>());
    }
    SimOptions options;
    options.latency = choice.latency;
    options.faults = choice.faults;
    WatchContent content;
    if (choice.demo) {
        content = DemoContent();
    } else {
        // A folder that fails to load ends the build with its error, and only the folder case sets
        // receivedFolder, to its "received" subfolder.
        auto loaded = LoadWatchContent(*choice.simulateFolder);
        if (!loaded) return loaded.error();
        content = std::move(*loaded);
        options.receivedFolder = *choice.simulateFolder / "received";
    }
    return std::unique_ptr<device::HidTransport>(std::make_unique<SimTransport>(std::move(content), std::move(options)));
}

}  // namespace zomera::sim
