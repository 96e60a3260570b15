// The transport a front end asked for: a real watch through hidapi, a simulated content folder or the demo watch.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "core/common/result.h"
#include "core/device/hid_transport.h"
#include "core/sim/sim_faults.h"

namespace zomera::options {

struct TransportChoice {
    std::optional<std::filesystem::path> simulateFolder;  // --simulate DIR
    bool demo = false;                                    // --demo
    std::vector<sim::SimFault> faults;                    // --sim-fault
    std::chrono::milliseconds latency{0};                 // --sim-latency
    std::optional<std::filesystem::path> recordTo;        // --record FILE: log every exchange
    std::optional<std::filesystem::path> replayFrom;      // --replay FILE: answer from such a log
};

// The simulated watch keeps what it receives under DIR/received (in memory for the demo); a replay answers from
// its log; otherwise hidapi. Any of them is recorded when asked. Faults or latency without a simulated watch are
// refused.
Result<std::unique_ptr<device::HidTransport>> MakeTransport(const TransportChoice& choice);

}  // namespace zomera::options
