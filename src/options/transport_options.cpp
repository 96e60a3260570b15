// Registering and reading the shared watch options.
#include "options/transport_options.h"

#include <chrono>

namespace zomera::options {

// The options write into `options` only when app.parse runs, so ToTransportChoice must be called
// after parsing.
void AddTransportOptions(CLI::App& app, TransportOptions& options) {
    auto* simulate = app.add_option("--simulate", options.simulateFolder,
                                    "Use a simulated watch whose content is the folder DIR (DIR/device.json)")
                         ->type_name("DIR");
    auto* demo = app.add_flag("--demo", options.demo, "Use the built-in simulated demo watch");
    // Giving both --simulate and --demo ends parsing with a usage error.
    simulate->excludes(demo);
    app.add_option("--sim-fault", options.faults,
                   "Simulated watch: give request N (and R-1 after it) a fault: timeout, late, bad-crc, bad-command, "
                   "bad-index, short, type2, unplug")
        ->type_name("KIND@N[xR]")
        ->check([](const std::string& text) {
            // An empty string accepts the text. A parse error's detail rejects it, so a malformed
            // KIND@N[xR] stops parsing with that message.
            const auto fault = sim::ParseSimFault(text);
            return fault ? std::string() : fault.error().detail;
        });
    app.add_option("--sim-latency", options.latencyMs, "Simulated watch: delay of every reply")
        ->type_name("MS")
        ->check(CLI::Range(0, 60000));
    auto* record = app.add_option("--record", options.recordFile,
                                  "Write every exchange with the watch into FILE, one line each (for bug reports)")
                       ->type_name("FILE");
    auto* replay = app.add_option("--replay", options.replayFile,
                                  "Answer from a FILE written by --record instead of a watch; fails at the first "
                                  "request that differs")
                       ->type_name("FILE");
    // A replay stands alone: it cannot use a simulated watch, and it cannot be recorded again.
    replay->excludes(simulate)->excludes(demo)->excludes(record);
}

TransportChoice ToTransportChoice(const TransportOptions& options) {
    TransportChoice choice;
    if (options.simulateFolder) choice.simulateFolder = *options.simulateFolder;
    choice.demo = options.demo;
    choice.latency = std::chrono::milliseconds(options.latencyMs);
    if (options.recordFile) choice.recordTo = *options.recordFile;
    if (options.replayFile) choice.replayFrom = *options.replayFile;
    // The check already accepted every text while parsing, so each one parses here. The condition
    // skips any that would not, rather than failing.
    for (const auto& text : options.faults)
        if (auto fault = sim::ParseSimFault(text)) choice.faults.push_back(*fault);
    return choice;
}

}  // namespace zomera::options
