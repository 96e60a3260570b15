// zomera-cli export, clubs and plot: rounds on a map, club statistics and a picture of a round.
#pragma once

#include "cli/cli_command.h"
#include "cli/device_options.h"

namespace zomera::cli {

void AddExportCommands(CLI::App& app, CliRun& run, const DeviceOptions& options);

}  // namespace zomera::cli
