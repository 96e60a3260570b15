// zomera-cli commands of the watch's logs and swing-detection parameters: gps-log, acc-log and swing-param.
#pragma once

#include "cli/cli_command.h"
#include "cli/device_options.h"

namespace zomera::cli {

void AddLogCommands(CLI::App& app, CliRun& run, const DeviceOptions& options);

}  // namespace zomera::cli
