// Window options parsed with CLI11.
#include "app/window_options.h"

#include <CLI/CLI.hpp>

namespace zomera::app {

// Returns either the transport choice or an exit status for main: 0 after --help or --version, and
// 2 after any other parse error.
std::variant<sim::TransportChoice, int> ParseWindowOptions(int argc, char** argv) {
    CLI::App app{"Zomera: the golf GPS watch's desktop companion window", "zomera"};
    app.set_version_flag("--version", std::string("zomera ") + ZOMERA_VERSION);
    std::optional<std::string> simulateFolder;
    bool demo = false;
    std::vector<std::string> faults;
    int latencyMs = 0;
    std::optional<std::string> recordFile;
    std::optional<std::string> replayFile;
    // Options that take a value bind to std::optional, so an option that is not given stays empty
    // and leaves the choice's field at its default.
    auto* simulate = app.add_option("--simulate", simulateFolder,
                                    "Use a simulated watch whose content is the folder DIR (DIR/device.json)")
                         ->type_name("DIR");
    auto* demoFlag = app.add_flag("--demo", demo, "Use the built-in simulated demo watch");
    // Giving both --simulate and --demo is a parse error.
    simulate->excludes(demoFlag);
    app.add_option("--sim-fault", faults,
                   "Simulated watch: give request N (and R-1 after it) a fault: timeout, late, bad-crc, bad-command, "
                   "bad-index, short, type2, unplug")
        ->type_name("KIND@N[xR]")
        ->check([](const std::string& text) {
            const auto fault = sim::ParseSimFault(text);
            return fault ? std::string() : fault.error().detail;
        });
    app.add_option("--sim-latency", latencyMs, "Simulated watch: delay of every reply")
        ->type_name("MS")
        ->check(CLI::Range(0, 60000));
    auto* record = app.add_option("--record", recordFile,
                                  "Write every exchange with the watch into FILE, one line each (for bug reports)")
                       ->type_name("FILE");
    auto* replay = app.add_option("--replay", replayFile,
                                  "Answer from a FILE written by --record instead of a watch; fails at the first "
                                  "request that differs")
                       ->type_name("FILE");
    // --replay takes the place of every other source, so it cannot be combined with --simulate,
    // --demo or --record.
    replay->excludes(simulate)->excludes(demoFlag)->excludes(record);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int status = app.exit(error);
        // app.exit prints the help, the version or the error. Help and version return 0, and every
        // other error becomes 2, whatever code CLI11 gave it.
        return status == 0 ? 0 : 2;
    }
    sim::TransportChoice choice;
    if (simulateFolder) choice.simulateFolder = *simulateFolder;
    choice.demo = demo;
    choice.latency = std::chrono::milliseconds(latencyMs);
    if (recordFile) choice.recordTo = *recordFile;
    if (replayFile) choice.replayFrom = *replayFile;
    // Every text here already passed the validator above, so ParseSimFault succeeds again and the
    // result can be dereferenced.
    for (const auto& text : faults) choice.faults.push_back(*sim::ParseSimFault(text));
    return choice;
}

}  // namespace zomera::app
