// How zomera-cli's subcommands are added: each subsystem's file registers its commands and the action to run.
#pragma once

#include <functional>

#include <CLI/CLI.hpp>

#include "cli/command_result.h"
#include "cli/device_options.h"

namespace zomera::cli {

// Exit statuses, decided in main only: 0 done, 1 the operation failed, 2 usage error.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The action chosen by the parsed command line; a subcommand's parse callback sets it.
struct CliRun {
    std::function<CommandResult()> action;
};

// Each subsystem's file adds its subcommands to the app; their parse callbacks set run.action.
void AddCourseCommands(CLI::App& app, CliRun& run, const DeviceOptions& options);    // course_commands.cpp
void AddFirmwareCommands(CLI::App& app, CliRun& run, const DeviceOptions& options);  // firmware_commands.cpp
void AddRoundsCommands(CLI::App& app, CliRun& run);                                  // rounds_commands.cpp

}  // namespace zomera::cli
