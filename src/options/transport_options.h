// The options both front ends share to choose the watch: a real one, --demo, --simulate DIR, the simulated
// faults and latency, and --record / --replay.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "options/transport_factory.h"

namespace zomera::options {

struct TransportOptions {
    std::optional<std::string> simulateFolder;
    bool demo = false;
    std::vector<std::string> faults;  // checked while parsing
    int latencyMs = 0;
    std::optional<std::string> recordFile;
    std::optional<std::string> replayFile;
};

void AddTransportOptions(CLI::App& app, TransportOptions& options);

TransportChoice ToTransportChoice(const TransportOptions& options);

}  // namespace zomera::options
