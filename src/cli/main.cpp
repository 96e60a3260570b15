// zomera-cli: every job of the watch tool from a terminal.
#include <exception>
#include <iostream>

#include "cli/cli_command.h"
#include "cli/device_commands.h"
#include "cli/device_options.h"
#include "cli/diagnostics.h"
#include "cli/export_commands.h"
#include "cli/log_commands.h"
#include "cli/playdata_commands.h"

namespace zomera::cli {
namespace {

// A result that did not reach stdout fails the command, so a pipe never takes a cut list for a whole one.
CommandResult CheckResultsWritten(CommandResult result) {
    std::cout.flush();
    if (!result && !std::cout) return Failed("writing the results", "standard output refused the write");
    return result;
}

int ExitStatusFor(const CommandResult& result) {
    if (!result) return kExitOk;
    PrintFailure(*result);
    return kExitFailed;
}

}  // namespace
}  // namespace zomera::cli

int main(int argc, char** argv) {
    using namespace zomera::cli;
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
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A mistyped command leaves its word unparsed; naming it helps more than "A subcommand is required".
        if (app.get_subcommands().empty() && !app.remaining().empty()) {
            PrintFailure({"unknown command '" + app.remaining().front() + "'", "zomera-cli --help lists the commands"});
            return kExitUsage;
        }
        return app.exit(e) == 0 ? kExitOk : kExitUsage;
    }
    if (!run.action) return kExitUsage;
    try {
        return ExitStatusFor(CheckResultsWritten(run.action()));
    } catch (const std::exception& e) {
        PrintFailure({"internal error", e.what()});
        return kExitFailed;
    }
}
