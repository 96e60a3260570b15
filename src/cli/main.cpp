// zomera-cli: every job of the watch tool from a terminal.
#include <exception>
#include <iostream>

#include "cli/cli_command.h"
#include "cli/device_commands.h"
#include "cli/device_options.h"
#include "cli/export_commands.h"
#include "cli/log_commands.h"
#include "cli/playdata_commands.h"

namespace zomera::cli {

void PrintDiagnostic(const std::string& message) {
    std::cerr << "zomera-cli: " << message << '\n';
}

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
        return app.exit(e) == 0 ? kExitOk : kExitUsage;
    }
    try {
        return run.action ? run.action() : kExitUsage;
    } catch (const std::exception& e) {
        PrintDiagnostic(std::string("internal error: ") + e.what());
        return kExitFailed;
    }
}
