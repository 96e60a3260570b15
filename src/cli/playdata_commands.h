// zomera-cli commands of the play data page: import (every play and the swing records into one CSV file) and dump.
#pragma once

#include <functional>
#include <string>

#include "cli/cli_command.h"
#include "cli/device_options.h"
#include "pages/play_import_operation.h"

namespace zomera::cli {

void AddPlayDataCommands(CLI::App& app, CliRun& run, const DeviceOptions& options);

// The play data page's import on the connected watch, its save dialog answered with `output` and the filter
// `saveFilter`. Prints why it failed, what was left out and an archive that could not be kept; once every
// play arrived and was written, returns what `report` returns for the finished operation.
int RunWatchImport(const DeviceOptions& options, const std::string& output, int saveFilter,
                   const std::function<int(const playdata::PlayImportOperation&)>& report);

}  // namespace zomera::cli
