// Simulated-watch set-ups shared by the tests: a connected link with short time limits.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/device/device_link.h"
#include "core/sim/sim_transport.h"

namespace zomera::test {

using namespace std::chrono_literals;

// Short enough that time-out cases take a moment, long enough for a loaded sanitizer build to answer in time.
constexpr std::chrono::milliseconds kTestTransferLimit = 400ms;

// Options of a simulated watch that keeps every request it receives, with the given faults.
sim::SimOptions KeepRequests(std::vector<sim::SimFault> faults = {});

// The default content with one play per course name: course i (0-based) played on 2024-05-(i + 1), one track point
// at 10:00:00, one block each. The same name at the same place gives the same bytes, so the round library keeps it
// once.
sim::WatchContent OnePointPlays(const std::vector<std::string>& courses);

// A simulated watch and a link connected to it.
struct SimLink {
    explicit SimLink(sim::WatchContent content = DefaultContent(), sim::SimOptions options = {},
                     std::chrono::milliseconds limit = kTestTransferLimit);

    static sim::WatchContent DefaultContent();

    sim::SimTransport transport;
    device::DeviceLink link;
};

}  // namespace zomera::test
