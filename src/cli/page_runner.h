// Running a page operation from the terminal: connect, click with the dialogs answered, wait, exit status.
#pragma once

#include <functional>
#include <string>

#include "pages/page_context.h"
#include "cli/cli_command.h"
#include "cli/device_options.h"
#include "cli/terminal_host.h"

namespace zomera::cli {

// 0 when the run finished and dropped nothing; otherwise prints why (and what was dropped) and gives 1.
int ExitStatusFor(const app::OperationOutcome& outcome);

// Connects, then calls `run` with a page context on the terminal host; returns its exit status, or 1 with the
// reason when no watch connects.
int WithConnectedPage(const DeviceOptions& options, TerminalHost& host,
                      const std::function<int(app::PageContext)>& run);

}  // namespace zomera::cli
