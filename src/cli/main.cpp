// zomera-cli: every job of the watch tool from a terminal.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>

#include "cli/cli_command.h"
#include "cli/device_commands.h"
#include "cli/device_options.h"
#include "cli/diagnostics.h"
#include "cli/export_commands.h"
#include "cli/interrupt_guard.h"
#include "cli/log_commands.h"
#include "cli/playdata_commands.h"

namespace zomera::cli {
namespace {

int ExitStatusFor(const CommandResult& result) {
    if (!result) return kExitOk;
    PrintFailure(*result);
    return kExitFailed;
}

// Results (and --help) that did not reach stdout fail the run, so a pipe or a file never takes a cut list for a
// whole one: everything is flushed and checked before the exit status is decided.
int FinishWithStdout(int status) {
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout) && std::cout.good();
    if (flushed) return status;
    const int error = errno != 0 ? errno : EIO;
    PrintNote(std::string("write error: standard output: ") + std::strerror(error));
    return kExitFailed;
}

}  // namespace
}  // namespace zomera::cli

int main(int argc, char** argv) {
    using namespace zomera::cli;
    InstallInterruptHandlers();
    CLI::App app{"Zomera: firmware, course data and play data of the golf GPS watch", "zomera-cli"};
    app.set_version_flag("--version", std::string("zomera-cli ") + ZOMERA_VERSION);
    app.require_subcommand(1);
    CliRun run;
    DeviceOptions deviceOptions;
    AddDeviceOptions(app, deviceOptions);
    AddDeviceCommands(app, run, deviceOptions);
    AddCourseCommands(app, run, deviceOptions);
    AddFirmwareCommands(app, run, deviceOptions);
    AddPlayDataCommands(app, run, deviceOptions);
    AddLogCommands(app, run, deviceOptions);
    AddExportCommands(app, run, deviceOptions);
    AddRoundsCommands(app, run);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A mistyped command leaves its word unparsed; naming it helps more than "A subcommand is required".
        if (app.get_subcommands().empty() && !app.remaining().empty()) {
            PrintFailure({"unknown command '" + app.remaining().front() + "'", "zomera-cli --help lists the commands"});
            return kExitUsage;
        }
        return FinishWithStdout(app.exit(e) == 0 ? kExitOk : kExitUsage);
    }
    if (!run.action) return kExitUsage;
    try {
        return FinishWithStdout(ExitStatusFor(run.action()));
    } catch (const std::exception& e) {
        PrintFailure({"internal error", e.what()});
        return kExitFailed;
    }
}
