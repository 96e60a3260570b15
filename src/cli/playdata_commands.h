// zomera-cli commands of the play data: import (every play and the swing records into one CSV file) and dump.
#pragma once

#include "cli/cli_command.h"
#include "cli/device_options.h"

namespace zomera::cli {

void AddPlayDataCommands(CLI::App& app, CliRun& run, const DeviceOptions& options);

}  // namespace zomera::cli
