// zomera-cli commands about the watch itself: devices, info, hid-descriptor, sim-content.
#pragma once

#include "cli/cli_command.h"
#include "cli/device_options.h"

namespace zomera::cli {

void AddDeviceCommands(CLI::App& app, CliRun& run, const DeviceOptions& options);

}  // namespace zomera::cli
