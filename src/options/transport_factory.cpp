// Building the chosen transport.
#include "options/transport_factory.h"

#include "core/device/hidapi_transport.h"
#include "core/device/recording_transport.h"
#include "core/sim/demo_content.h"
#include "core/sim/sim_transport.h"

namespace zomera::options {

namespace {

// One folder, one key, however a command names it (relative, through a symbolic link, with "..").
std::string LockKeyOf(const std::filesystem::path& folder) {
    // weakly_canonical resolves the part of the path that exists and normalises the rest. If it
    // fails, the key is the lexically normalised path, so "a/./b/../c" still keys as "a/c", though
    // links are then not followed.
    std::error_code failure;
    const auto resolved = std::filesystem::weakly_canonical(folder, failure);
    return failure ? folder.lexically_normal().string() : resolved.string();
}

// The replay is decided first, then the real watch, then a simulated one. Faults and latency given
// with a replay are neither refused nor used; only a real watch refuses them.
Result<std::unique_ptr<device::HidTransport>> MakeInnerTransport(const TransportChoice& choice) {
    if (choice.replayFrom) {
        if (choice.demo || choice.simulateFolder)
            return Error{ErrorKind::InvalidFile, "--replay cannot be combined with --demo or --simulate"};
        auto replay = device::ReplayTransport::Load(*choice.replayFrom);
        if (!replay) return replay.error();
        return std::unique_ptr<device::HidTransport>(std::move(*replay));
    }
    if (!choice.demo && !choice.simulateFolder) {
        if (!choice.faults.empty() || choice.latency.count() != 0)
            return Error{ErrorKind::InvalidFile, "--sim-fault and --sim-latency need --demo or --simulate DIR"};
        return std::unique_ptr<device::HidTransport>(std::make_unique<device::HidapiTransport>());
    }
    sim::SimOptions options;
    options.latency = choice.latency;
    options.faults = choice.faults;
    sim::WatchContent content;
    if (choice.demo) {
        content = sim::DemoContent();
    } else {
        auto loaded = sim::LoadWatchContent(*choice.simulateFolder);
        if (!loaded) return loaded.error();
        content = std::move(*loaded);
        options.receivedFolder = *choice.simulateFolder / "received";
        // Two commands naming the same folder differently get the same key.
        options.lockKey = LockKeyOf(*choice.simulateFolder);
    }
    return std::unique_ptr<device::HidTransport>(
        std::make_unique<sim::SimTransport>(std::move(content), std::move(options)));
}

}  // namespace

// The recorder wraps whichever transport was built, so replays and simulated watches are logged as
// well. An inner failure comes back unchanged, and without --record the inner transport is
// returned as it is.
Result<std::unique_ptr<device::HidTransport>> MakeTransport(const TransportChoice& choice) {
    auto transport = MakeInnerTransport(choice);
    if (!transport || !choice.recordTo) return transport;
    auto recording = device::RecordingTransport::Create(std::move(*transport), *choice.recordTo);
    // A record file that cannot be created fails the whole build, not just the recording.
    if (!recording) return recording.error();
    return std::unique_ptr<device::HidTransport>(std::move(*recording));
}

}  // namespace zomera::options
